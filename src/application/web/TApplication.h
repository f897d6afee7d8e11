// The application object of the web port: the title computed from the program file (the
// WebAssembly module, by its address), the form shown in the page, and the exception handler
// that shows a failure in the page's error box. The browser runs the message loop.
#pragma once

#include "application/applicationbase.h"

#include <string>

namespace application::web {

class TForm;

// The title rule's lower-casing on this port: the name as UTF-8, lower-cased as the browser
// does it for French, accented capitals included.
std::string LowerCaseAfterFirst(std::string name);

class TApplication : public ApplicationBase {
public:
    TApplication();

    // Shows the main form, Button1 with the focus, and returns at once: from here on the
    // browser's event loop delivers the clicks. Returns 0.
    int Run(TForm& mainForm);

    // Shows a failure's message in the page's error box, an alert dialog that holds the focus
    // until OK, and returns when the user has dismissed it.
    void ShowException(const std::string& message) override;
};

}  // namespace application::web
