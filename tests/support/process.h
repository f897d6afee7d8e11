// Test support: runs a program as a real process with chosen standard files, feeds its
// input, collects its output, and kills it if it outlives a deadline.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessOptions {
    enum class Input { Pipe, Null, Closed, Terminal };
    enum class Output { Pipe, Closed, DevFull, PipeClosedEarly, Terminal };

    std::vector<std::string> command;
    std::filesystem::path directory = ".";
    Input input = Input::Pipe;
    Output output = Output::Pipe;  // Terminal needs Input::Terminal too
    std::string inputBytes;         // written to the pipe or typed on the terminal
    double timeoutSeconds = 20;
    std::vector<std::string> environment;  // NAME=VALUE added to ours
};

struct ProcessResult {
    int exitCode = -1;     // when it exited
    int signal = 0;        // when a signal ended it
    bool timedOut = false;
    std::string output;    // standard output, or what the terminal showed
    std::string errors;    // standard error
};

ProcessResult RunProcess(const ProcessOptions& options);

}  // namespace testsupport
