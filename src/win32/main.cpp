// vorla2 for Windows: the main form and its button in the message loop, until the form is
// closed. A console program: the dialogue runs in the console Windows gives it.
#include "platform/stdtext.h"
#include "win32/TForm1.h"
#include "win32/application.h"
#include "win32/formdescription.h"
#include "win32/startupreport.h"

int main()
{
    platform::BindStandardFiles();
    int exitCode = 0;
    try {
        const win32::Application application;
        win32::TForm1 Form1(win32::FormDescription::FromResource("TFORM1"), application);
        exitCode = win32::Run(Form1);
    } catch (...) {
        exitCode = win32::ReportStartupFailure();
    }
    platform::CloseStandardFiles();
    return exitCode;
}
