// Test support: how many files a process holds open, to show that a failure releases what it
// opened. On POSIX its descriptors; on Windows this process's handles.
#pragma once

#include <cstddef>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace testsupport {

// This process's open files.
std::size_t OpenFileCount();
#ifndef _WIN32
// Another process's descriptors.
std::size_t OpenFileCount(pid_t pid);
#endif

}  // namespace testsupport
