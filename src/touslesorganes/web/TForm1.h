// The main form in a web page: one button, whose click runs the whole reference query.
#pragma once

#include "application/web/form.h"

namespace touslesorganes::web {

class TForm1 : public application::web::TForm {
public:
    // Bound to the page's panel Form1 and its button Button1, hidden until the application
    // shows the form.
    TForm1();

    application::web::TButton Button1;

    // The whole query. It never returns: the failure that ends it passes on unchanged, to the
    // message wrapper around the click.
    [[noreturn]] void Button1Click();
};

}  // namespace touslesorganes::web
