// Where failures are raised, for the start-up report: every throw of the process, ours or a
// library's, records its site. One interface, one back-end per OS (raisesite_posix.cpp and
// raisesite_win32.cpp), as the OS layer has.
#pragma once

#include <cstdint>
#include <string>

namespace application {

// The file name, without directory, of the module holding a code address, and the address's
// offset from the start of that module.
struct RaiseSite {
    std::string module;
    std::uintptr_t offset = 0;
};

// Done once at start-up, before anything is thrown that may be reported.
void PrepareRaiseSites();

RaiseSite SiteOf(const void* address);
// The site of the exception thrown last on this thread: the program file at offset 0 before
// any.
RaiseSite LastRaiseSite();

}  // namespace application
