#include "editor/DumpBox.h"

#include <QGuiApplication>

#include <optional>
#include <utility>

namespace rm4 {

namespace {

// The clipboard's own data, which a paste hands on: asking it for its text
// or its formats would ask the clipboard's owner.
std::optional<QClipboard::Mode> ClipboardModeOf(const QMimeData* source)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        if (source != nullptr && source == clipboard->mimeData(mode))
            return mode;
    }
    return std::nullopt;
}

} // namespace

DumpBox::DumpBox(QWidget* parent, Reader reader)
    : QPlainTextEdit(parent)
    , reader_(std::move(reader))
{
}

bool DumpBox::canInsertFromMimeData(const QMimeData* source) const
{
    // A paste finds out when it runs: nothing asks the owner beforehand.
    if (ClipboardModeOf(source))
        return true;
    return QPlainTextEdit::canInsertFromMimeData(source);
}

void DumpBox::insertFromMimeData(const QMimeData* source)
{
    const std::optional<QClipboard::Mode> mode = ClipboardModeOf(source);
    if (!mode) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const ClipboardRead read = reader_(*mode);
    if (read.outcome == ClipboardRead::Outcome::Text)
        insertPlainText(read.text);
}

} // namespace rm4
