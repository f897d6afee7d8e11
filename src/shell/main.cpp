// vorla2: the main form and its button in the message loop, until the form is closed.
#include "platform/stdtext.h"
#include "shell/TApplication.h"
#include "shell/startupreport.h"
#include "touslesorganes/TForm1.h"

int main(int, char* argv[])
{
    platform::BindStandardFiles();
    shell::InstallStartupMessageFallback();
    int exitCode = 0;
    try {
        shell::TApplication application(argv[0]);
        touslesorganes::TForm1 Form1;
        exitCode = application.Run(Form1);
    } catch (...) {
        exitCode = shell::ReportStartupFailure();
    }
    platform::CloseStandardFiles();
    return exitCode;
}
