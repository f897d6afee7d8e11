// The whole reference query, as one click of the button runs it.
#pragma once

namespace touslesorganes {

// Opens "vorla.ref", reads it through once, then asks the questions and lists the matching
// entries, cycle after cycle. It never returns: only a failure ends it, and the failure
// passes on unchanged, once the reference file has been closed.
[[noreturn]] void QueryReference();

}  // namespace touslesorganes
