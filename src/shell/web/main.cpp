// vorla2 in a web page: the main form and its button; the browser's event loop delivers the
// clicks once main has shown the form.
#include "application/startup.h"
#include "application/web/TApplication.h"
#include "touslesorganes/web/TForm1.h"

int main()
{
    return application::RunWithStartupGuard([] {
        // They outlive main: the page goes on after it returns.
        static application::web::TApplication Application;
        static touslesorganes::web::TForm1 Form1;
        return Application.Run(Form1);
    });
}
