// Qt's own fatal messages during start-up: a platform that cannot be loaded, say. Qt would
// abort; until the message loop runs, such a message is a start-up failure instead, reported
// as any other and ended with exit code 1.
#pragma once

namespace application {

void InstallStartupMessageFallback();
void EndOfStartup();

}  // namespace application
