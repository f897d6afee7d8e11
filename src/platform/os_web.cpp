// The OS layer in a web page. Named files live in emscripten's in-memory file system, where the
// page puts the reference; the standard handles are the page's console: output goes to its
// terminal, and a read waits, without freezing the page, for the line the user ends with
// Enter (the page hands it on as CR LF, as the console this program was made for does).
#include "platform/os.h"

#include "platform/errnocodes.h"
#include "platform/iocodes.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The page (src/shell/web/page.js) keeps the console; these ask it. A read returns the bytes
// of at most one line, 0 for the end of input the user typed (Ctrl-D), and resolves only when
// there is something to give.
EM_ASYNC_JS(int, vorla2_console_read, (char* buffer, int size), {
    return await Module.vorla2Page.readInput(buffer, size);
});
EM_JS(void, vorla2_console_write, (const char* buffer, int size), {
    Module.vorla2Page.writeOutput(HEAPU8.slice(buffer, buffer + size));
});
EM_JS(int, vorla2_program_url_length, (), {
    return lengthBytesUTF8(Module.vorla2Page.programUrl()) + 1;
});
EM_JS(void, vorla2_program_url, (char* buffer, int size), {
    stringToUTF8(Module.vorla2Page.programUrl(), buffer, size);
});

namespace platform::os {

namespace {

// Descriptor numbers the in-memory file system never hands out for a file opened by name.
constexpr FileHandle kConsoleInput = STDIN_FILENO;
constexpr FileHandle kConsoleOutput = STDOUT_FILENO;

bool IsConsole(FileHandle handle) { return handle == kConsoleInput || handle == kConsoleOutput; }

}  // namespace

int OpenForReading(const std::string& name, FileHandle& handle)
{
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0)
        return MapErrno(errno);
    struct stat status {};
    int error = 0;
    if (::fstat(fd, &status) != 0)
        error = MapErrno(errno);
    else if (S_ISDIR(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        error = iocode::kAccessDenied;
    return HandOutOrClose(fd, error, handle);
}

int Close(FileHandle handle)
{
    if (IsConsole(handle))
        return 0;
    return ::close(static_cast<int>(handle)) == 0 ? 0 : MapErrno(errno);
}

Transfer Read(FileHandle handle, char* buffer, std::size_t size)
{
    if (handle == kConsoleInput)
        return {static_cast<std::size_t>(vorla2_console_read(buffer, static_cast<int>(size))), 0};
    if (handle == kConsoleOutput)
        return {0, iocode::kAccessDenied};
    const ssize_t count = ::read(static_cast<int>(handle), buffer, size);
    if (count < 0)
        return {0, MapErrno(errno)};
    return {static_cast<std::size_t>(count), 0};
}

Transfer Write(FileHandle handle, const char* buffer, std::size_t size)
{
    if (handle == kConsoleOutput) {
        vorla2_console_write(buffer, static_cast<int>(size));
        return {size, 0};
    }
    // The program writes to nothing else; a file opened by name is opened for reading.
    return {0, iocode::kAccessDenied};
}

FileHandle StandardInputHandle() { return kConsoleInput; }

FileHandle StandardOutputHandle() { return kConsoleOutput; }

int CheckUsable(FileHandle handle)
{
    if (handle == kNoHandle)
        return iocode::kInvalidHandle;
    if (IsConsole(handle))
        return 0;
    return ::fcntl(static_cast<int>(handle), F_GETFD) < 0 ? MapErrno(errno) : 0;
}

bool IsCharacterDevice(FileHandle handle) { return IsConsole(handle); }

// The page's line discipline already ends each line with CR LF.
bool DeliversEnterAsOneByte(FileHandle) { return false; }

// The page's console has no modes: Enter always ends the line.
void LetEnterEndLines(FileHandle) {}

// Ctrl-D ends the click that meets it; the next click reads the console afresh.
bool CanBeReadAfterItsEnd(FileHandle handle) { return handle == kConsoleInput; }

void PrepareProcess() {}

// The program file is the WebAssembly module, named by the address the page loaded it from.
std::string ProgramFilePath()
{
    const int size = vorla2_program_url_length();
    std::string url(static_cast<std::size_t>(size), '\0');
    vorla2_program_url(url.data(), size);
    url.resize(static_cast<std::size_t>(size - 1));
    return url;
}

bool SwitchConsoleToUtf8(ConsoleCodePages&) { return false; }

void RestoreConsoleCodePages(const ConsoleCodePages&) {}

}  // namespace platform::os
