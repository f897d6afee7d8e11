// What the Win32 layers share: a handle as the OS layer holds it and back, and the last error
// as an I/O code. The table's codes are Windows error numbers: GetLastError() passes as it is.
#pragma once

#include "platform/iocodes.h"
#include "platform/os.h"

#include <windows.h>

namespace platform::os {

inline HANDLE AsHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

inline FileHandle FromHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return kNoHandle;
    return reinterpret_cast<FileHandle>(handle);
}

// A failure that set no error is still a failure.
inline int LastError()
{
    const DWORD error = ::GetLastError();
    return error == ERROR_SUCCESS ? iocode::kDeviceNotFunctioning : static_cast<int>(error);
}

}  // namespace platform::os
