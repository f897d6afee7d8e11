// The checker's report: the findings as editors read them, then the summary.
#pragma once

#include "verifier/verifier.h"

#include <string>

namespace verifier {

// 0 when there is nothing to say, 1 for warnings only, 2 for errors or a file that cannot be read.
int ExitStatus(const Report& report);

// The findings as "NAME:LINE: niveau : message" lines, then the summary.
std::string Format(const std::string& name, const Report& report);

}  // namespace verifier
