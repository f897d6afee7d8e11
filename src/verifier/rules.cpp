#include "verifier/rules.h"

#include "verifier/unicode.h"

#include "touslesorganes/etudie.h"

#include "platform/ioerror.h"

#include <algorithm>
#include <cstring>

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

LabelMeasure MeasureLabel(std::string_view label)
{
    LabelMeasure measure;
    // Valid labels, nearly all of them, are told in one call; the others are looked at closer.
    if (!unicode::IsValid(label)) {
        for (std::size_t at = 0; at < label.size() && !measure.invalidAt;) {
            const std::size_t length = unicode::CharacterLength(label.substr(at));
            if (length == 0)
                measure.invalidAt = at;
            at += length;
        }
    }
    const std::optional<std::string> composed = measure.invalidAt ? std::nullopt : unicode::Composed(label);
    if (!composed) {
        // Not text a reader can see: count its bytes, and compare it as bytes.
        measure.characters = label.size();
        measure.key = label;
        return measure;
    }
    measure.key = *composed;
    measure.characters = unicode::GraphemeClusters(*composed);
    return measure;
}

}  // namespace verifier
