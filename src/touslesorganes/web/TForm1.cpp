#include "touslesorganes/web/TForm1.h"

#include "touslesorganes/requete.h"

namespace touslesorganes {

TForm1::TForm1() : TForm("Form1"), Button1("Button1")
{
    Button1.OnClick = [this] { Button1Click(); };
}

void TForm1::Button1Click()
{
    QueryReference();
}

}  // namespace touslesorganes
