// What Windows shows of an installed program, read through its own interfaces: a shortcut's
// target, arguments, working directory, icon and description (the shell's link object), and a
// program file's version resource. One "name=value" line each, in UTF-8, on standard output.
// Usage: vorla2-install-probe shortcut FILE.lnk | version FILE.exe
#include "support/utf8.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

using probe::Utf8;
using probe::Wide;

void Print(const char* name, const std::wstring& value) { std::printf("%s=%s\n", name, Utf8(value).c_str()); }

int Shortcut(const std::wstring& file)
{
    if (FAILED(::CoInitialize(nullptr)))
        return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    int status = 1;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
        wchar_t text[MAX_PATH * 2] = {};
        int icon = 0;
        int show = 0;
        link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
        Print("target", text);
        text[0] = L'\0';
        link->GetArguments(text, MAX_PATH * 2);
        Print("arguments", text);
        text[0] = L'\0';
        link->GetWorkingDirectory(text, MAX_PATH * 2);
        Print("working_directory", text);
        text[0] = L'\0';
        link->GetIconLocation(text, MAX_PATH * 2, &icon);
        Print("icon", std::wstring(text) + L"," + std::to_wstring(icon));
        text[0] = L'\0';
        link->GetDescription(text, MAX_PATH * 2);
        Print("description", text);
        link->GetShowCmd(&show);
        Print("show", std::to_wstring(show));
        status = 0;
    }
    if (persist != nullptr)
        persist->Release();
    if (link != nullptr)
        link->Release();
    ::CoUninitialize();
    return status;
}

int Version(const std::wstring& file)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<char> data(size);
    if (size == 0 || !::GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return 1;
    void* value = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(data.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        Print("file_version_numbers", std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                          std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                          std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
                                          std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
    }
    struct Translation {
        WORD language;
        WORD codePage;
    };
    if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length < sizeof(Translation))
        return 1;
    const auto* translation = static_cast<const Translation*>(value);
    wchar_t block[32];
    std::swprintf(block, 32, L"%04x%04x", translation->language, translation->codePage);
    Print("translation", block);
    for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription",
                                L"CompanyName", L"LegalCopyright", L"OriginalFilename"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        if (::VerQueryValueW(data.data(), path.c_str(), &value, &length) && length > 0) {
            const std::string key(name, name + std::wcslen(name));
            Print(key.c_str(), static_cast<const wchar_t*>(value));
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in LF alone, for the shell that reads them
    if (argc == 3 && std::string(argv[1]) == "shortcut")
        return Shortcut(Wide(argv[2]));
    if (argc == 3 && std::string(argv[1]) == "version")
        return Version(Wide(argv[2]));
    std::fprintf(stderr, "Usage: vorla2-install-probe shortcut FILE.lnk | version FILE.exe\n");
    return 2;
}
