// The editor window's state, view and handlers. The grid's rules come from
// the core (image/GlyphGrid.h); here they are applied to the editing state
// and shown.
#include "editor/UZudez.h"

#include "editor/DotShape.h"
#include "editor/DumpBox.h"
#include "editor/FileInput.h"
#include "image/CodeLabels.h"
#include "tool/Commands.h"
#include "tool/Text.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <string_view>
#include <tuple>

namespace rm4 {

namespace {

// Texts before translation; the window translates them when it shows them.
const char* const WarningTitle = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Warning");
const char* const WriteQuestion = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Character not yet written. Write?");
const char* const ClearQuestion = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Character will be cleared. Are you sure?");
const char* const SpacingError = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Error: two adjacent dots are not allowed");
// The save question from Load has no title of its own: it shows the
// default title of a confirmation.
const char* const ConfirmationTitle = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Confirmation");
const char* const SaveQuestion = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Font buffer modified but not saved. Save?");
// The names of the steps a dot click and Clear make, as Undo and Redo show them.
const char* const DotStep = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "dot");
const char* const ClearStep = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Clear");

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Labels are only touched when their text really changes.
void SetLabelText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// The name part of a path: the text after its last slash or backslash.
QString NamePart(const QString& path)
{
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The name part of a path in the system's bytes, as the editor keeps it:
// the text itself, or escaped where it is not UTF-8 (which no QString could
// carry unchanged).
QString NameOfLocalPath(const std::string& path)
{
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    const QString text = FromUtf8(name);
    return text.toStdString() == name ? text : FromUtf8(SafeText(name));
}

} // namespace

void TZAZIREZI::FormCreate()
{
    CharModified = false;
    CharWritten = false;
    BufModified = false;
    BufSaved = false;
    showTitle();
    Memo1->clear();
    DispChar(Addr);
    DispData(Addr);
}

// Qt takes "[*]" in a title for the place of its modified mark; doubled, it
// shows as itself, so a file name holding it is shown as it is.
void TZAZIREZI::showTitle()
{
    // TitlePrefix is translated as it is, in this window's context.
    QString title = tr(TitlePrefix.data()) + FromUtf8(SafeText(FileName.toStdString()));
    setWindowTitle(title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void TZAZIREZI::setErrorLine(const QString& text)
{
    if (LERROR->text() == text)
        return;
    // The label tells assistive technology its new text; an error that
    // appears is announced as well, wherever the focus is. Without a
    // listener Qt drops the event at once.
    LERROR->setText(text);
    if (!text.isEmpty()) {
        QAccessibleEvent alert(LERROR, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void TZAZIREZI::setHelpWindows(WindowMaker about, WindowMaker manual)
{
    makeAbout_ = std::move(about);
    makeManual_ = std::move(manual);
}

// ---- View ----

void TZAZIREZI::showGrid()
{
    for (int n = 1; n <= DotCount; ++n)
        Shapes[static_cast<std::size_t>(n - 1)]->setState(grid_.state(n));
}

bool TZAZIREZI::CheckErrors()
{
    Dots = OnDots(grid_);
    grid_ = CheckSpacing(grid_);
    showGrid();
    const bool error = HasSpacingError(grid_);
    setErrorLine(error ? tr(SpacingError) : QString());
    return error;
}

void TZAZIREZI::DispChar(int addr)
{
    // Shown once, by the check, so that a dot that keeps its state is not
    // repainted.
    grid_ = SlotGrid(FontBuf, addr);
    ++gridShown_;
    // A slot shown from the image starts a new history.
    history_.clear();
    CheckErrors();
    unedited_ = {Dots, CharModified, CharWritten};
    updateEditActions();
}

void TZAZIREZI::DispData(int addr)
{
    const int slot = SlotOfAddr(addr);
    SetLabelText(Laddr, FromUtf8(AddressLabel(addr, hasUnwrittenEdits())));
    SetLabelText(LCODE, FromUtf8(CodeLabel(slot)));
    SetLabelText(LCHIT, FromUtf8(CharItalian(slot)));
    SetLabelText(LCHUS, FromUtf8(CharUs(slot)));
}

void TZAZIREZI::RefreshView()
{
    DispChar(Addr);
    DispData(Addr);
    showInViews();
}

void TZAZIREZI::showInViews()
{
    if (allGlyphs_ != nullptr)
        allGlyphs_->showImage(FontBuf, Addr);
    if (printPreview_ != nullptr)
        printPreview_->showImage(FontBuf);
}

// ---- Dot editing ----

void TZAZIREZI::ShapeMouseUp(DotShape* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    if (Sender == nullptr)
        return;
    const int n = Sender->number();
    if (n < 1 || n > DotCount || Shapes[static_cast<std::size_t>(n - 1)] != Sender || IsDisabledDot(n))
        return;

    editGrid(ToggleDot(grid_, n), DotStep);
}

// ---- Glyph commands ----

bool TZAZIREZI::BWRITEClick()
{
    // The check counts dots in error as on, as if they were black again.
    if (CheckErrors())
        return false;
    // Every written glyph carries the end-of-character mark.
    grid_ = WithEndMark(grid_);
    Dots = OnDots(grid_);
    showGrid();

    StoreGlyph(FontBuf, Addr, EncodeGlyph(Dots));
    setErrorLine({});
    CharModified = false;
    CharWritten = true;
    BufModified = true;
    BufSaved = false;
    unedited_ = {Dots, CharModified, CharWritten};
    DispData(Addr);
    showInViews();
    return true;
}

void TZAZIREZI::BCLEARClick()
{
    if (!dialogs_.askYesNo(tr(WarningTitle), tr(ClearQuestion)))
        return;
    // No check: Dots keeps the glyph of the last one.
    history_.record(grid_, ClearStep);
    grid_ = GlyphGrid{};
    showGrid();
    setErrorLine({});
    // The image keeps the slot's bytes until the next Write.
    CharModified = true;
    CharWritten = false;
    updateEditActions();
}

bool TZAZIREZI::AskWriteCharacter()
{
    if (!hasUnwrittenEdits())
        return true;
    if (!dialogs_.askYesNo(tr(WarningTitle), tr(WriteQuestion)))
        return true;
    return BWRITEClick();
}

void TZAZIREZI::showSlot(int addr)
{
    if (!AskWriteCharacter())
        return; // the glyph breaks the spacing rule: stay on it
    Addr = std::clamp(addr, 0, LastSlotAddr);
    CharModified = false;
    CharWritten = false;
    RefreshView();
}

void TZAZIREZI::moveBy(int step) { showSlot(Addr + step); }

void TZAZIREZI::BNEXTClick() { moveBy(SlotSize); }

void TZAZIREZI::BPREVClick() { moveBy(-SlotSize); }

// ---- Hex dump ----

void TZAZIREZI::BDUMPClick()
{
    const std::vector<std::string> lines = HexDumpLines(FontBuf);
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += QString::fromStdString(lines[i]);
    }
    // The new dump starts on a line of its own; the box scrolls to its start.
    const int firstLine = Memo1->document()->isEmpty() ? 0 : Memo1->blockCount();
    Memo1->appendPlainText(text);
    Memo1->verticalScrollBar()->setValue(firstLine);
}

void TZAZIREZI::Memo1DblClick() { Memo1->clear(); }

// ---- Help menu ----

namespace {
// Shows the window, made first if it does not exist yet.
void ShowModeless(QPointer<QWidget>& window, const TZAZIREZI::WindowMaker& make)
{
    if (window.isNull() && make)
        window = make();
    if (window.isNull())
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

// ---- View menu ----

void TZAZIREZI::MALLClick()
{
    if (allGlyphs_ == nullptr) {
        allGlyphs_ = new AllGlyphsWindow(this);
        connect(allGlyphs_, &AllGlyphsWindow::slotActivated, this, &TZAZIREZI::jumpFromAllGlyphs);
        connect(allGlyphs_, &AllGlyphsWindow::compareRequested, this,
                [this] { guarded([this] { compareWithReads(); }); });
        allGlyphs_->showImage(FontBuf, Addr);
    }
    allGlyphs_->present();
}

void TZAZIREZI::MPREVIEWClick()
{
    if (printPreview_ == nullptr) {
        printPreview_ = new PrintPreviewWindow(this);
        connect(printPreview_, &PrintPreviewWindow::figuresRequested, this,
                [this] { guarded([this] { chooseFiguresImage(); }); });
        printPreview_->showImage(FontBuf);
    }
    printPreview_->present();
}

// The slot is shown and the editor comes to the front, where the user now
// works on it, even when Write refused the glyph shown before.
void TZAZIREZI::jumpFromAllGlyphs(int addr)
{
    guarded([this, addr] { showSlot(addr); });
    raise();
    activateWindow();
}

// Every file is read before the comparison changes: one that cannot be
// read stops it with nothing changed.
void TZAZIREZI::compareWithReads()
{
    const std::vector<QString> paths = dialogs_.runReadFilesDialog(tr("Compare with"), true);
    std::vector<ComparedRead> reads;
    reads.reserve(paths.size());
    std::vector<ChipFile> files;
    for (const QString& path : paths) {
        files.push_back(ReadChipNamed(LocalPath(path)));
        reads.push_back({path, ChipImage(files.back().chip)});
    }
    if (!reads.empty() && allGlyphs_ != nullptr)
        allGlyphs_->compareWith(reads);
    for (std::size_t i = 0; i < files.size(); ++i)
        showReadingNotes(NamePart(paths[i]), files[i]);
}

void TZAZIREZI::chooseFiguresImage()
{
    const std::vector<QString> paths = dialogs_.runReadFilesDialog(tr("Figures image"), false);
    if (paths.size() != 1)
        return;
    const ChipFile file = ReadChipNamed(LocalPath(paths.front()));
    if (printPreview_ != nullptr)
        printPreview_->setFiguresImage(paths.front(), ChipImage(file.chip));
    showReadingNotes(NamePart(paths.front()), file);
}

void TZAZIREZI::MMANClick() { ShowModeless(manualWindow_, makeManual_); }

void TZAZIREZI::MINFOClick() { ShowModeless(aboutWindow_, makeAbout_); }

// ---- File menu and closing ----

// A file command that stops (a save dialog cancelled, a failure) before
// the grid is shown anew from the image leaves the edits on the screen, so
// the flags must still say what they are, or the next command would lose
// them without asking.
class TZAZIREZI::FlagsKept {
public:
    explicit FlagsKept(TZAZIREZI& window)
        : window_(window)
        , shown_(window.gridShown_)
        , flags_{window.CharModified, window.CharWritten, window.BufModified, window.BufSaved}
    {
    }
    ~FlagsKept()
    {
        if (!through_ && window_.gridShown_ == shown_) {
            std::tie(window_.CharModified, window_.CharWritten, window_.BufModified, window_.BufSaved) = flags_;
            window_.DispData(window_.Addr);
        }
    }
    FlagsKept(const FlagsKept&) = delete;
    FlagsKept& operator=(const FlagsKept&) = delete;

    // The command went through: its flags stay.
    void wentThrough() { through_ = true; }

private:
    TZAZIREZI& window_;
    int shown_;
    std::tuple<bool, bool, bool, bool> flags_;
    bool through_ = false;
};

bool TZAZIREZI::dealWithUnwrittenEdits(std::optional<FlagsKept>& kept)
{
    const bool edits = hasUnwrittenEdits();
    if (edits && !AskWriteCharacter())
        return false;
    kept.emplace(*this);
    if (edits) {
        CharModified = false;
        CharWritten = true;
    }
    return true;
}

TZAZIREZI::SaveAnswer TZAZIREZI::AskSaveImage(const QString& title)
{
    if (!hasUnsavedChanges())
        return SaveAnswer::NothingToSave;
    if (!dialogs_.askYesNo(title, tr(SaveQuestion)))
        return SaveAnswer::Discarded;
    return saveImage() ? SaveAnswer::Saved : SaveAnswer::Cancelled;
}

void TZAZIREZI::MLOADClick()
{
    std::optional<FlagsKept> kept;
    if (!dealWithUnwrittenEdits(kept))
        return;
    const SaveAnswer answer = AskSaveImage(tr(ConfirmationTitle));
    if (answer == SaveAnswer::Cancelled)
        return; // nothing was saved: the changes stay and nothing is loaded
    if (answer != SaveAnswer::NothingToSave) {
        BufModified = false;
        BufSaved = true;
    }
    const std::optional<QString> path = dialogs_.runOpenDialog();
    if (path)
        loadFile(LocalPath(*path));
    Addr = 0;
    RefreshView();
    showTitle();
    if (path)
        showReadingNotes(FileName, held_);
}

void TZAZIREZI::showReadingNotes(const QString& name, const ChipFile& file)
{
    const std::vector<std::string> notes = ReadingNotes(file);
    if (notes.empty())
        return;
    QStringList texts;
    for (const std::string& note : notes)
        texts << QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size()));
    dialogs_.showNote(tr("%1: %2.").arg(name, texts.join(QStringLiteral("; "))));
}

void TZAZIREZI::loadFile(const std::string& path)
{
    // A failed load throws here and changes nothing.
    ChipFile file = ReadFileToLoad(path);
    FontBuf = ChipImage(file.chip);
    held_ = std::move(file);
    FileName = NameOfLocalPath(path);
    CharModified = false;
    CharWritten = false;
    BufModified = false;
    BufSaved = false;
}

void TZAZIREZI::loadAtStart(const std::string& path)
{
    try {
        loadFile(path);
        Addr = 0;
        RefreshView();
        showTitle();
        startNote_ = !ReadingNotes(held_).empty();
    } catch (...) {
        startFailure_ = std::current_exception();
        update();
    }
}

void TZAZIREZI::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (std::exchange(startNote_, false)) {
        // As a failure is: from the event loop once the window is up.
        QMetaObject::invokeMethod(
            this, [this] { showReadingNotes(FileName, held_); }, Qt::QueuedConnection);
    }
    if (startFailure_) {
        // The window is on the screen now; the error dialog comes from the
        // event loop, not from inside painting.
        QMetaObject::invokeMethod(
            this, [this, failure = std::exchange(startFailure_, nullptr)] { ReportFailure(dialogs_, failure); },
            Qt::QueuedConnection);
    }
}

bool TZAZIREZI::saveImage()
{
    const std::optional<QString> path = dialogs_.runSaveDialog(FileName, SaveFormat(FileName.toStdString(), held_));
    if (!path)
        return false;
    // A failed save throws here: name, flags and view stay as they were.
    if (!saveHeldFile(LocalPath(*path)))
        return false;
    FileName = NamePart(*path);
    Addr = 0;
    RefreshView();
    showTitle();
    BufModified = false;
    BufSaved = false;
    return true;
}

void TZAZIREZI::MSAVEClick()
{
    std::optional<FlagsKept> kept;
    if (dealWithUnwrittenEdits(kept))
        saveImage();
}

void TZAZIREZI::MEXITClick()
{
    std::optional<FlagsKept> kept;
    if (!dealWithUnwrittenEdits(kept))
        return;
    switch (AskSaveImage(tr(WarningTitle))) {
    case SaveAnswer::Cancelled: return; // nothing was saved: the program goes on with its changes
    case SaveAnswer::Saved:
        BufModified = false;
        BufSaved = true;
        break;
    case SaveAnswer::NothingToSave:
    case SaveAnswer::Discarded: break;
    }
    kept->wentThrough();
    dialogs_.endProgram(0);
}

void TZAZIREZI::FormClose() { MEXITClick(); }

} // namespace rm4
