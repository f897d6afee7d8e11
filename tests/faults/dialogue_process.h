// The driver as a real process that a test talks to step by step: answers written when the
// test chooses, output read as it comes, so that the test can act between two cycles.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace faults {

struct Ending {
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
    std::string output;  // everything standard output received, from the start
    std::string errors;
    long peakMemoryKilobytes = 0;  // the child's own high-water mark
};

class DialogueProcess {
public:
    // Starts `command` in `directory` with its three standard files on pipes.
    DialogueProcess(const std::vector<std::string>& command, const std::filesystem::path& directory);
    ~DialogueProcess();
    DialogueProcess(const DialogueProcess&) = delete;
    DialogueProcess& operator=(const DialogueProcess&) = delete;

    void Write(std::string_view bytes);
    // Reads standard output until it holds `text` (counting from the start). False when the
    // output ends or the deadline passes first.
    bool WaitForOutput(std::string_view text, std::chrono::seconds deadline = std::chrono::seconds(20));
    const std::string& OutputSoFar() const { return m_output; }
    pid_t Pid() const { return m_pid; }
    // Closes our end of standard output: the process's next write meets a reader that has gone.
    void StopReadingOutput();
    void CloseInput();
    // Closes the input, reads what remains and waits for the end (killing it at the deadline).
    Ending Finish(std::chrono::seconds deadline = std::chrono::seconds(60));

private:
    // Reads what is ready on the output and error pipes, waiting at most until `until`.
    bool Pump(std::chrono::steady_clock::time_point until);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_outputPipe = -1;
    int m_errorsPipe = -1;
    std::string m_output;
    std::string m_errorText;
};

}  // namespace faults
