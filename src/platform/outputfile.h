// A file the tools write whole: what they write is seen in its place only once it is complete,
// and a failure leaves the place as it was, with nothing beside it.
//
// A regular file (a new one, or one reached through symbolic links) is written beside its
// target and put in its place at the end. Standard output ("-") and a target that is not a
// regular file (a terminal, /dev/null or NUL, a FIFO or a pipe) are never replaced: the bytes
// are kept in a scratch file (in memory when no temporary file can be made) and written into
// them at the end. A directory, a block device and a link to nothing are refused.
//
// On POSIX the replaced file keeps its owner, group and permissions; making one ignores SIGXFSZ
// (a size limit is then a write error, not the end of the process), and SIGTERM, SIGINT, SIGHUP
// and SIGQUIT remove the file beside the target before they end the process (fatalsignals.h;
// one the process was started ignoring stays ignored). On Windows it keeps its attributes,
// creation time, security descriptor and alternate streams (ReplaceFileW), and a read-only file
// is refused, as Windows refuses to replace it.
#pragma once

#include "platform/os.h"
#include "platform/scratchfile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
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

    // What the file replaced had, kept by the file that replaces it: on POSIX its mode, owner
    // and group; on Windows its attributes and creation time.
    struct Kept {
        unsigned mode = 0;
        unsigned owner = 0, group = 0;
        unsigned attributes = 0;
        std::uint64_t created = 0;
    };
    // What a name is, as the system finds it.
    struct Target {
        enum class Kind { New, Regular, Other, Directory, BlockDevice, LinkToNothing } kind = Kind::New;
        std::filesystem::path path;             // a new or regular file's, links followed
        Kept kept;                              // a regular file's
        bool readOnly = false;                  // a regular file that its system says must stay as it is
        os::FileHandle direct = os::kNoHandle;  // an Other, open to be written into
    };
    // Which file a name or a handle reaches.
    struct Identity {
        std::uint64_t device = 0, file = 0;
        bool operator==(const Identity&) const = default;
    };

    void BeginStaged(os::FileHandle direct);
    void BeginBeside(const Target& target);
    int Fail(Step step, int error);
    int Flush();
    int WriteStagedIntoDirect();
    void Abandon();
    void CloseDirect();

    // What each system does its own way (outputfile_posix.cpp, outputfile_win32.cpp). Those
    // that return an int return an I/O code, 0 for success.
    static void PrepareForWriting();
    static int Inspect(const std::string& name, Target& target);
    // Makes m_temporary beside m_target, open as m_handle, with what `kept` names; a failure
    // after the file is made gives its step in `failed`.
    int MakeBeside(const Kept* kept, Step& failed);
    static int SyncToDisk(os::FileHandle handle);
    // Puts m_temporary in m_target's place, and forgets it.
    int PutInPlace();
    void RemoveTemporary();
    static bool IdentityOf(os::FileHandle handle, bool regularOnly, Identity& identity);
    static bool IdentityOf(const std::filesystem::path& path, Identity& identity);

    os::FileHandle m_handle = os::kNoHandle;  // the file beside the target, the bytes go into it meanwhile
    std::unique_ptr<ScratchFile> m_staged;    // or the bytes of a target written into at the end
    os::FileHandle m_direct = os::kNoHandle;  // that target
    bool m_directIsStandardOutput = false;
    std::filesystem::path m_temporary;        // beside the target, put in its place at the end
    std::filesystem::path m_target;           // the regular file replaced or made, links followed
    bool m_replacing = false;                 // whether m_target exists
    std::string m_buffer;                     // what goes into m_handle next
    bool m_finished = false;
    int m_error = 0;
    Step m_step = Step::Open;
};

}  // namespace platform
