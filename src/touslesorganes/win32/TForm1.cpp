#include "touslesorganes/win32/TForm1.h"

#include "touslesorganes/query.h"

namespace touslesorganes::win32 {

TForm1::TForm1(const application::win32::FormDescription& description) : TForm(description, "Form1")
{
    // OnClick = Button1Click, as the description names it.
    Button1 = AddButton(description, "Button1", "Button1Click", [this] { Button1Click(); });
}

void TForm1::Button1Click()
{
    QueryReference();
}

}  // namespace touslesorganes::win32
