// A file the tools write whole: what they write is seen in its place only once it is complete,
// and a failure leaves the place as it was, with nothing beside it.
//
// A regular file (a new one, or one reached through symbolic links) is written beside its
// target and renamed over it at the end, keeping its owner, group and permissions. Standard
// output ("-") and a target that is not a regular file (a terminal, /dev/null, a FIFO) are
// never replaced: the bytes are kept in an anonymous temporary file and written into them at
// the end. A directory or a block device is refused. On POSIX, making one ignores SIGXFSZ (a
// size limit is then a write error, not the end of the process), and SIGTERM, SIGINT, SIGHUP
// and SIGQUIT remove the file beside the target before they end the process (fatalsignals.h;
// one the process was started ignoring stays ignored).
#pragma once

#include "platform/os.h"

#include <string>
#include <string_view>

namespace platform {

// The name of standard output on the command line.
inline constexpr const char* kStandardOutputName = "-";

class OutputFile {
public:
    // Where a failure happened.
    enum class Step { Open, KeepOwner, Write, Finish };

    explicit OutputFile(const std::string& path);
    // Abandons what was not finished: the temporary file goes, the target stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The I/O code of the first failure, 0 while all is well; and its step.
    int Error() const { return m_error; }
    Step FailedStep() const { return m_step; }

    // Both return the I/O code of the first failure, 0 while all is well.
    int Write(std::string_view bytes);
    int Finish();

    // Whether the target is the file that `handle` reads (writing it would destroy the input).
    bool IsTheFileOf(os::FileHandle handle) const;

private:
    // What is gathered before it is handed to the OS layer.
    static constexpr std::size_t kBufferSize = 1 << 16;

    void BeginStaged(os::FileHandle direct);
    // What the file replaced had, kept by the file that replaces it.
    struct Kept {
        unsigned mode = 0;
        unsigned owner = 0, group = 0;
    };
    void BeginBeside(const std::string& target, const Kept* existing);
    int Fail(Step step, int error);
    int Flush();
    void Abandon();

    os::FileHandle m_handle = os::kNoHandle;  // what the bytes go into meanwhile
    os::FileHandle m_direct = os::kNoHandle;  // a target written into at the end
    bool m_directIsStandardOutput = false;
    std::string m_temporary;                  // beside the target, renamed over it at the end
    std::string m_target;                     // the regular file replaced, links followed
    std::string m_buffer;
    bool m_finished = false;
    int m_error = 0;
    Step m_step = Step::Open;
};

}  // namespace platform
