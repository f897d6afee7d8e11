// vorla2-mapwatch: starts a program and prints, on one line, the seconds from its exec to
// the first top-level window it maps, and its peak memory until then:
//   map_s maxrss_kib
// The program is killed once its window is mapped. The display is $DISPLAY; with no window
// manager (Xvfb alone) a top-level window is mapped as soon as the program shows it.
//
// usage: vorla2-mapwatch [-C DIR] [-t TIMEOUT_S] -- COMMAND [ARG...]
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double Now()
{
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* directory = nullptr;
    double timeout = 20;
    int first = 1;
    for (; first + 1 < argc && std::strcmp(argv[first], "--") != 0; first += 2) {
        if (std::strcmp(argv[first], "-C") == 0)
            directory = argv[first + 1];
        else if (std::strcmp(argv[first], "-t") == 0)
            timeout = std::atof(argv[first + 1]);
    }
    if (first + 1 >= argc || std::strcmp(argv[first], "--") != 0) {
        std::fprintf(stderr, "usage: %s [-C DIR] [-t TIMEOUT_S] -- COMMAND [ARG...]\n", argv[0]);
        return 2;
    }

    // A busy server can refuse a connection now and then; try again for a moment.
    xcb_connection_t* connection = nullptr;
    int connectionError = 0;
    for (const double deadline = Now() + 2; ;) {
        connection = xcb_connect(nullptr, nullptr);
        connectionError = xcb_connection_has_error(connection);
        if (connectionError == 0 || Now() > deadline)
            break;
        xcb_disconnect(connection);
        ::poll(nullptr, 0, 20);
    }
    if (connectionError != 0) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "vorla2-mapwatch: cannot open the display %s (xcb error %d)\n", display ? display : "(unset)",
                     connectionError);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the selection is in force before the program starts.
    if (xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "vorla2-mapwatch: cannot watch the root window (%d)\n", error->error_code);
        return 2;
    }

    const double start = Now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        ::close(xcb_get_file_descriptor(connection));
        if (directory && ::chdir(directory) != 0)
            _exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(argv[first + 1], argv + first + 1);
        _exit(127);
    }

    double mapped = -1;
    pollfd entry {xcb_get_file_descriptor(connection), POLLIN, 0};
    while (mapped < 0 && Now() - start < timeout) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect && mapped < 0)
                    mapped = Now() - start;
            }
            std::free(event);
        }
        if (mapped >= 0)
            break;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG | WNOWAIT) == pid)
            break;  // ended without a window
        ::poll(&entry, 1, 50);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    xcb_disconnect(connection);
    if (mapped < 0) {
        std::fprintf(stderr, "vorla2-mapwatch: no window was mapped\n");
        return 1;
    }
    std::printf("%.6f %ld\n", mapped, usage.ru_maxrss);
    return 0;
}
