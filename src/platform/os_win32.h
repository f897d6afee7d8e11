// What the Win32 files of the platform layer share beyond os.h.
#pragma once

#include <string>

namespace platform::os {

// A name as the programs hold it (the ANSI code page, as the command line gives it and the
// ...A functions read it) in the wide form of the ...W functions; empty when it does not convert.
std::wstring WideName(const std::string& name);

}  // namespace platform::os
