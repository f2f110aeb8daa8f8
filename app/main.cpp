#include "editor/UZudez.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TZAZIREZI editor;
    editor.show();
    return app.exec();
}
