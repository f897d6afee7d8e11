#include "platform/outputfile.h"

#include "platform/errnocodes.h"
#include "platform/fatalsignals.h"
#include "platform/iocodes.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The temporary file beside the target, for the signals that end the process: the name is
// kept where a clean-up can reach it without allocating, and counts once complete.
char pendingTemporary[PATH_MAX + 1] = {};
std::atomic<bool> temporaryPending{false};  // lock-free: a handler may read it

void RemovePendingTemporary()
{
    if (temporaryPending.load())
        ::unlink(pendingTemporary);
}

void WatchSignals(const std::string& temporary)
{
    if (temporary.size() > PATH_MAX)
        return;
    temporaryPending.store(false);
    std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
    temporaryPending.store(true);
    RunAtFatalSignal(RemovePendingTemporary);
}

void UnwatchSignals() { temporaryPending.store(false); }

// An anonymous file for the bytes of a target written at the end: it is gone as soon as made.
int MakeStagingFile(int& fd)
{
    const char* directory = std::getenv("TMPDIR");
    std::string name = std::string(directory && *directory ? directory : "/tmp") + "/.vorla2.XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd < 0)
        return os::MapError(errno);
    ::unlink(name.c_str());
    return 0;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& path)
{
    // A size limit must be a write error (EFBIG), not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (path == kStandardOutputName) {
        m_directIsStandardOutput = true;
        if (const int error = os::CheckUsable(STDOUT_FILENO))
            Fail(Step::Open, error);
        else
            BeginStaged(STDOUT_FILENO);
        return;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        struct stat link {};
        // A link to nothing: where it points is not ours to guess.
        if (errno != ENOENT || ::lstat(path.c_str(), &link) == 0)
            Fail(Step::Open, errno != ENOENT ? os::MapError(errno) : iocode::kPathNotFound);
        else
            BeginBeside(path, nullptr);
        return;
    }
    if (S_ISREG(status.st_mode)) {
        // Links are followed to the file they name.
        char resolved[PATH_MAX + 1];
        if (::realpath(path.c_str(), resolved) == nullptr)
            Fail(Step::Open, os::MapError(errno));
        else {
            const Kept kept{status.st_mode & 07777u, status.st_uid, status.st_gid};
            BeginBeside(resolved, &kept);
        }
        return;
    }
    if (S_ISDIR(status.st_mode) || S_ISBLK(status.st_mode)) {
        Fail(Step::Open, iocode::kAccessDenied);
        return;
    }
    const int direct = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (direct < 0)
        Fail(Step::Open, os::MapError(errno));
    else
        BeginStaged(direct);
}

void OutputFile::BeginStaged(os::FileHandle direct)
{
    m_direct = direct;
    int staging = -1;
    if (const int error = MakeStagingFile(staging))
        Fail(Step::Open, error);
    else
        m_handle = staging;
}

void OutputFile::BeginBeside(const std::string& target, const Kept* existing)
{
    m_target = target;
    std::string temporary = DirectoryOf(m_target) + "/." + NameOf(m_target) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Fail(Step::Open, os::MapError(errno));
        return;
    }
    m_handle = fd;
    m_temporary = temporary;
    WatchSignals(m_temporary);
    if (::fchmod(fd, existing ? existing->mode : NewFileMode()) != 0) {
        Fail(Step::Open, os::MapError(errno));
        return;
    }
    // The owner and group it had, or nothing: a file that changed hands behind the author's
    // back could no longer be read by the one it belonged to.
    struct stat made {};
    if (existing && ::fstat(fd, &made) == 0 && (made.st_uid != existing->owner || made.st_gid != existing->group) &&
        (::fchown(fd, existing->owner, existing->group) != 0 || ::fchmod(fd, existing->mode) != 0))
        Fail(Step::KeepOwner, os::MapError(errno));
}

void OutputFile::Abandon()
{
    if (m_handle != os::kNoHandle)
        ::close(static_cast<int>(m_handle));
    m_handle = os::kNoHandle;
    if (m_direct != os::kNoHandle && !m_directIsStandardOutput)
        ::close(static_cast<int>(m_direct));
    m_direct = os::kNoHandle;
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        UnwatchSignals();
        m_temporary.clear();
    }
}

int OutputFile::Finish()
{
    if (Flush() != 0)
        return m_error;
    const int fd = static_cast<int>(m_handle);
    if (m_direct != os::kNoHandle) {
        // The staged bytes, written into the target as they are.
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return Fail(Step::Write, os::MapError(errno));
        char piece[kBufferSize];
        for (ssize_t count; (count = ::read(fd, piece, sizeof piece)) != 0;) {
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return Fail(Step::Write, os::MapError(errno));
            const os::Transfer written = os::Write(m_direct, piece, static_cast<std::size_t>(count));
            if (written.error != 0)
                return Fail(Step::Write, written.error);
        }
    } else if (::fsync(fd) != 0) {
        return Fail(Step::Write, os::MapError(errno));
    }
    const int closed = ::close(fd);
    m_handle = os::kNoHandle;
    if (closed != 0)
        return Fail(Step::Write, os::MapError(errno));
    if (!m_temporary.empty() && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return Fail(Step::Finish, os::MapError(errno));
    if (!m_temporary.empty())
        UnwatchSignals();
    m_temporary.clear();
    if (m_direct != os::kNoHandle && !m_directIsStandardOutput)
        ::close(static_cast<int>(m_direct));
    m_direct = os::kNoHandle;
    m_finished = true;
    return 0;
}

bool OutputFile::IsTheFileOf(os::FileHandle handle) const
{
    struct stat input {}, output {};
    if (handle == os::kNoHandle || ::fstat(static_cast<int>(handle), &input) != 0)
        return false;
    const bool known = m_direct != os::kNoHandle ? ::fstat(static_cast<int>(m_direct), &output) == 0
                                                  : ::stat(m_target.c_str(), &output) == 0;
    return known && S_ISREG(input.st_mode) && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

}  // namespace platform
