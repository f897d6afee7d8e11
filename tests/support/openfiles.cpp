#include "support/openfiles.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#else
#include <filesystem>
#include <iterator>
#include <string>
#endif

namespace testsupport {

#ifdef _WIN32
// Handle values are multiples of 4 from 4 up; Wine gives no handle count, so the values are
// tried.
std::size_t OpenFileCount()
{
    std::size_t handles = 0;
    DWORD flags = 0;
    for (std::uintptr_t value = 4; value <= 65536; value += 4)
        handles += ::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    return handles;
}
#else
namespace {

std::size_t EntriesOf(const std::filesystem::path& folder)
{
    const std::filesystem::directory_iterator entries(folder);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

}  // namespace

// The iterator's own descriptor on /proc/self/fd is open while it counts, as it was before.
std::size_t OpenFileCount() { return EntriesOf("/proc/self/fd"); }

std::size_t OpenFileCount(pid_t pid) { return EntriesOf("/proc/" + std::to_string(pid) + "/fd"); }
#endif

}  // namespace testsupport
