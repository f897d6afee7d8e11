#include "platform/stdtext.h"

#include "platform/ioerror.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Run by every exit that runs the C++ exit handlers: std::exit anywhere, a toolkit's exit on
// a lost display. The exit sequence's own close, when it came first, left nothing to write.
void CloseStandardFilesAtExit() { CloseStandardFiles(); }

}  // namespace

TextFile& Input()
{
    static TextFile input;
    return input;
}

TextFile& Output()
{
    static TextFile output;
    return output;
}

void BindStandardFiles()
{
    os::PrepareProcess();
    BindStandardFiles(os::StandardInputHandle(), os::StandardOutputHandle());
    // From start-up on, so that answers typed ahead of the questions end at Enter too.
    os::LetEnterEndLines(os::StandardInputHandle());
}

void BindStandardFiles(os::FileHandle input, os::FileHandle output)
{
    Input().BindHandle(input);
    Input().SetReadIntegerPastEndFails(true);
    Output().BindHandle(output);
    // Registered once the two files exist, so it runs before they are destroyed.
    static const bool closedAtExit = std::atexit(&CloseStandardFilesAtExit) == 0;
    (void)closedAtExit;
}

namespace {

bool consoleSwitched = false;
os::ConsoleCodePages usersCodePages;

// Whatever still waits for the console is decoded while UTF-8 holds: ours, and the C
// run-time's streams.
void GiveConsoleBack()
{
    CloseStandardFiles();
    std::fflush(nullptr);
    os::RestoreConsoleCodePages(usersCodePages);
}

}  // namespace

void UseUtf8Console()
{
    if (consoleSwitched || !os::SwitchConsoleToUtf8(usersCodePages))
        return;
    consoleSwitched = true;
    // The standard files are made first, so that they are destroyed only after this has run.
    Input();
    Output();
    std::atexit(GiveConsoleBack);
}

void StartProgram()
{
    BindStandardFiles();
    UseUtf8Console();
}

void CloseStandardFiles()
{
    for (TextFile* file : {&Output(), &Input()}) {
        if (file->IsOpenForReading() || file->IsOpenForWriting())
            file->Close();
    }
    SetInOutResult(0);
}

}  // namespace platform
