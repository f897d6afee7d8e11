// Another process that tries to use a file: "write", "delete" or "read" followed by the path.
// Exits with the Windows error number of the attempt, 0 when it succeeded.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 87;  // invalid parameter
    const char* path = argv[2];
    if (std::strcmp(argv[1], "delete") == 0)
        return ::DeleteFileA(path) ? 0 : static_cast<int>(::GetLastError());
    const bool write = std::strcmp(argv[1], "write") == 0;
    const HANDLE file = ::CreateFileA(path, write ? GENERIC_WRITE : GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return static_cast<int>(::GetLastError());
    ::CloseHandle(file);
    return 0;
}
