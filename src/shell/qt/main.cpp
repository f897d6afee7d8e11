// vorla2: the main form and its button in the message loop, until the form is closed.
#include "application/qt/TApplication.h"
#include "application/startup.h"
#include "touslesorganes/qt/TForm1.h"

int main(int, char* argv[])
{
    return application::RunWithStartupGuard([&] {
        application::qt::TApplication Application(argv[0]);
        touslesorganes::qt::TForm1 Form1;
        return Application.Run(Form1);
    });
}
