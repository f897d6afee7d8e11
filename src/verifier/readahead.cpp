#include "verifier/readahead.h"

#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/textfile.h"

namespace verifier {

using platform::EInOutError;
using platform::TextFile;
using platform::iocode::kInvalidNumber;
using touslesorganes::Field;
using touslesorganes::FieldKind;
using touslesorganes::kFields;

ReadAhead ReadOn(ReadWindow& window, std::uint64_t offset, std::size_t field, int entry)
{
    ReadWindow::Reader reader(window, offset);
    TextFile file;
    file.BindSource(reader);
    file.OpenForReading();
    ReadAhead result;
    std::string text;
    const auto read = [&](const Field& f, int entryRead) {
        try {
            if (f.kind == FieldKind::Integer)
                platform::ReadIntegerLine(file);
            else
                platform::ReadTextLine(file, text);
        } catch (const EInOutError& error) {
            const std::uint64_t at =
                error.ErrorCode() == kInvalidNumber ? offset + file.LastTokenStart().value_or(file.Position())
                                                    : offset + file.Position();
            if (result.failures++ == 0)
                result.first = Refusal{error.ErrorCode(), error.Message(), window.LineOf(at), entryRead, std::string(f.name)};
            return error.ErrorCode() == kInvalidNumber;
        }
        return true;
    };
    for (std::size_t f = field; f < kFields.size(); ++f)
        if (!read(*kFields[f], entry))
            return result;
    try {
        if (platform::EndOfFileChecked(file))
            return result;
    } catch (const EInOutError&) {
        ++result.failures;
        return result;
    }
    for (const Field* f : kFields)
        if (!read(*f, entry + 1))
            return result;
    return result;
}

}  // namespace verifier
