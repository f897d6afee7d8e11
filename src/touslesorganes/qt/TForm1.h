// The main form on Qt: one button, whose click runs the whole reference query.
#pragma once

#include <QWidget>

class QPushButton;

namespace touslesorganes::qt {

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Built from Ui::TFORM1 (Form1.ui, made from the form description TForm1.desc), hidden
    // until the application shows it.
    explicit TForm1(QWidget* parent = nullptr);

    QPushButton* Button1;

    // The whole query. It never returns: the failure that ends it passes on unchanged, to the
    // message wrapper around the click.
    [[noreturn]] void Button1Click();
};

}  // namespace touslesorganes::qt
