// The two standard text files: bound to the process's standard handles at start-up and
// opened at their first use, they stay open until the exit sequence.
#pragma once

#include "platform/textfile.h"

namespace platform {

TextFile& Input();
TextFile& Output();

// Start-up: prepares the process and binds the standard files to its standard handles,
// without opening them.
void BindStandardFiles();
// Binds them to other handles (pipes, files), for tests that run the dialogue against them.
void BindStandardFiles(os::FileHandle input, os::FileHandle output);

// Start-up, when standard output is a console that decodes bytes in a code page (Windows):
// the console decodes UTF-8 from now on, so the texts show as they are written; the bytes
// written do not change. At exit, on every way out that runs the exit handlers, standard
// output is written out first and then the console gets the user's code pages back.
void UseUtf8Console();

// The start-up every program of ours makes first: the process prepared (see os::PrepareProcess),
// the standard files bound, and a Windows console set to UTF-8 until exit.
void StartProgram();

// Exit sequence: closes both, writing out what standard output still holds.
// Nothing is reported any more at this point. Any exit that runs the C++ exit handlers
// (std::exit, a toolkit's exit) does the same, once; the exit code stays the caller's.
void CloseStandardFiles();

}  // namespace platform
