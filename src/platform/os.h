// The few operating-system calls the layers above need. Each that can fail returns an I/O code
// (0 for success, else one of platform/iocodes.h), never a raw errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::os {

// A file descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoHandle = -1;

struct Transfer {
    std::size_t bytes = 0;  // 0 on a read means the end of data
    int error = 0;
};

// Opens an existing file for reading, letting others read it but not write it. A directory or
// a device is refused with 5, except the null device, which reads as an empty file.
int OpenForReading(const std::string& name, FileHandle& handle);
int Close(FileHandle handle);
Transfer Read(FileHandle handle, char* buffer, std::size_t size);
// Writes all of `size` bytes unless an error stops it.
Transfer Write(FileHandle handle, const char* buffer, std::size_t size);

// The process's standard handles (kNoHandle for one the process was started without), and
// whether a handle can be used at all (0 when it can).
FileHandle StandardInputHandle();
FileHandle StandardOutputHandle();
int CheckUsable(FileHandle handle);

// A console or terminal, the devices for which every line end is written out at once.
bool IsCharacterDevice(FileHandle handle);
// A terminal delivers Enter as one byte, LF (through ICRNL) or CR, in every mode; the console
// this program was made for delivers CR LF, so the standard input hands it on that way.
bool DeliversEnterAsOneByte(FileHandle handle);
// A terminal in canonical mode without ICRNL ends a line only at LF (Ctrl-J): the CR of Enter
// stays inside the line and the read waits on. Such a terminal, when it is ours (this process
// in its foreground), gets ICRNL back for as long as the program runs, so that Enter ends the
// line and echoes as a new line; the user's setting is given back at every exit, at Ctrl-C and
// the other signals that end or stop the process, and taken again when it is continued.
// Called before the reads of a terminal; any other handle, or any other mode, is left as it is.
void LetEnterEndLines(FileHandle handle);
// A terminal or console: its end of input (Ctrl-D; Ctrl-Z then Enter) ends the reads that
// meet it, not the device, which can be read again afterwards.
bool CanBeReadAfterItsEnd(FileHandle handle);

// Done once at start-up, before the standard handles are asked for: a write to a pipe whose
// reader has gone must be an I/O error, not the end of the process; and a standard handle
// the process was started without is held by a placeholder, so that no file we open later
// takes its number and receives what was meant for standard output.
void PrepareProcess();

// The full path of the program file, as the OS reports it for the running process; empty when
// it cannot tell.
std::string ProgramFilePath();

// The console's input and output code pages. A Windows console decodes the bytes written to
// it (and encodes the keys typed) in these pages, the OEM one (850 for French) by default.
struct ConsoleCodePages {
    unsigned input = 0;
    unsigned output = 0;
};
// When standard output is a console, switches both its pages to UTF-8, gives the ones it had in
// `previous` and returns true; otherwise (a file, a pipe, the NUL device, and always on POSIX)
// changes nothing and returns false.
bool SwitchConsoleToUtf8(ConsoleCodePages& previous);
void RestoreConsoleCodePages(const ConsoleCodePages& pages);

}  // namespace platform::os
