// The checker in the page: a reference file the user opens is checked, as vorla2-verifier
// checks it, before vorla2 uses it.
#include "verifier/report.h"
#include "verifier/verifier.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

// Checks the file at `path`, reporting it under `name`. Returns the checker's exit status and
// gives the report in `*report`, which the caller frees.
extern "C" EMSCRIPTEN_KEEPALIVE int vorla2_CheckReference(const char* path, const char* name, char** report)
{
    const verifier::Report found = verifier::Verify(path);
    const std::string text = verifier::Format(name, found);
    *report = static_cast<char*>(std::malloc(text.size() + 1));
    if (*report != nullptr)
        std::memcpy(*report, text.c_str(), text.size() + 1);
    return verifier::ExitStatus(found);
}
