// What the Win32 files of the platform layer share beyond os.h: a handle as the OS layer holds
// it and back, the last error as an I/O code, and names in the wide form.
#pragma once

#include "platform/iocodes.h"
#include "platform/os.h"

#include <windows.h>

#include <string>

namespace platform::os {

inline HANDLE AsHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

inline FileHandle FromHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return kNoHandle;
    return reinterpret_cast<FileHandle>(handle);
}

// The table's codes are Windows error numbers: GetLastError() passes as it is. A failure that
// set no error is still a failure.
inline int LastError()
{
    const DWORD error = ::GetLastError();
    return error == ERROR_SUCCESS ? iocode::kDeviceNotFunctioning : static_cast<int>(error);
}

// A name as the programs hold it (the ANSI code page, as the command line gives it and the
// ...A functions read it) in the wide form of the ...W functions; empty when it does not convert.
std::wstring WideName(const std::string& name);

}  // namespace platform::os
