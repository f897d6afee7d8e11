// vorla2-measure: runs one command with its standard input and output redirected to files and
// prints what it cost, on one line:
//   wall_s user_s sys_s maxrss_kib syscr syscw exit_status
// The read and write calls come from /proc/PID/io, read while the finished process is still a
// zombie (waitid with WNOWAIT), so nothing is traced and the timing is undisturbed.
//
// usage: vorla2-measure [-C DIR] [-i INPUT] [-o OUTPUT] -- COMMAND [ARG...]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "vorla2-measure: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9; }
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// syscr and syscw of a process that has ended but not been reaped.
bool ReadCalls(pid_t pid, long long& reads, long long& writes)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    reads = writes = -1;
    while (io >> key >> value) {
        if (key == "syscr:")
            reads = value;
        else if (key == "syscw:")
            writes = value;
    }
    return reads >= 0 && writes >= 0;
}

void Redirect(const char* path, int fd, int flags)
{
    const int opened = ::open(path, flags, 0644);
    if (opened < 0 || ::dup2(opened, fd) < 0)
        Fail(path);
    ::close(opened);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* directory = nullptr;
    const char* input = nullptr;
    const char* output = nullptr;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; first += 2) {
        if (first + 1 >= argc)
            break;
        if (std::strcmp(argv[first], "-C") == 0)
            directory = argv[first + 1];
        else if (std::strcmp(argv[first], "-i") == 0)
            input = argv[first + 1];
        else if (std::strcmp(argv[first], "-o") == 0)
            output = argv[first + 1];
    }
    if (first + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [-C DIR] [-i INPUT] [-o OUTPUT] -- COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    char** command = argv + first + 1;

    timespec start {}, end {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = ::fork();
    if (pid < 0)
        Fail("fork");
    if (pid == 0) {
        if (directory && ::chdir(directory) != 0)
            Fail(directory);
        if (input)
            Redirect(input, STDIN_FILENO, O_RDONLY);
        if (output)
            Redirect(output, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
        ::execvp(command[0], command);
        Fail(command[0]);
    }

    siginfo_t info {};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR)
            Fail("waitid");
    }
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    long long reads = -1, writes = -1;
    ReadCalls(pid, reads, writes);

    int status = 0;
    rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        Fail("wait4");
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %.6f %.6f %ld %lld %lld %d\n", Seconds(end) - Seconds(start), Seconds(usage.ru_utime),
                Seconds(usage.ru_stime), usage.ru_maxrss, reads, writes, exitStatus);
    return 0;
}
