#include "app/AppIdentity.h"
#include "editor/Dialogs.h"
#include "editor/UZudez.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Asks the editor's Yes/No questions with message boxes; the file dialogs
// and the error dialog are not wired up yet.
class TMessageBoxDialogs : public TDialogs {
public:
    bool AskYesNo(const QString& title, const QString& text) override
    {
        return QMessageBox::question(QApplication::activeWindow(), title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes)
            == QMessageBox::Yes;
    }
    std::optional<QString> RunOpenDialog() override { return std::nullopt; }
    std::optional<QString> RunSaveDialog(const QString&) override { return std::nullopt; }
    ErrorChoice ShowError(const QString&) override { return ErrorChoice::Ok; }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(ApplicationIcon());
    TMessageBoxDialogs dialogs;
    TZAZIREZI editor(dialogs);
    editor.show();
    return app.exec();
}
