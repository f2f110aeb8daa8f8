// The editor window's Edit menu: Undo and Redo through the slot's history,
// the glyph clipboard in rm4font's glyph text, and the transforms of the
// grid. Every item but Copy is a grid edit like a dot click.
#include "editor/UZudez.h"

#include "tool/GlyphText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <optional>
#include <string>

namespace rm4 {

namespace {

// A block is a few hundred characters; a longer text on the clipboard is
// something else, and is not even converted.
constexpr qsizetype LongestBlock = qsizetype{64} * 1024;

// The glyph of the block on the clipboard, if it holds one.
std::optional<GlyphBytes> ClipboardBlock()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.size() > LongestBlock)
        return std::nullopt;
    return ReadGlyphBlock(text.toStdString());
}

QAction* NewEditAction(QMenu* menu, const char* name, const QString& text, const QList<QKeySequence>& keys = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setMenuRole(QAction::NoRole);
    action->setShortcuts(keys);
    return action;
}

} // namespace

void TZAZIREZI::createEditMenu(QMenuBar* bar)
{
    MEDIT = bar->addMenu(QStringLiteral("&Edit"));
    MEDIT->setObjectName(QStringLiteral("MEDIT"));

    // The platform's Undo keys, Ctrl+Z among them.
    QList<QKeySequence> undoKeys = QKeySequence::keyBindings(QKeySequence::Undo);
    if (!undoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Z)))
        undoKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MUNDO = NewEditAction(MEDIT, "MUNDO", QStringLiteral("&Undo"), undoKeys);
    MREDO = NewEditAction(MEDIT, "MREDO", QStringLiteral("&Redo"),
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    MEDIT->addSeparator();
    MCOPY = NewEditAction(MEDIT, "MCOPY", QStringLiteral("&Copy glyph"), {QKeySequence(Qt::CTRL | Qt::Key_C)});
    MPASTE = NewEditAction(MEDIT, "MPASTE", QStringLiteral("&Paste glyph"), {QKeySequence(Qt::CTRL | Qt::Key_V)});
    MEDIT->addSeparator();
    // Alt with the arrows: the dump box takes the arrows alone and with
    // Shift or Ctrl.
    MSHIFTL = NewEditAction(MEDIT, "MSHIFTL", QStringLiteral("Shift &left"), {QKeySequence(Qt::ALT | Qt::Key_Left)});
    MSHIFTR = NewEditAction(MEDIT, "MSHIFTR", QStringLiteral("Shift &right"), {QKeySequence(Qt::ALT | Qt::Key_Right)});
    MSHIFTU = NewEditAction(MEDIT, "MSHIFTU", QStringLiteral("Shift &up"), {QKeySequence(Qt::ALT | Qt::Key_Up)});
    MSHIFTD = NewEditAction(MEDIT, "MSHIFTD", QStringLiteral("Shift &down"), {QKeySequence(Qt::ALT | Qt::Key_Down)});
    MEDIT->addSeparator();
    MMIRRORH = NewEditAction(MEDIT, "MMIRRORH", QStringLiteral("&Mirror left to right"));
    MMIRRORV = NewEditAction(MEDIT, "MMIRRORV", QStringLiteral("Mirror &top to bottom"));
    MINVERT = NewEditAction(MEDIT, "MINVERT", QStringLiteral("&Invert"));

    const std::pair<QAction*, void (TZAZIREZI::*)()> handlers[] = {
        {MUNDO, &TZAZIREZI::MUNDOClick},       {MREDO, &TZAZIREZI::MREDOClick},
        {MCOPY, &TZAZIREZI::MCOPYClick},       {MPASTE, &TZAZIREZI::MPASTEClick},
        {MSHIFTL, &TZAZIREZI::MSHIFTLClick},   {MSHIFTR, &TZAZIREZI::MSHIFTRClick},
        {MSHIFTU, &TZAZIREZI::MSHIFTUClick},   {MSHIFTD, &TZAZIREZI::MSHIFTDClick},
        {MMIRRORH, &TZAZIREZI::MMIRRORHClick}, {MMIRRORV, &TZAZIREZI::MMIRRORVClick},
        {MINVERT, &TZAZIREZI::MINVERTClick},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler = handler] { guarded([&] { (this->*handler)(); }); });
    connect(MEDIT, &QMenu::aboutToShow, this, [this] {
        guarded([this] {
            updateTransformActions(true);
            updatePasteAction();
        });
    });
    connect(MEDIT, &QMenu::aboutToHide, this, [this] { updateTransformActions(false); });
}

void TZAZIREZI::updateEditActions()
{
    MUNDO->setEnabled(history_.canUndo());
    MREDO->setEnabled(history_.canRedo());
}

void TZAZIREZI::updateTransformActions(bool menuShown)
{
    const std::pair<QAction*, GridTransform> transforms[] = {
        {MSHIFTL, GridTransform::ShiftLeft},        {MSHIFTR, GridTransform::ShiftRight},
        {MSHIFTU, GridTransform::ShiftUp},          {MSHIFTD, GridTransform::ShiftDown},
        {MMIRRORH, GridTransform::MirrorLeftRight}, {MMIRRORV, GridTransform::MirrorTopBottom},
        {MINVERT, GridTransform::Invert},
    };
    // A transform that would leave every dot as it is cannot act. While the
    // menu is closed they stay available to their keys, which do nothing
    // then: greying them at every click would cost more than the click.
    for (const auto& [action, transform] : transforms)
        action->setEnabled(!menuShown || TransformChangesGrid(grid_, transform));
}

void TZAZIREZI::updatePasteAction()
{
    if (!followsClipboard_) {
        followsClipboard_ = true;
        // Whatever comes next may be a block: Paste finds out when it runs,
        // or when the menu opens.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { MPASTE->setEnabled(true); });
    }
    MPASTE->setEnabled(ClipboardBlock().has_value());
}

void TZAZIREZI::editGrid(const GlyphGrid& edited)
{
    history_.record(grid_);
    restoreGrid(edited);
}

void TZAZIREZI::restoreGrid(const GlyphGrid& restored)
{
    grid_ = restored;
    CharModified = true;
    CharWritten = false;
    CheckErrors(); // shows the grid and sets or empties the error line
    DispData(Addr);
    updateEditActions();
}

void TZAZIREZI::MUNDOClick()
{
    if (history_.canUndo())
        restoreGrid(history_.undo(grid_));
}

void TZAZIREZI::MREDOClick()
{
    if (history_.canRedo())
        restoreGrid(history_.redo(grid_));
}

void TZAZIREZI::MCOPYClick()
{
    const std::string block = WriteGlyphBlock(Addr, EncodeGlyph(OnDots(grid_)));
    QGuiApplication::clipboard()->setText(QString::fromStdString(block));
    MPASTE->setEnabled(true);
}

void TZAZIREZI::MPASTEClick()
{
    const std::optional<GlyphBytes> block = ClipboardBlock();
    if (!block) {
        updatePasteAction();
        return;
    }
    // The mark comes from row 8's mark symbol; bits of disabled dots are
    // never decoded.
    editGrid(GlyphGrid(DecodeGlyph(*block)));
}

void TZAZIREZI::transformGrid(GridTransform transform)
{
    if (TransformChangesGrid(grid_, transform))
        editGrid(TransformGrid(grid_, transform));
}

void TZAZIREZI::MSHIFTLClick() { transformGrid(GridTransform::ShiftLeft); }

void TZAZIREZI::MSHIFTRClick() { transformGrid(GridTransform::ShiftRight); }

void TZAZIREZI::MSHIFTUClick() { transformGrid(GridTransform::ShiftUp); }

void TZAZIREZI::MSHIFTDClick() { transformGrid(GridTransform::ShiftDown); }

void TZAZIREZI::MMIRRORHClick() { transformGrid(GridTransform::MirrorLeftRight); }

void TZAZIREZI::MMIRRORVClick() { transformGrid(GridTransform::MirrorTopBottom); }

void TZAZIREZI::MINVERTClick() { transformGrid(GridTransform::Invert); }

bool TZAZIREZI::dumpKeyEvent(QEvent* event)
{
    // With text selected, the keys of Copy are the box's own, as in any
    // text box: the shortcut of Copy glyph gives way.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Copy) || !Memo1->textCursor().hasSelection())
        return false;
    event->accept();
    return true;
}

} // namespace rm4
