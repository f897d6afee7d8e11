// What the tests of vorla2-table share: the header row, and the tool run as a process.
#pragma once

#include "support/process.h"
#include "support/scratch.h"
#include "touslesorganes/entryformat.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tabletest {

using testsupport::FilesIn;

// The header row: the thirteen field names of the entry format, in their order.
inline const std::string kHeader = [] {
    std::string header;
    for (const touslesorganes::Field* field : touslesorganes::kFields)
        header += (header.empty() ? "" : ",") + std::string(field->name);
    return header;
}();

inline testsupport::ProcessResult RunProgram(const std::vector<std::string>& command, const std::filesystem::path& directory,
                                             const std::string& input = {})
{
    testsupport::ProcessOptions options;
    options.command = command;
    options.directory = directory;
    options.input = input.empty() ? testsupport::ProcessOptions::Input::Null : testsupport::ProcessOptions::Input::Pipe;
    options.inputBytes = input;
    return testsupport::RunProcess(options);
}

inline testsupport::ProcessResult Table(const std::filesystem::path& directory, std::vector<std::string> arguments,
                                        const std::string& input = {})
{
    arguments.insert(arguments.begin(), VORLA2_TABLE);
    return RunProgram(arguments, directory, input);
}

}  // namespace tabletest
