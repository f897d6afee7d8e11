// In WebAssembly code has no addresses a reader could look up: every failure is reported as
// raised in the program's module, at its start.
#include "application/raisesite.h"

#include "platform/os.h"

namespace application {

void PrepareRaiseSites() {}

RaiseSite SiteOf(const void*)
{
    const std::string path = platform::os::ProgramFilePath();
    std::string module = path.substr(path.find_last_of('/') + 1);
    module = module.substr(0, module.find_first_of("?#"));
    return {module, 0};
}

RaiseSite LastRaiseSite() { return SiteOf(nullptr); }

}  // namespace application
