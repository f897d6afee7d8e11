#include "touslesorganes/qt/TForm1.h"

#include "application/qt/messagewrapper.h"
#include "touslesorganes/query.h"
#include "ui_Form1.h"

#include <QPushButton>

namespace touslesorganes::qt {

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    Ui::TFORM1 description;
    description.setupUi(this);
    Button1 = description.Button1;

    // The described height of the characters, in pixels: the description's font format only
    // knows points.
    QFont described = font();
    described.setPixelSize(property("fontPixelSize").toInt());
    setFont(described);

    // OnClick = Button1Click. Bound here rather than in the description: a failure of the
    // click must be caught before it reaches Qt's signal dispatch, which cannot unwind it.
    connect(Button1, &QPushButton::clicked, this, application::qt::Wrapped([this] { Button1Click(); }));
}

void TForm1::Button1Click()
{
    QueryReference();
}

}  // namespace touslesorganes::qt
