#include "support/xsession.h"

#include "support/form.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

// The display's number as Xvfb writes it once it accepts clients: digits and a line end.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    const auto end = Clock::now() + kDeadline;
    while (number.find('\n') == std::string::npos && Clock::now() < end) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        char buffer[64];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(count));
    }
    return number.find('\n') == std::string::npos ? "" : number.substr(0, number.find('\n'));
}

}  // namespace

Session::Session(bool windowManager)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // -displayfd: the server picks a free display and writes its number once it takes clients.
    // -noreset: by default the server resets when its last client leaves, closing every client
    // then still connecting; the first xprop below can be that last client while openbox is
    // still connecting, and openbox then fails to open the display and exits.
    ProcessOptions server;
    server.command = {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                      "-noreset"};
    server.directory = "/";
    server.input = ProcessOptions::Input::Null;
    server.output = ProcessOptions::Output::Null;
    server.errors = ProcessOptions::Errors::Inherited;
    server.descriptor3 = ready[1];
    m_server = std::make_unique<Process>(server);
    ::close(ready[1]);
    const std::string number = ReadDisplayNumber(ready[0]);
    ::close(ready[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    m_display = ":" + number;

    if (windowManager) {
        ProcessOptions manager = Options({"/usr/bin/openbox"});
        manager.input = ProcessOptions::Input::Null;
        manager.output = ProcessOptions::Output::Null;
        m_windowManager = std::make_unique<Process>(manager);
        // openbox announces itself on the root window before it has finished starting, and a
        // window mapped in between may never be managed: it is ready once it manages a probe.
        const bool announced = WaitFor([this] {
            return Tool({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id")
                != std::string::npos;
        });
        if (!announced || !WaitFor([this] { return ManagesAWindow(); }))
            throw std::runtime_error("openbox did not start");
    }
}

bool Session::ManagesAWindow() const
{
    ProcessOptions options = Options({"/usr/bin/xev", "-name", "vorla2-probe"});
    options.input = ProcessOptions::Input::Null;
    options.output = ProcessOptions::Output::Null;
    Process probe(options);
    return WaitFor([this] { return !FindWindow("vorla2-probe").empty(); }, std::chrono::seconds(2));
}

ProcessOptions Session::Options(std::vector<std::string> command) const
{
    ProcessOptions options;
    options.command = std::move(command);
    options.directory = "/";
    options.errors = ProcessOptions::Errors::Inherited;
    options.unset = {"QT_QPA_PLATFORM"};
    options.environment = {"DISPLAY=" + m_display};
    return options;
}

ProcessResult Session::Tool(const std::vector<std::string>& command) const
{
    ProcessOptions options = Options(command);
    options.input = ProcessOptions::Input::Null;
    // Kept in the result, not shown: a window that goes while a tool walks the tree makes Xlib
    // print an "X Error" and end the tool, which the caller's wait simply asks again.
    options.errors = ProcessOptions::Errors::Pipe;
    return RunProcess(options);
}

std::string Session::FindWindow(const std::string& name) const
{
    const ProcessResult found = Tool({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
    return found.output.substr(0, found.output.find('\n'));
}

std::string Session::WaitForWindow(const std::string& name) const
{
    std::string window;
    WaitFor([&] { return !(window = FindWindow(name)).empty(); });
    return window;
}

bool Session::WaitUntilGone(const std::string& name) const
{
    return WaitFor([&] { return FindWindow(name).empty(); });
}

void Session::ClickButton1(const std::string& form) const
{
    Tool({"/usr/bin/xdotool", "mousemove", "--window", form, std::to_string(form::kButton1CentreX),
          std::to_string(form::kButton1CentreY), "click", "1"});
}

void Session::PressKey(const std::string& window, const std::string& key) const
{
    Tool({"/usr/bin/xdotool", "windowactivate", "--sync", window, "key", key});
}

bool Session::DismissBox(const std::string& box) const
{
    PressKey(box, "Return");
    // Gone once no visible window with a name is that one.
    return WaitFor([&] {
        const std::string shown = "\n" + Tool({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "."}).output;
        return shown.find("\n" + box + "\n") == std::string::npos;
    });
}

void Session::KillServer()
{
    if (m_windowManager)
        m_windowManager->Kill();
    ::kill(m_server->Pid(), SIGKILL);
    m_server->Finish();
}

Program::Program(const Session& session, const std::filesystem::path& executable,
                 const std::filesystem::path& directory, Console console, std::vector<std::string> environment,
                 std::vector<std::string> unset)
    : Process(OptionsFor(session, executable, directory, console, std::move(environment), std::move(unset)))
{
}

ProcessOptions Program::OptionsFor(const Session& session, const std::filesystem::path& executable,
                                   const std::filesystem::path& directory, Console console,
                                   std::vector<std::string> environment, std::vector<std::string> unset)
{
    ProcessOptions options = session.Options({executable.string()});
    options.directory = directory;
    if (console == Console::Terminal) {
        options.input = ProcessOptions::Input::Terminal;
        options.output = ProcessOptions::Output::Terminal;
        options.errors = ProcessOptions::Errors::Terminal;
    }
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    options.unset.insert(options.unset.end(), unset.begin(), unset.end());
    return options;
}

}  // namespace testsupport
