// The query driver: one query in the current directory, as one click of the button would run it.
// A failure is reported on standard error as "<class> <code> <message>", then the exit
// sequence writes out standard output and the driver exits with status 3.
#include "platform/ioerror.h"
#include "platform/stdtext.h"
#include "touslesorganes/query.h"

#include <cstdio>

int main()
{
    platform::StartProgram();
    try {
        touslesorganes::QueryReference();
    } catch (...) {
        const platform::FailureReport failure = platform::DescribeCurrentFailure();
        std::fprintf(stderr, "%s %d %s\n", failure.className.c_str(), failure.code, failure.message.c_str());
    }
    platform::CloseStandardFiles();
    return 3;
}
