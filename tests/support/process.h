// Test support: real processes with chosen standard files. A test either runs one to its end
// (RunProcess) or talks to it step by step (Process). Every wait has a deadline, and a process
// still running when its owner goes is ended by its id.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Clock = std::chrono::steady_clock;
inline constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(20);

// Polls `done` every few milliseconds until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline);

struct ProcessOptions {
    enum class Input { Pipe, Null, Closed, Terminal };
    enum class Output { Pipe, Null, Closed, DevFull, PipeClosedEarly, Terminal };
    enum class Errors { Pipe, Inherited, Terminal };  // Terminal needs Input::Terminal too

    std::vector<std::string> command;  // the first word is looked up in PATH
    std::filesystem::path directory = ".";
    Input input = Input::Pipe;
    Output output = Output::Pipe;  // Terminal needs Input::Terminal too
    Errors errors = Errors::Pipe;
    std::vector<std::string> environment;  // NAME=VALUE, added to ours or in place of ours
    std::vector<std::string> unset;        // names taken out of ours
    int descriptor3 = -1;                  // handed on to the process as its descriptor 3
    // Input::Terminal only: a terminal without ICRNL (stty -icrnl), on which Enter stays CR.
    bool terminalWithoutIcrnl = false;
    // RunProcess only: what is written to the pipe or typed on the terminal, and how long the
    // process may run before it is killed.
    std::string inputBytes;
    std::chrono::milliseconds deadline = kDeadline;
};

struct ProcessResult {
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
    bool timedOut = false;
    std::string output;  // standard output, or what the terminal showed
    std::string errors;  // standard error
    long peakMemoryKilobytes = 0;  // the process's own high-water mark
};

class Process {
public:
    explicit Process(const ProcessOptions& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return m_pid; }

    // Queues bytes for its input; they are written while the test waits for anything else.
    void Send(std::string_view bytes);
    // Writes bytes to its input and waits until they are taken; fails when it cannot.
    void Write(std::string_view bytes);
    // The end of its input pipe (a terminal stays open: closing it would hang the process up).
    void CloseInput();
    // Closes our end of its output: its next write meets a reader that has gone.
    void StopReadingOutput();

    // Everything read so far, from the start.
    const std::string& Output() const { return m_output; }
    const std::string& Errors() const { return m_errors; }
    // Reads until the output holds `text`, or ends with `ending`; false when the output ends
    // or the deadline passes first.
    bool WaitForOutput(std::string_view text, std::chrono::milliseconds deadline = kDeadline);
    bool WaitForOutputEnding(std::string_view ending, std::chrono::milliseconds deadline = kDeadline);

    // Input::Terminal only: whether the terminal turns Enter's CR into LF (ICRNL) now; it
    // outlives the process, so it tells what the process left behind.
    bool TerminalHasIcrnl() const;

    bool Running();
    // Writes what was sent, closes its input pipe, collects its output until it exits, and
    // kills it at the deadline.
    ProcessResult Finish(std::chrono::milliseconds deadline = kDeadline);
    // Asks it to end (SIGTERM), and kills it when it does not within a few seconds.
    void Kill();

private:
    // Waits at most until `until` for room on the input (while bytes are queued), output, or
    // the end of the process, and handles what is ready. True when any bytes moved.
    bool Pump(Clock::time_point until);
    bool ReadFrom(int& fd);
    void WriteQueued();
    void Reap(bool wait);

    pid_t m_pid = -1;
    int m_exitHandle = -1;  // readable once the process has ended
    bool m_ended = false;
    int m_status = 0;
    rusage m_usage{};
    int m_input = -1;
    int m_outputEnd = -1;  // the same descriptor as m_input on a terminal
    int m_errorsEnd = -1;
    bool m_terminal = false;
    std::string m_queued;
    std::size_t m_written = 0;
    std::string m_output;
    std::string m_errors;
};

// Starts the process, types or writes options.inputBytes, and collects everything until it ends.
ProcessResult RunProcess(const ProcessOptions& options);

}  // namespace testsupport
