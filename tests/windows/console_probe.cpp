// The console's code pages around vorla2.exe and vorla2-verifier.exe, read from the same
// console while they run and after they end, and what the console shows of their accented
// texts. The console starts in the pages of a French user (850). Run it on a console (under
// Wine: in a pseudo-terminal) with a display for vorla2's window.
// Usage: vorla2-console-probe REPORT VORLA2_EXE VERIFIER_EXE FOLDER
//   Writes its findings to REPORT; vorla2 runs in FOLDER, where the probe writes its vorla.ref.
//   With a display it runs the window's cases; without one, the other ways out.
// vorla2-console-probe --exit-pending: ends by std::exit with standard output still buffered.
#include "platform/stdtext.h"

#include "support/utf8.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using probe::Utf8;
using probe::Wide;

constexpr UINT kUsersPage = 850;
const std::wstring kLabel = L"Les art\u00e8res pulmonaires m\u00e8nent le sang";
const std::wstring kPendingOutput = L"sortie par std::exit, \u00e9 \u00e0 la fin";

FILE* report = nullptr;
int failures = 0;
const ULONGLONG started = ::GetTickCount64();

void Check(bool good, const std::wstring& what)
{
    std::fprintf(report, "%s [%.1f s] %s\n", good ? "ok" : "FAIL", (::GetTickCount64() - started) / 1000.0,
                 Utf8(what).c_str());
    std::fflush(report);
    if (!good)
        ++failures;
}

// Polls until the condition holds or the deadline passes.
bool WaitFor(double seconds, const std::function<bool()>& condition)
{
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (!condition()) {
        if (::GetTickCount64() > deadline)
            return false;
        ::Sleep(20);
    }
    return true;
}

struct CodePages {
    UINT input;
    UINT output;
    bool operator==(const CodePages&) const = default;
};

CodePages ConsolePages() { return {::GetConsoleCP(), ::GetConsoleOutputCP()}; }

std::wstring Describe(const CodePages& pages)
{
    return L"input " + std::to_wstring(pages.input) + L", output " + std::to_wstring(pages.output);
}

HANDLE Inheritable(HANDLE handle)
{
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

HANDLE OpenConsoleOutput()
{
    return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}

// Each case starts on an empty screen, so that what it finds there is its own.
void ClearConsole()
{
    const HANDLE console = OpenConsoleOutput();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(console, &info);
    DWORD written = 0;
    ::FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(info.dwSize.X * info.dwSize.Y), {0, 0},
                                  &written);
    ::SetConsoleCursorPosition(console, {0, 0});
    ::CloseHandle(console);
}

std::wstring ConsoleScreen()
{
    const HANDLE console = OpenConsoleOutput();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(console, &info);
    std::wstring screen;
    std::vector<wchar_t> row(static_cast<std::size_t>(info.dwSize.X));
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), {0, y}, &read);
        screen.append(row.data(), read);
        screen += L'\n';
    }
    ::CloseHandle(console);
    return screen;
}

bool ConsoleShows(const std::wstring& text) { return ConsoleScreen().find(text) != std::wstring::npos; }

// On failure, what the screen shows instead, without its blank rows.
void CheckShows(bool good, const std::wstring& what)
{
    Check(good, what);
    if (good)
        return;
    const std::wstring screen = ConsoleScreen();
    std::size_t start = 0;
    for (std::size_t end; (end = screen.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
        const std::wstring row = screen.substr(start, end - start);
        if (row.find_first_not_of(L' ') != std::wstring::npos)
            std::fprintf(report, "  | %s\n", Utf8(row).c_str());
    }
}

class Child {
public:
    // Starts COMMAND in FOLDER with the given standard handles.
    Child(const std::wstring& command, const std::wstring& folder, HANDLE input, HANDLE output)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = Inheritable(input);
        startup.hStdOutput = Inheritable(output);
        startup.hStdError = Inheritable(output);
        std::wstring line = command;
        m_started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     folder.empty() ? nullptr : folder.c_str(), &startup, &m_process);
    }
    ~Child()
    {
        if (!m_started)
            return;
        if (::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(m_process.hProcess, 99);
        ::CloseHandle(m_process.hThread);
        ::CloseHandle(m_process.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_started; }

    // A top-level window of this process, of the given class, shown.
    HWND Window(const wchar_t* className) const
    {
        struct Search {
            DWORD process;
            const wchar_t* className;
            HWND found;
        } search{m_process.dwProcessId, className, nullptr};
        ::EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                DWORD process = 0;
                ::GetWindowThreadProcessId(window, &process);
                wchar_t name[64] = {};
                ::GetClassNameW(window, name, 64);
                if (process == s->process && std::wstring(name) == s->className && ::IsWindowVisible(window)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HWND WaitForWindow(const wchar_t* className) const
    {
        HWND window = nullptr;
        WaitFor(30, [&] { return (window = Window(className)) != nullptr; });
        return window;
    }

    // The exit code, or -1 if it has not ended by the deadline.
    long WaitForExit(DWORD seconds = 30) const
    {
        if (::WaitForSingleObject(m_process.hProcess, seconds * 1000) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(m_process.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

void StartAsAFrenchUser()
{
    ClearConsole();
    ::SetConsoleCP(kUsersPage);
    ::SetConsoleOutputCP(kUsersPage);
}

void CheckGivenBack(const std::wstring& how)
{
    const CodePages after = ConsolePages();
    Check(after == CodePages{kUsersPage, kUsersPage}, L"after " + how + L": " + Describe(after));
}

// One entry, listed by the answers 0, 2, 0, 2.
bool WriteReference(const std::wstring& folder)
{
    const std::string entry =
        "3\r\n2\r\n1\r\n" + Utf8(kLabel) + "\r\nt5\r\nt6\r\n0\r\n0\r\nt9\r\nt10\r\nt11\r\nt12\r\nt13\r\n";
    const HANDLE file = ::CreateFileW((folder + L"\\vorla.ref").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool good = file != INVALID_HANDLE_VALUE &&
                      ::WriteFile(file, entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
    ::CloseHandle(file);
    return good;
}

// On the console: UTF-8 while the window is up, the label shown as written, the user's pages
// back after the window is closed.
void WindowOnTheConsole(const std::wstring& vorla2, const std::wstring& folder, HANDLE console)
{
    StartAsAFrenchUser();
    HANDLE answersRead = nullptr;
    HANDLE answersWrite = nullptr;
    ::CreatePipe(&answersRead, &answersWrite, nullptr, 0);
    Child child(L"\"" + vorla2 + L"\"", folder, answersRead, console);
    ::CloseHandle(answersRead);
    Check(child.Started(), L"vorla2 started on the console");
    if (!child.Started())
        return;
    const bool switched = WaitFor(30, [] { return ConsolePages() == CodePages{CP_UTF8, CP_UTF8}; });
    Check(switched, L"while vorla2 runs on the console: " + Describe(ConsolePages()));
    const HWND form = child.WaitForWindow(L"TForm1");
    Check(form != nullptr, L"Form1 shown");
    if (form == nullptr)
        return;
    ::PostMessageW(::FindWindowExW(form, nullptr, L"Button", nullptr), BM_CLICK, 0, 0);
    const char answers[] = "0\r\n2\r\n0\r\n2\r\n";
    DWORD written = 0;
    ::WriteFile(answersWrite, answers, sizeof answers - 1, &written, nullptr);
    CheckShows(WaitFor(30, [] { return ConsoleShows(kLabel); }), L"the console shows the label: " + kLabel);
    Check(ConsolePages() == CodePages{CP_UTF8, CP_UTF8}, L"during the query: " + Describe(ConsolePages()));
    // The end of the answers ends the click in a box; then the window is closed.
    ::CloseHandle(answersWrite);
    const HWND box = child.WaitForWindow(L"#32770");
    Check(box != nullptr, L"the box at the end of the answers");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitFor(10, [&] { return !::IsWindow(box); });
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    const long code = child.WaitForExit();
    Check(code == 0, L"vorla2 closed, exit code " + std::to_wstring(code));
    CheckGivenBack(L"vorla2 closed");
}

// Standard output in a file: the console's pages are left alone.
void RedirectedOutput(const std::wstring& vorla2, const std::wstring& folder, HANDLE input)
{
    StartAsAFrenchUser();
    const HANDLE file = ::CreateFileW((folder + L"\\sortie.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    Child child(L"\"" + vorla2 + L"\"", folder, input, file);
    ::CloseHandle(file);
    const HWND form = child.WaitForWindow(L"TForm1");
    Check(form != nullptr, L"Form1 shown, standard output in a file");
    Check(ConsolePages() == CodePages{kUsersPage, kUsersPage},
          L"while vorla2 writes to a file: " + Describe(ConsolePages()));
    if (form != nullptr)
        ::PostMessageW(form, WM_CLOSE, 0, 0);
    const long code = child.WaitForExit();
    Check(code == 0, L"vorla2 closed, exit code " + std::to_wstring(code));
    CheckGivenBack(L"vorla2 with its output in a file");
}

// A program that runs to its end on the console: its exit code, what the console shows of it
// (when `shown` is given), and the user's pages back afterwards.
void RunToItsEnd(const std::wstring& what, const std::wstring& command, const std::wstring& folder, HANDLE input,
                 HANDLE console, long expectedCode, const std::wstring& shown)
{
    StartAsAFrenchUser();
    Child child(command, folder, input, console);
    const long code = child.WaitForExit();
    Check(code == expectedCode, what + L", exit code " + std::to_wstring(code));
    if (!shown.empty())
        CheckShows(ConsoleShows(shown), what + L" shows: " + shown);
    CheckGivenBack(what);
}

// The ways out without a window: vorla2 without a display (the start-up report, whose "à" must
// show right); std::exit with output still held, which is written out while UTF-8 holds; the
// verifier, whose text Wine's C run-time decodes in the ANSI code page whatever the console's,
// so only its pages are checked.
void WaysOutWithoutAWindow(const std::wstring& vorla2, const std::wstring& verifier, const std::wstring& folder,
                           HANDLE input, HANDLE console)
{
    wchar_t probe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, probe, MAX_PATH);
    RunToItsEnd(L"vorla2 without a display", L"\"" + vorla2 + L"\"", folder, input, console, 1,
                L"dans le module vorla2.exe \u00e0 0");
    RunToItsEnd(L"std::exit", L"\"" + std::wstring(probe) + L"\" --exit-pending", folder, input, console, 3,
                kPendingOutput);
    RunToItsEnd(L"vorla2-verifier --help", L"\"" + verifier + L"\" --help", folder, input, console, 0, L"");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--exit-pending") {
        platform::BindStandardFiles();
        platform::UseUtf8Console();
        platform::Output().WriteText(Utf8(kPendingOutput));  // no line end: it stays in the buffer
        std::exit(3);
    }
    if (argc != 5) {
        std::fprintf(stderr, "Usage: vorla2-console-probe REPORT VORLA2_EXE VERIFIER_EXE FOLDER\n");
        return 2;
    }
    report = std::fopen(argv[1], "w");
    if (report == nullptr)
        return 2;
    const std::wstring vorla2 = Wide(argv[2]);
    const std::wstring verifier = Wide(argv[3]);
    const std::wstring folder = Wide(argv[4]);
    DWORD mode = 0;
    const HANDLE console = OpenConsoleOutput();
    if (!::GetConsoleMode(console, &mode)) {
        Check(false, L"the probe has a console");
        return 1;
    }
    Check(WriteReference(folder), L"vorla.ref written in " + folder);
    const HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);

    // vorla2 finds the display of its parent's Unix environment, whatever the Windows one says.
    if (::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0) {
        WindowOnTheConsole(vorla2, folder, console);
        RedirectedOutput(vorla2, folder, nothing);
    } else {
        WaysOutWithoutAWindow(vorla2, verifier, folder, nothing, console);
    }
    std::fprintf(report, "%d failure(s)\n", failures);
    std::fclose(report);
    return failures == 0 ? 0 : 1;
}
