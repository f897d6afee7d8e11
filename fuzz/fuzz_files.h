// Shared by the fuzz targets: the bytes under test reach the text-file layer through real
// descriptors (memory files), and the query runs in a private directory of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ioerror.h"
#include "platform/stdtext.h"
#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

// A memory file, kept for the whole run and refilled for each input.
inline int MakeMemoryFile(const char* name)
{
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

// Replaces the memory file's content and puts its offset back at the start, as a freshly
// opened file would be.
inline void Fill(int fd, std::string_view bytes)
{
    if (::ftruncate(fd, 0) != 0)
        std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0)
            std::abort();
        done += static_cast<std::size_t>(n);
    }
    if (::lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
}

// A directory of our own holding "vorla.ref", so that several fuzzing processes do not meet.
// The query finds the file in the current directory, but libFuzzer writes its corpus and
// crash files relative to the directory it was started in: each input enters ours and
// leaves it again.
class PrivateDirectory {
public:
    PrivateDirectory()
    {
        char pattern[] = "/tmp/vorla2-fuzz-XXXXXX";
        m_started = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_started < 0 || ::mkdtemp(pattern) == nullptr) {
            std::perror("private directory");
            std::abort();
        }
        m_path = pattern;
        m_reference = m_path + "/vorla.ref";
    }

    void Enter() const
    {
        if (::chdir(m_path.c_str()) != 0)
            std::abort();
    }
    void Leave() const
    {
        if (::fchdir(m_started) != 0)
            std::abort();
    }

    // "vorla.ref" names the memory file: each opening by name gets a new open file of it, at
    // its first byte, as a disk file would.
    void NameAsReference(int fd) const
    {
        ::unlink(m_reference.c_str());
        const std::string target = "/proc/self/fd/" + std::to_string(fd);
        if (::symlink(target.c_str(), m_reference.c_str()) != 0) {
            std::perror("symlink vorla.ref");
            std::abort();
        }
    }

    // Called at exit through a static instance: libFuzzer leaves by exit().
    ~PrivateDirectory()
    {
        ::unlink(m_reference.c_str());
        ::rmdir(m_path.c_str());
    }

private:
    std::string m_path;
    std::string m_reference;
    int m_started = -1;
};

// What a query under test reads and writes: "vorla.ref" and standard input as memory
// files, standard output thrown away, in a private directory. Made once, at start-up.
struct QueryFiles {
    QueryFiles()
        : reference(MakeMemoryFile("vorla.ref")), input(MakeMemoryFile("input")),
          output(::open("/dev/null", O_WRONLY | O_CLOEXEC))
    {
        if (output < 0)
            std::abort();
        directory.NameAsReference(reference);
    }

    // Binds the standard files and enters the directory, for one input.
    void Begin() const
    {
        platform::BindStandardFiles(input, output);
        directory.Enter();
    }

    // Undoes Begin. The file variable would release the reference when it goes; it is
    // closed here so that every input ends with the same descriptors as it began.
    void End(platform::TextFile& fichier) const
    {
        if (fichier.IsOpenForReading())
            fichier.Close();
        platform::CloseStandardFiles();
        platform::SetInOutResult(0);
        directory.Leave();
    }

    PrivateDirectory directory;
    int reference;
    int input;
    int output;
};

}  // namespace fuzz
