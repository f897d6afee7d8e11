#include "touslesorganes/web/TForm1.h"

#include "touslesorganes/query.h"

namespace touslesorganes::web {

TForm1::TForm1() : TForm("Form1"), Button1("Button1")
{
    Button1.OnClick = [this] { Button1Click(); };
}

void TForm1::Button1Click()
{
    touslesorganes::QueryReference();
}

}  // namespace touslesorganes::web
