// The start-up phase and its failure. A failure outside the message loop is reported on
// standard output, in two lines, and the program ends with exit code 1.
#pragma once

#include "application/raisesite.h"

#include <functional>
#include <string>

namespace application {

// "Exception <class> dans le module <module> à <offset>." LF, the message with its period, CR LF.
std::string StartupReport(const std::string& className, const RaiseSite& site, const std::string& message);

// Writes the report through standard output's text file, so that the exit sequence writes it
// out; a failure to write it is not reported.
void WriteStartupReport(const std::string& className, const RaiseSite& site, const std::string& message);

// Writes the report of the failure being handled, at the site of the last throw; call it only
// inside a catch block. Returns the exit code, 1.
int ReportStartupFailure() noexcept;

// The program's life around `program`, which makes the application object and the main form
// and runs the message loop: first the standard files are bound, a Windows console set to
// UTF-8 until exit, and raise sites recorded;
// a failure that escapes `program` is reported; last the exit sequence closes the standard
// files. Returns the exit code.
int RunWithStartupGuard(const std::function<int()>& program);

}  // namespace application
