/*
 * Gives the output file its POSIX steps: it finds what a name reaches, makes a temporary file in
 * the target's directory, and renames it over the target at the end. A temporary name that fits is
 * also copied into a static buffer behind an atomic flag, so that a fatal signal can unlink it.
 * The flag goes down again once the file is renamed or removed.
 */
#include "platform/outputfile.h"

#include "platform/errnocodes.h"
#include "platform/fatalsignals.h"
#include "platform/iocodes.h"

#include <atomic>
#include <cerrno>
#include <climits>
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
    // The flag is down while the name is copied, so a signal arriving midway finds no half-written
    // name to unlink.
    temporaryPending.store(false);
    std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
    temporaryPending.store(true);
    RunAtFatalSignal(RemovePendingTemporary);
}

void UnwatchSignals() { temporaryPending.store(false); }

// umask can be read only by setting it, so it is set to 0 and put back at once; a mask of 022
// gives a new file 0644.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void OutputFile::PrepareForWriting()
{
    MakeSizeLimitAWriteError();
}

int OutputFile::Inspect(const std::string& name, Target& target)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        struct stat link {};
        if (errno != ENOENT)
            return os::MapError(errno);
        // stat follows links and lstat does not: a name that only lstat finds is a link whose end
        // is missing.
        target.kind = ::lstat(name.c_str(), &link) == 0 ? Target::Kind::LinkToNothing : Target::Kind::New;
        target.path = name;
        return 0;
    }
    if (S_ISREG(status.st_mode)) {
        // Links are followed to the file they name.
        char resolved[PATH_MAX + 1];
        if (::realpath(name.c_str(), resolved) == nullptr)
            return os::MapError(errno);
        target.kind = Target::Kind::Regular;
        target.path = resolved;
        target.kept.mode = status.st_mode & 07777u;
        target.kept.owner = status.st_uid;
        target.kept.group = status.st_gid;
        return 0;
    }
    if (S_ISDIR(status.st_mode) || S_ISBLK(status.st_mode)) {
        target.kind = S_ISDIR(status.st_mode) ? Target::Kind::Directory : Target::Kind::BlockDevice;
        return 0;
    }
    // Opening a FIFO waits here until it has a reader.
    const int direct = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (direct < 0)
        return os::MapError(errno);
    target.kind = Target::Kind::Other;
    target.direct = direct;
    return 0;
}

int OutputFile::MakeBeside(const Kept* kept, Step& failed)
{
    // The same directory keeps the rename within one file system: out/a.txt gets
    // out/.a.txt.XXXXXX, the X's filled in by mkstemp.
    std::string temporary = (m_target.parent_path() / ("." + m_target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return os::MapError(errno);
    // Recorded before the steps that can still fail, so that Abandon can close and remove the
    // file.
    m_handle = fd;
    m_temporary = temporary;
    WatchSignals(temporary);
    if (::fchmod(fd, kept ? kept->mode : NewFileMode()) != 0)
        return os::MapError(errno);
    // The owner and group it had, or nothing: a file that changed hands behind the author's
    // back could no longer be read by the one it belonged to.
    struct stat made {};
    // fchown may clear the set-user-ID and set-group-ID bits, so the mode is set again after it.
    if (kept && ::fstat(fd, &made) == 0 && (made.st_uid != kept->owner || made.st_gid != kept->group) &&
        (::fchown(fd, kept->owner, kept->group) != 0 || ::fchmod(fd, kept->mode) != 0)) {
        failed = Step::KeepOwner;
        return os::MapError(errno);
    }
    return 0;
}

int OutputFile::SyncToDisk(os::FileHandle handle)
{
    return ::fsync(static_cast<int>(handle)) == 0 ? 0 : os::MapError(errno);
}

int OutputFile::PutInPlace()
{
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return os::MapError(errno);
    // Cleared only after the rename: a signal in between unlinks a name that is already gone,
    // which does nothing.
    UnwatchSignals();
    m_temporary.clear();
    return 0;
}

void OutputFile::RemoveTemporary()
{
    ::unlink(m_temporary.c_str());
    UnwatchSignals();
    m_temporary.clear();
}

bool OutputFile::IdentityOf(os::FileHandle handle, bool regularOnly, Identity& identity)
{
    struct stat status {};
    // With regularOnly, a terminal or pipe gives no identity, so as an input it is not taken for
    // the output's file.
    if (::fstat(static_cast<int>(handle), &status) != 0 || (regularOnly && !S_ISREG(status.st_mode)))
        return false;
    identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    return true;
}

bool OutputFile::IdentityOf(const std::filesystem::path& path, Identity& identity)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    return true;
}

}  // namespace platform
