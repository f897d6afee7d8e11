#include "touslesorganes/entryformat.h"

namespace touslesorganes {

std::int64_t Held(const Field& field, std::int32_t value)
{
    etudie entree;
    field.store(entree, value);
    return field.load(entree);
}

bool InItsSet(const Field& field, std::int64_t held)
{
    return field.codeNames.empty()
        || (held >= field.firstCode && held < field.firstCode + static_cast<std::int64_t>(field.codeNames.size()));
}

std::string_view CodeName(const Field& field, std::int64_t held)
{
    if (field.codeNames.empty() || !InItsSet(field, held))
        return {};
    return field.codeNames[static_cast<std::size_t>(held - field.firstCode)];
}

std::int64_t Accepted(const Field& field, std::int32_t value)
{
    const std::int64_t held = Held(field, value);
    return held < field.answers->first || held > field.answers->last ? field.answers->fallback : held;
}

bool Lists(const Field& field, std::int64_t answer, std::int64_t held)
{
    return answer == field.answers->all || held == answer;
}

}  // namespace touslesorganes
