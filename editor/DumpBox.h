// The hex dump box: an editable text box whose text is never read back. Its
// keys act on its own text while it has the focus, as in any text box; its
// pastes take the clipboard's text through a ClipboardText, so that a paste
// into it is bounded and waits no longer than the Edit menu's does.
#pragma once

#include "editor/ClipboardText.h"

#include <QPlainTextEdit>

#include <functional>

namespace rm4 {

class DumpBox : public QPlainTextEdit {
    Q_OBJECT
public:
    using Reader = std::function<ClipboardRead(QClipboard::Mode)>;

    DumpBox(QWidget* parent, Reader reader);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    Reader reader_;
};

} // namespace rm4
