// The main form on Win32: one button, whose click runs the whole reference query. The window
// machinery makes both from the form description TFORM1 (TForm1.desc, stored by TForm1.rc).
#pragma once

#include "application/win32/form.h"
#include "application/win32/formdescription.h"

#include <windows.h>

namespace touslesorganes::win32 {

class TForm1 : public application::win32::TForm {
public:
    // Creates the window and its button, both hidden until the application shows the form.
    explicit TForm1(const application::win32::FormDescription& description);

    HWND Button1 = nullptr;

    // The whole query. It never returns: the failure that ends it passes on unchanged, to the
    // message wrapper around the click.
    [[noreturn]] void Button1Click();
};

}  // namespace touslesorganes::win32
