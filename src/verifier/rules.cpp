#include "verifier/rules.h"

#include "touslesorganes/etudie.h"

#include "platform/ioerror.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace verifier {

namespace {

class BytesSource : public platform::ByteSource {
public:
    explicit BytesSource(std::string_view bytes) : m_bytes(bytes) {}
    platform::os::Transfer Read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, m_bytes.size());
        std::memcpy(buffer, m_bytes.data(), count);
        m_bytes.remove_prefix(count);
        return {count, 0};
    }

private:
    std::string_view m_bytes;
};

}  // namespace

std::int64_t Held(std::size_t field, std::int32_t value)
{
    touslesorganes::etudie e;
    switch (field) {
    case kEtude:
        return e.etude = static_cast<decltype(e.etude)>(value);
    case kEtudeOrganique:
        return e.etudeorganique = static_cast<decltype(e.etudeorganique)>(value);
    case kEntier8:
        return e.entier8 = static_cast<decltype(e.entier8)>(value);
    default:
        return value;
    }
}

bool InItsSet(std::size_t field, std::int64_t held)
{
    switch (field) {
    case kPartie:
        return held >= 1 && held <= 4;
    case kSysteme:
        return held >= 1 && held <= 9;
    case kEtude:
    case kEtudeOrganique:
        return held == 0 || held == 1;
    default:
        return true;
    }
}

IntegerToken FindIntegerToken(platform::ByteSource& source)
{
    platform::TextFile file;
    file.BindSource(source);
    file.OpenForReading();
    file.ReadInteger();
    IntegerToken found{file.LastTokenStart(), std::string(file.LastToken()), platform::InOutResult()};
    platform::SetInOutResult(0);
    return found;
}

IntegerToken FindIntegerToken(std::string_view bytes)
{
    BytesSource source(bytes);
    return FindIntegerToken(source);
}

std::size_t Utf8CharacterLength(std::string_view text)
{
    if (text.empty())
        return 0;
    utf8proc_int32_t codepoint = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                     static_cast<utf8proc_ssize_t>(text.size()), &codepoint);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

LabelMeasure MeasureLabel(std::string_view label)
{
    LabelMeasure measure;
    for (std::size_t at = 0; at < label.size();) {
        const std::size_t length = Utf8CharacterLength(label.substr(at));
        if (length == 0) {
            measure.invalidAt = at;
            break;
        }
        at += length;
    }
    if (measure.invalidAt) {
        // Not text a reader can see: count its bytes, and compare it as bytes.
        measure.characters = label.size();
        measure.key = label;
        return measure;
    }

    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(label.data()), static_cast<utf8proc_ssize_t>(label.size()),
                     &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(composed, &std::free);
    if (length < 0) {
        measure.characters = label.size();
        measure.key = label;
        return measure;
    }
    measure.key.assign(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));

    utf8proc_int32_t state = 0, previous = -1;
    for (utf8proc_ssize_t at = 0; at < length;) {
        utf8proc_int32_t codepoint = 0;
        const utf8proc_ssize_t step = utf8proc_iterate(composed + at, length - at, &codepoint);
        if (step <= 0)
            break;
        at += step;
        if (previous < 0 || utf8proc_grapheme_break_stateful(previous, codepoint, &state))
            ++measure.characters;
        previous = codepoint;
    }
    return measure;
}

}  // namespace verifier
