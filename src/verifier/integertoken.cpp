#include "verifier/integertoken.h"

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

}  // namespace verifier
