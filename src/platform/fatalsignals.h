// What must be undone when a signal ends the process (POSIX): the terminal's settings given
// back, a half-written file removed. One handler for every such signal runs all the clean-ups
// registered, whichever came first, then lets the signal end the process by its default action,
// as if no handler had been there.
#pragma once

namespace platform {

// Async-signal-safe, and harmless when there is nothing to undo: it may run more than once.
using FatalSignalCleanUp = void (*)();

// Runs `cleanUp` when SIGINT, SIGQUIT, SIGHUP, SIGTERM or SIGXFSZ ends the process. A signal that
// is not at its default action at the first registration (ignored since start-up, as by nohup,
// or a size limit made a write error) is left as it is. A few clean-ups at most: one per kind of
// thing to undo; registering one again changes nothing.
void RunAtFatalSignal(FatalSignalCleanUp cleanUp);

// A size limit (ulimit -f) becomes a failed write (EFBIG) that the writer reports, or works
// around, instead of the end of the process: SIGXFSZ is ignored from then on.
void MakeSizeLimitAWriteError();

}  // namespace platform
