// The yardsticks for the editor's start-up: an empty main window, and with
// --text one that also has a menu bar and a label, which is the least any
// window with text pays (the font system and the style's menu icons).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <cstring>

int main(int argc, char* argv[])
{
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    if (withText) {
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.setCentralWidget(new QLabel(QStringLiteral("Address: $00")));
    }
    window.show();
    return app.exec();
}
