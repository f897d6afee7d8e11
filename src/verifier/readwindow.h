// The read window: one reading of the file, as a stream, shared by every reader of the
// checker. The bytes are kept only from the oldest position still needed, so memory follows
// the longest stretch read at once (a line, an entry), not the file; and the line numbers
// are counted on those same bytes, as an editor counts them.
#pragma once

#include "platform/os.h"
#include "platform/textfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace verifier {

class ReadWindow {
public:
    // Reads `handle`, which the window does not own, from where it stands.
    explicit ReadWindow(platform::os::FileHandle handle) : m_handle(handle) {}
    ReadWindow(const ReadWindow&) = delete;
    ReadWindow& operator=(const ReadWindow&) = delete;

    // A reader of the window from `offset` on, for a text file bound with BindSource. It must
    // not start before what the window has let go.
    class Reader : public platform::ByteSource {
    public:
        Reader(ReadWindow& window, std::uint64_t offset) : m_window(window), m_offset(offset) {}
        platform::os::Transfer Read(char* buffer, std::size_t size) override;

    private:
        ReadWindow& m_window;
        std::uint64_t m_offset;
    };

    // The byte at `offset`, reading on as needed; false past the physical end or after a
    // failed read.
    bool ByteAt(std::uint64_t offset, unsigned char& byte);
    // The bytes from `from` to `to` that the window holds.
    std::string Bytes(std::uint64_t from, std::uint64_t to);

    // The line holding the byte at `offset`, counted from 1 as an editor counts: CR LF, CR
    // alone and LF alone each end one line; a line end belongs to the line it ends.
    std::uint64_t LineOf(std::uint64_t offset);

    // Lines as vorla2 ends them (CR, or CR LF): the first offset after the first line end that
    // starts in [from, to), if one does; where the line that holds `to` starts, looking back no
    // further than `from`; the bytes of [from, to) without the line end that closes them; and
    // whether [from, to) ends with a CR or an LF.
    std::optional<std::uint64_t> AfterFirstLineEnd(std::uint64_t from, std::uint64_t to);
    std::uint64_t LineStart(std::uint64_t from, std::uint64_t to);
    std::string LineBytes(std::uint64_t from, std::uint64_t to);
    bool EndsWithLineEnd(std::uint64_t from, std::uint64_t to);

    // Nothing before `offset` will be asked for again.
    void Release(std::uint64_t offset);

    // Reads on to the physical end, letting go of what it reads; the number of bytes it
    // found after `offset`.
    std::uint64_t DrainFrom(std::uint64_t offset);

    // The I/O code of the failed read that ended the window, 0 when none failed.
    int Error() const { return m_error; }

private:
    // Reads one more piece; false at the end or after a failure.
    bool ReadMore();
    std::uint64_t End() const { return m_base + m_bytes.size(); }
    unsigned char At(std::uint64_t offset) const { return static_cast<unsigned char>(m_bytes[offset - m_base]); }
    // Line ends whose first byte lies in [m_base, offset).
    std::uint64_t LineEndsBefore(std::uint64_t offset);

    platform::os::FileHandle m_handle;
    std::string m_bytes;         // from m_base on
    std::uint64_t m_base = 0;
    bool m_atEnd = false;
    int m_error = 0;
    std::uint64_t m_baseLine = 1;          // the line holding m_base
    bool m_crBeforeBase = false;           // so that an LF at m_base is the end of a CR LF
    std::uint64_t m_countedTo = 0;         // line ends counted in [m_base, m_countedTo)
    std::uint64_t m_counted = 0;
};

}  // namespace verifier
