// Qt's own messages. The console belongs to the dialogue: Qt's non-fatal messages (its
// warnings about a runtime directory, the display, fonts) are never written there. A fatal
// one during start-up (a platform that cannot be loaded, say), on which Qt would abort, is a
// start-up failure instead, reported as any other and ended with exit code 1.
#pragma once

namespace application::qt {

void InstallQtMessageHandler();
// From here on a fatal message is Qt's own again: shown as Qt shows it, then Qt aborts.
void EndOfStartup();

}  // namespace application::qt
