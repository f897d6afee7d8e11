// The two standard text files: bound to the process's standard handles at start-up and
// opened at their first use, they stay open until the exit sequence.
#pragma once

#include "platform/textfile.h"

namespace platform {

TextFile& Input();
TextFile& Output();

// Start-up: prepares the process and binds the standard files without opening them.
// Tests pass other handles (pipes, files) to run the dialogue against them.
void BindStandardFiles(os::FileHandle input = os::StandardInputHandle(),
                       os::FileHandle output = os::StandardOutputHandle());

// Exit sequence: closes both, writing out what standard output still holds.
// Nothing is reported any more at this point.
void CloseStandardFiles();

}  // namespace platform
