// vorla2 for Windows: the main form and its button in the message loop, until the form is
// closed. A console program: the dialogue runs in the console Windows gives it.
#include "application/startup.h"
#include "application/win32/TApplication.h"
#include "application/win32/formdescription.h"
#include "touslesorganes/win32/TForm1.h"

int main()
{
    return application::RunWithStartupGuard([] {
        application::win32::TApplication Application;
        touslesorganes::win32::TForm1 Form1(application::win32::FormDescription::FromResource("TFORM1"));
        return Application.Run(Form1);
    });
}
