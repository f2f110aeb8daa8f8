// Start-up: the application object, the editor window as the main window,
// the About and Manual windows created hidden, then the event loop. The
// program ends through File, Exit or the editor window's closing (status 0),
// or through Abort in the error dialog.
#include "app/AppIdentity.h"
#include "editor/QtDialogs.h"
#include "editor/RmApplication.h"
#include "editor/UZudez.h"
#include "help/UAbout.h"
#include "help/uman.h"
#include "image/ImageFile.h"

int main(int argc, char* argv[])
{
    using namespace rm4;

    InstallSaveCleanup();
    // Created before the application object so that it outlives it: the
    // application reports failures through it to the very end.
    QtDialogs dialogs;
    RmApplication app(argc, argv);
    RmApplication::setApplicationName(QStringLiteral("RM4FontZudez"));
    RmApplication::setDesktopFileName(AppDesktopFileName());
    RmApplication::setWindowIcon(ApplicationIcon());
    // Closing the last visible window must not end the program by itself:
    // the editor window's closing asks its questions first.
    RmApplication::setQuitOnLastWindowClosed(false);
    app.setDialogs(&dialogs);

    TZAZIREZI editor(dialogs);
    dialogs.setWindow(&editor);
    TForm1 about;
    TForm2 manual;
    editor.setHelpWindows(&about, &manual);
    editor.show();
    return RmApplication::exec();
}
