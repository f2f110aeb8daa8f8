#include "app/AppIdentity.h"
#include "editor/UZudez.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(ApplicationIcon());
    TZAZIREZI editor;
    editor.show();
    return app.exec();
}
