// The text-file variable: a file read or written line by line through a 128-byte buffer.
// No operation raises: a failing one leaves a pending I/O code for the I/O check.
#pragma once

#include "platform/os.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where a text file bound with BindSource takes its bytes instead of from the operating
// system, so that several readers can share one reading of a file.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes: 0 at the end of data, or an I/O code when the reading failed.
    virtual os::Transfer Read(char* buffer, std::size_t size) = 0;
};

class TextFile {
public:
    static constexpr std::size_t kBufferSize = 128;
    // The bytes a text file gives meaning to: CR ends a line (an LF after it belongs to it),
    // Ctrl-Z marks the end of data, and a written line ends in CR LF.
    static constexpr unsigned char kCarriageReturn = 13;
    static constexpr unsigned char kLineFeed = 10;
    static constexpr unsigned char kCtrlZ = 26;
    static constexpr std::string_view kLineEnd = "\r\n";

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // Releases a file it opened by name and still holds, so that a statement that fails and
    // ends its caller leaves nothing open behind; a failure of that release is not reported.
    ~TextFile();

    // Names a disk file; the variable becomes closed. Whatever it held open is forgotten,
    // not closed.
    void Bind(std::string name);
    // Binds to a handle the variable does not own, as the standard files are: reads open it
    // for reading at first use, writes for writing.
    void BindHandle(os::FileHandle handle);
    // Reads from `source`, which the variable does not own; opening it asks nothing of the
    // operating system, and reading goes on where the source stands.
    void BindSource(ByteSource& source);
    // Standard input's rule: read integer meeting the end of data fails with code 100
    // instead of giving 0, so a dialogue whose input has ended stops instead of spinning.
    void SetReadIntegerPastEndFails(bool fails) { m_readIntegerPastEndFails = fails; }

    void OpenForReading();
    void Close();
    // A terminal whose input has ended (Ctrl-D) is read afresh from here on; anything else
    // keeps its end of data until it is closed.
    void ResumeAfterEndOfInput();

    bool EndOfFile();
    std::int32_t ReadInteger();
    void ReadText(std::string& text);
    unsigned char ReadCharacter();
    void ReadToEndOfLine();

    void WriteText(std::string_view text);
    void WriteInteger(std::int64_t value, int width);
    void WriteLineEnd();

    bool IsOpenForReading() const { return m_mode == Mode::Input; }
    bool IsOpenForWriting() const { return m_mode == Mode::Output; }
    // Bytes consumed since the variable was opened for reading, so a reader can tell where
    // the layer ended each line.
    std::uint64_t Position() const { return m_consumedBefore + m_position; }
    // Where the last read integer found its token (its first byte above 32); none when it
    // met the end of data first.
    std::optional<std::uint64_t> LastTokenStart() const { return m_lastTokenStart; }
    // The token the last read integer collected, valid or not.
    std::string_view LastToken() const { return {m_token, m_tokenLength}; }

private:
    enum class Mode { Unbound, Closed, Input, Output };

    bool PrepareForReading();
    bool PrepareForWriting();
    // The next byte without consuming it; Ctrl-Z at the end of data or after a failed read.
    unsigned char Peek();
    bool Refill();
    bool WriteOut();

    Mode m_mode = Mode::Unbound;
    std::string m_name;
    bool m_boundToHandle = false;                  // the standard files
    os::FileHandle m_boundHandle = os::kNoHandle;
    os::FileHandle m_handle = os::kNoHandle;       // what is open now
    ByteSource* m_source = nullptr;
    bool m_readIntegerPastEndFails = false;

    char m_buffer[kBufferSize] = {};
    std::size_t m_position = 0;  // next byte to read
    std::size_t m_filled = 0;    // bytes held, for reading and for writing
    std::uint64_t m_consumedBefore = 0;  // bytes of the buffers refilled over
    bool m_endOfData = false;    // the operating system had no more bytes
    bool m_refillFailed = false;
    bool m_enterAsOneByte = false;   // a terminal's Enter is handed on as CR LF
    bool m_readableAfterEnd = false;  // a terminal, whose end of input can be resumed
    bool m_writeOutAtLineEnd = false;
    std::optional<std::uint64_t> m_lastTokenStart;
    char m_token[32] = {};
    std::size_t m_tokenLength = 0;
};

}  // namespace platform
