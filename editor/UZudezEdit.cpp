// The editor window's Edit menu: one row per command, from which the menu,
// the keys and the greying are made. Undo and Redo walk the slot's history,
// Copy and Paste speak rm4font's glyph text on the clipboard, and the
// transforms act on the grid. Every item but Copy is a grid edit like a dot
// click.
#include "editor/UZudez.h"

#include "tool/GlyphText.h"
#include "ui/CommandKeys.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include <optional>
#include <string>

namespace rm4 {

// When an item is greyed.
enum class EditGreying {
    Never,
    // After every change of the grid or its history: Undo and Redo.
    AfterEachEdit,
    // While the menu is shown, when the item would change nothing; with the
    // menu closed it stays available to its keys, and does nothing then.
    // Finding out at every click would cost more than the click.
    WhileMenuShown,
    // When the item ran and the clipboard held nothing it can take;
    // available again as soon as the clipboard changes. Opening the menu
    // reads nothing from the clipboard, whose owner may be slow to answer.
    FollowingClipboard,
};

struct TZAZIREZI::EditCommand {
    const char* name; // the item's objectName
    const char* text; // before translation; without its '&' it names the item's step
    bool separatorBefore = false;
    QList<QKeySequence> keys = {}; // the documented keys
    QKeySequence::StandardKey platformKeys = QKeySequence::UnknownKey; // the platform's, after them
    EditGreying greying = EditGreying::Never;
    // An item that makes a step of the history: the grid after it, or
    // nothing when it cannot act.
    std::optional<GlyphGrid> (*step)(TZAZIREZI& window, const GlyphGrid& grid) = nullptr;
    // Any other item: what it does, and whether it can.
    void (TZAZIREZI::*act)() = nullptr;
    bool (TZAZIREZI::*canAct)() const = nullptr;
    // Undo and Redo name the step they would take back or do again: the
    // step's name, and the text that holds it.
    const char* (TZAZIREZI::*stepName)() const = nullptr;
    const char* namedText = nullptr;
};

namespace {

// A transform acts only where it changes the grid.
template <GridTransform Transform>
std::optional<GlyphGrid> Transformed(TZAZIREZI&, const GlyphGrid& grid)
{
    if (!TransformChangesGrid(grid, Transform))
        return std::nullopt;
    return TransformGrid(grid, Transform);
}

} // namespace

std::optional<GlyphGrid> TZAZIREZI::clipboardGlyph()
{
    const ClipboardRead read = readClipboard(QClipboard::Clipboard);
    if (read.outcome != ClipboardRead::Outcome::Text)
        return std::nullopt;
    // The mark comes from row 8's mark symbol; bits of disabled dots are
    // never decoded.
    const std::optional<GlyphBytes> block = ReadGlyphBlock(read.text.toStdString());
    if (!block)
        return std::nullopt;
    return GlyphGrid(DecodeGlyph(*block));
}

ClipboardRead TZAZIREZI::readClipboard(QClipboard::Mode mode)
{
    if (clipboard_ == nullptr)
        clipboard_ = SystemClipboardText();
    return clipboard_->read(mode);
}

void TZAZIREZI::setClipboardText(std::unique_ptr<ClipboardText> clipboard) { clipboard_ = std::move(clipboard); }

std::span<const TZAZIREZI::EditCommand> TZAZIREZI::editCommands()
{
    using enum EditGreying;
    using enum GridTransform;
    // Alt with the arrows for the shifts: the dump box takes the arrows
    // alone and with Shift or Ctrl.
    static const EditCommand Commands[] = {
        {.name = "MUNDO",
         .text = QT_TR_NOOP("&Undo"),
         .keys = {Qt::CTRL | Qt::Key_Z},
         .platformKeys = QKeySequence::Undo,
         .greying = AfterEachEdit,
         .act = &TZAZIREZI::undoStep,
         .canAct = &TZAZIREZI::canUndo,
         .stepName = &TZAZIREZI::undoName,
         .namedText = QT_TR_NOOP("&Undo %1")},
        {.name = "MREDO",
         .text = QT_TR_NOOP("&Redo"),
         .keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
         .platformKeys = QKeySequence::Redo,
         .greying = AfterEachEdit,
         .act = &TZAZIREZI::redoStep,
         .canAct = &TZAZIREZI::canRedo,
         .stepName = &TZAZIREZI::redoName,
         .namedText = QT_TR_NOOP("&Redo %1")},
        {.name = "MCOPY",
         .text = QT_TR_NOOP("&Copy glyph"),
         .separatorBefore = true,
         .keys = {Qt::CTRL | Qt::Key_C},
         .platformKeys = QKeySequence::Copy,
         .act = &TZAZIREZI::copyGlyph},
        {.name = "MPASTE",
         .text = QT_TR_NOOP("&Paste glyph"),
         .keys = {Qt::CTRL | Qt::Key_V},
         .platformKeys = QKeySequence::Paste,
         .greying = FollowingClipboard,
         .step = [](TZAZIREZI& window, const GlyphGrid&) { return window.clipboardGlyph(); }},
        {.name = "MSHIFTL",
         .text = QT_TR_NOOP("Shift &left"),
         .separatorBefore = true,
         .keys = {Qt::ALT | Qt::Key_Left},
         .greying = WhileMenuShown,
         .step = Transformed<ShiftLeft>},
        {.name = "MSHIFTR",
         .text = QT_TR_NOOP("Shift &right"),
         .keys = {Qt::ALT | Qt::Key_Right},
         .greying = WhileMenuShown,
         .step = Transformed<ShiftRight>},
        {.name = "MSHIFTU",
         .text = QT_TR_NOOP("Shift &up"),
         .keys = {Qt::ALT | Qt::Key_Up},
         .greying = WhileMenuShown,
         .step = Transformed<ShiftUp>},
        {.name = "MSHIFTD",
         .text = QT_TR_NOOP("Shift &down"),
         .keys = {Qt::ALT | Qt::Key_Down},
         .greying = WhileMenuShown,
         .step = Transformed<ShiftDown>},
        {.name = "MMIRRORH",
         .text = QT_TR_NOOP("&Mirror left to right"),
         .separatorBefore = true,
         .greying = WhileMenuShown,
         .step = Transformed<MirrorLeftRight>},
        {.name = "MMIRRORV",
         .text = QT_TR_NOOP("Mirror &top to bottom"),
         .greying = WhileMenuShown,
         .step = Transformed<MirrorTopBottom>},
        {.name = "MINVERT", .text = QT_TR_NOOP("&Invert"), .greying = WhileMenuShown, .step = Transformed<Invert>},
    };
    return Commands;
}

void TZAZIREZI::createEditMenu(QMenuBar* bar)
{
    MEDIT = bar->addMenu(tr("&Edit"));
    MEDIT->setObjectName(QStringLiteral("MEDIT"));
    for (const EditCommand& command : editCommands()) {
        if (command.separatorBefore)
            MEDIT->addSeparator();
        QAction* item = MEDIT->addAction(tr(command.text));
        item->setObjectName(QString::fromLatin1(command.name));
        item->setMenuRole(QAction::NoRole);
        item->setShortcuts(CommandKeys(command.keys, command.platformKeys));
        connect(item, &QAction::triggered, this,
                [this, &command, item] { guarded([&] { runEditCommand(command, item); }); });
        editItems_.push_back({&command, item});
    }
    connect(MEDIT, &QMenu::aboutToShow, this, [this] { guarded([this] { updateMenuGreying(true); }); });
    connect(MEDIT, &QMenu::aboutToHide, this, [this] { updateMenuGreying(false); });
}

bool TZAZIREZI::canRun(const EditCommand& command)
{
    // Never asked of Paste, which would read the clipboard.
    if (command.step != nullptr)
        return command.step(*this, grid_).has_value();
    return command.canAct == nullptr || (this->*command.canAct)();
}

void TZAZIREZI::runEditCommand(const EditCommand& command, QAction* item)
{
    if (command.step == nullptr) {
        if (canRun(command))
            (this->*command.act)();
        return;
    }
    if (const std::optional<GlyphGrid> edited = command.step(*this, grid_))
        editGrid(*edited, command.text);
    else if (command.greying == EditGreying::FollowingClipboard)
        greyUntilClipboardChanges(item);
}

void TZAZIREZI::updateEditActions()
{
    for (EditItem& item : editItems_) {
        const EditCommand& command = *item.command;
        if (command.greying != EditGreying::AfterEachEdit)
            continue;
        item.action->setEnabled(canRun(command));
        // The text is made again only when the step it names changes.
        const char* name = command.stepName != nullptr ? (this->*command.stepName)() : nullptr;
        if (name == item.shownName)
            continue;
        item.shownName = name;
        if (name == nullptr) {
            item.action->setText(tr(command.text));
            continue;
        }
        QString step = tr(name);
        step.remove(u'&'); // a menu item's mnemonic
        item.action->setText(tr(command.namedText).arg(step));
    }
}

void TZAZIREZI::updateMenuGreying(bool menuShown)
{
    for (const EditItem& item : editItems_) {
        switch (item.command->greying) {
        case EditGreying::WhileMenuShown: item.action->setEnabled(!menuShown || canRun(*item.command)); break;
        case EditGreying::FollowingClipboard:
        case EditGreying::Never:
        case EditGreying::AfterEachEdit: break;
        }
    }
}

void TZAZIREZI::greyUntilClipboardChanges(QAction* item)
{
    item->setEnabled(false);
    if (!std::exchange(followsClipboard_, true)) {
        // Whatever comes next may be a block: the item finds out when it
        // runs, or when the menu opens.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TZAZIREZI::clipboardChanged);
    }
}

void TZAZIREZI::clipboardChanged()
{
    for (const EditItem& item : editItems_) {
        if (item.command->greying == EditGreying::FollowingClipboard)
            item.action->setEnabled(true);
    }
}

void TZAZIREZI::editGrid(const GlyphGrid& edited, const char* name)
{
    history_.record(grid_, name);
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

void TZAZIREZI::undoStep()
{
    restoreGrid(history_.undo(grid_));
    restoreUneditedFlags();
}

void TZAZIREZI::redoStep()
{
    restoreGrid(history_.redo(grid_));
    restoreUneditedFlags();
}

void TZAZIREZI::restoreUneditedFlags()
{
    // A click that brings the glyph back is still an edit; only walking
    // the history back to it is not.
    if (Dots != unedited_.dots)
        return;
    CharModified = unedited_.charModified;
    CharWritten = unedited_.charWritten;
    DispData(Addr);
}

void TZAZIREZI::copyGlyph()
{
    const std::string block = WriteGlyphBlock(Addr, EncodeGlyph(OnDots(grid_)));
    QGuiApplication::clipboard()->setText(QString::fromStdString(block));
    clipboardChanged();
}

} // namespace rm4
