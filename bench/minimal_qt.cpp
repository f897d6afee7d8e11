// The yardsticks of the start-up benchmark: what Qt Widgets costs for one empty window, and,
// with --button, for the same window holding one labelled push button, as Form1 does. The
// label is the first text shown, which makes Qt load its font database before the window
// can be mapped.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    const bool withButton = argc > 1 && std::strcmp(argv[1], "--button") == 0;
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Form1");
    if (withButton)
        (new QPushButton("Button1", &window))->setGeometry(216, 168, 105, 73);
    window.show();
    return application.exec();
}
