// The editor window: shows one glyph slot of the font image as a grid of 72
// dots, lets the user draw the glyph, writes it back into the image and
// moves between the 28 slots. It owns all editing state for the whole run.
// Its construction and layout are in UZudezLayout.cpp; its state, view and
// handlers in UZudez.cpp.
#pragma once

#include "editor/ClipboardText.h"
#include "editor/CommandGuard.h"
#include "editor/Dialogs.h"
#include "editor/GlyphHistory.h"
#include "image/FontImage.h"
#include "image/GlyphGrid.h"
#include "tool/ChipFile.h"
#include "ui/DesignScale.h"
#include "views/AllGlyphsWindow.h"
#include "views/PrintPreviewWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace rm4 {

class DotShape;
class DumpBox;

// Element n - 1 is the dot control Shape<n>.
using Tshapes = std::array<DotShape*, DotCount>;

class TZAZIREZI : public QMainWindow {
    Q_OBJECT
public:
    // Every question the window asks goes through dialogs, which must
    // outlive the window.
    explicit TZAZIREZI(Dialogs& dialogs, QWidget* parent = nullptr);

    // The editing state, read-only from outside.
    const TBuf& fontBuf() const { return FontBuf; }
    const Tshapes& shapes() const { return Shapes; }
    const TDots& dots() const { return Dots; }
    int addr() const { return Addr; }
    bool charModified() const { return CharModified; }
    bool charWritten() const { return CharWritten; }
    bool bufModified() const { return BufModified; }
    bool bufSaved() const { return BufSaved; }
    const QString& fileName() const { return FileName; }
    // What the file last loaded or saved holds besides the image shown in
    // FontBuf: its format, every byte after the image, the addresses it
    // leaves out and how its records are laid out.
    const ChipFile& heldFile() const { return held_; }

    // The current glyph was edited and the edits are not dealt with yet.
    bool hasUnwrittenEdits() const { return CharModified && !CharWritten; }
    // The image was changed by a write and not saved since.
    bool hasUnsavedChanges() const { return BufModified && !BufSaved; }

    // Makes a window the Help menu shows, the first time it is asked for.
    using WindowMaker = std::function<QWidget*()>;
    // The windows the Help menu shows, made when first shown; either maker
    // may be empty, and the windows must outlive the editor window or be
    // deleted by their owner.
    void setHelpWindows(WindowMaker about, WindowMaker manual);

    // Where Paste and the dump box's pastes read the clipboard's text; the
    // system's clipboard unless set.
    void setClipboardText(std::unique_ptr<ClipboardText> clipboard);

    // Starts with the image file loaded as if chosen in Load. The path is
    // the file's name as the system has it, byte for byte. A file that
    // cannot be loaded is reported in the error dialog once the window is
    // on the screen; the editor then goes on with the empty image.
    void loadAtStart(const std::string& path);

    // View. A dot is repainted only when its own state changed.
    void DispChar(int addr);
    bool CheckErrors();
    void DispData(int addr);
    void RefreshView();

    // Dot editing: any button released on an enabled dot toggles it; the
    // button, the modifier keys and the position do not matter.
    void ShapeMouseUp(DotShape* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    // Drag to paint (UZudezInput.cpp): a press on an enabled dot, then moves
    // over other dots while the button is down give every enabled dot passed
    // the state the first one takes, as one step of the history. A press
    // and release that reach no other dot are the click of ShapeMouseUp.
    void shapeMouseDown(DotShape* Sender, QPoint Pos);
    void shapeMouseMove(DotShape* Sender, QPoint Pos);
    // Keyboard editing (UZudezInput.cpp): with a dot focused, the arrows
    // move the focus over the 72 dots and Space is a click on the dot.
    void shapeKeyDown(DotShape* Sender, Qt::Key key);

    // Glyph commands.
    bool BWRITEClick();
    void BCLEARClick();
    void BNEXTClick();
    void BPREVClick();
    // Asks whether to write the glyph when it has unwritten edits; Yes runs
    // Write. False only when the user said Yes and Write refused the glyph.
    bool AskWriteCharacter();

    // Hex dump.
    void BDUMPClick();
    void Memo1DblClick();

    // Shows the slot at addr, asking first about unwritten edits as Next
    // does; stays when Write refuses the glyph.
    void showSlot(int addr);

    // View menu: the windows are made on first use, then shown again.
    void MALLClick();
    void MPREVIEWClick();
    AllGlyphsWindow* allGlyphsWindow() const { return allGlyphs_; }
    PrintPreviewWindow* printPreviewWindow() const { return printPreview_; }
    // The all-glyphs window's jump: showSlot, then the editor to the front.
    void jumpFromAllGlyphs(int addr);
    // The files the all-glyphs window compares the image with, and the
    // figures image of the print preview, chosen and read as rm4font reads
    // them.
    void compareWithReads();
    void chooseFiguresImage();

    // Help menu.
    void MMANClick();
    void MINFOClick();

    // File menu and closing. Input/output failures are not caught here:
    // they end the command at the failing step and reach the error boundary
    // every handler of the window runs through.
    void MLOADClick();
    void MSAVEClick();
    void MEXITClick();
    // Closing the window by the window manager: runs Exit.
    void FormClose();

    enum class SaveAnswer {
        NothingToSave, // the image had no unsaved changes: no question
        Saved, // Yes, and the image was saved
        Discarded, // No: the changes are given up without asking again
        Cancelled, // Yes, but the save dialog was cancelled: nothing saved
    };
    // Asks whether to save the image when it has unsaved changes; Yes runs
    // Save. The flags are left to the caller.
    SaveAnswer AskSaveImage(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction and layout.
    void createControls();
    void createMenu();
    void createEditMenu(QMenuBar* bar);
    void createViewMenu(QMenuBar* bar);
    // Fonts, positions and sizes from the design units at the current
    // screen resolution.
    void applyScale();
    // Positions and sizes; the stretching controls follow the client width.
    void layOutControls();
    // The names and relations assistive technology reads.
    void describeForAccessibility();
    // The grid's mouse and key events, its place in the focus order after
    // the documented controls, and the keys of Next, Previous and Write
    // (UZudezInput.cpp).
    void createGridInput();
    void createButtonKeys();
    // A release on a dot: the end of a drag that painted, otherwise a click.
    void shapeReleased(DotShape* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    // The enabled dots the straight line between two points of the client
    // area passes over, in the order it reaches them.
    std::vector<int> dotsAlong(QPoint from, QPoint to) const;
    // Moves the keyboard focus of the grid to dot; a dot focused by the
    // mouse shows no frame until a key is pressed on it.
    void setFocusDot(int dot, Qt::FocusReason reason = Qt::OtherFocusReason);
    // The window's size for a client area of client pixels.
    void resizeClient(QSize client);
    // The client area's size, as last given by resizeClient() or by the user.
    QSize lastClient() const;
    // At the first show: in the middle of the screen's available area, or
    // at its top left where the window is larger, frame included.
    void placeOnScreen();

    // State and view.
    void FormCreate();
    void showTitle();
    void setErrorLine(const QString& text);
    // Shows grid_ in the dot controls.
    void showGrid();
    void moveBy(int step);
    // Load's step with a chosen file (its name as the system has it): image,
    // name and flags; a failure throws before anything changes.
    void loadFile(const std::string& path);
    // The notes on how a file was read (ReadingNotes), when there are any,
    // in one box the user closes with OK: "rom.hex: records start at $8000."
    void showReadingNotes(const QString& name, const ChipFile& file);

    // Edit menu (UZudezEdit.cpp): one row of editCommands() per item, from
    // which its menu item, its keys and its greying are made. Every item
    // but Copy is a grid edit, like a dot click: it changes only the grid,
    // marks the glyph as edited and checks the spacing rule; each of them
    // but Undo and Redo is a step of the slot's history, named after the
    // item, which Undo and Redo walk. An item that cannot act is greyed and
    // does nothing.
    struct EditCommand;
    static std::span<const EditCommand> editCommands();
    void runEditCommand(const EditCommand& command, QAction* item);
    bool canRun(const EditCommand& command);
    // A grid edit and one step of the history, named name (a text before
    // translation): edited becomes the grid.
    void editGrid(const GlyphGrid& edited, const char* name);
    // The grid after Undo or Redo, which are grid edits but no steps.
    void restoreGrid(const GlyphGrid& restored);
    void undoStep();
    void redoStep();
    // After Undo or Redo: a grid as it was when the slot was shown or last
    // written takes back the flags it had then.
    void restoreUneditedFlags();
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    const char* undoName() const { return history_.undoName(); }
    const char* redoName() const { return history_.redoName(); }
    // Copy puts the grid as shown on the clipboard as a block of glyph
    // text; Paste takes such a block into the grid. From the keyboard, with
    // the focus in the dump box and text selected there, the keys of Copy
    // copy that text instead.
    void copyGlyph();
    // The glyph of the block on the clipboard, read when Paste runs.
    std::optional<GlyphGrid> clipboardGlyph();
    ClipboardRead readClipboard(QClipboard::Mode mode);
    // Undo and Redo, greyed and named after the history shown.
    void updateEditActions();
    // While the menu is shown the items it may grey are greyed when they
    // cannot act; when it closes the transforms are available again.
    void updateMenuGreying(bool menuShown);
    // Paste found no glyph on the clipboard: it is greyed until the
    // clipboard changes, and may hold one.
    void greyUntilClipboardChanges(QAction* item);
    void clipboardChanged();
    // Brings the open view windows up to the image and the shown slot.
    void showInViews();

    // Runs a handler through the error boundary.
    template <typename Handler>
    void guarded(Handler&& handler)
    {
        RunGuarded(dialogs_, std::forward<Handler>(handler));
    }
    // The editing flags a file command puts back when it stops.
    class FlagsKept;
    // The write prompt before Load, Save and Exit, after which the current
    // glyph counts as dealt with. False when the user said Yes and Write
    // refused the glyph: the command stops and the edits stay. Otherwise
    // kept holds the flags from before the prompt's own changes (a Write
    // answered Yes stays done).
    bool dealWithUnwrittenEdits(std::optional<FlagsKept>& kept);
    // Save after its write prompt; false when the dialog was cancelled.
    bool saveImage();
    // Save's step with a chosen path, its name as the system has it
    // (UZudezFile.cpp): the file held, the image at its start, in the
    // format the name's ending asks for, after asking first where that
    // format cannot hold all of it. False when the answer was No: nothing
    // was written.
    bool saveHeldFile(const std::string& path);

    Dialogs& dialogs_;

    // Editing state.
    TBuf FontBuf{};
    Tshapes Shapes{};
    TDots Dots;
    int Addr = 0;
    bool CharModified = false;
    bool CharWritten = false;
    bool BufModified = false;
    bool BufSaved = false;
    QString FileName = tr("NoName");
    // The file FileName names, as loaded or saved; a bare image at start.
    ChipFile held_;
    // The grid the dot controls show: the glyph being edited.
    GlyphGrid grid_;
    // How many times the grid was shown anew from the image.
    int gridShown_ = 0;
    // The edits of the slot shown, for Undo and Redo.
    GlyphHistory history_;
    // The glyph as the slot was shown or last written, and the flags then.
    struct UneditedGlyph {
        TDots dots;
        bool charModified = false;
        bool charWritten = false;
    };
    UneditedGlyph unedited_;
    // A drag that began with a press on the enabled dot first: last is
    // where the pointer was, painted the grid it left once it painted, and
    // on the state the dots it passes take.
    struct DotDrag {
        int first = 0;
        QPoint last;
        std::optional<GlyphGrid> painted;
        bool on = false;
    };
    std::optional<DotDrag> drag_;
    // The dot that has, or takes, the keyboard focus of the grid.
    int focusDot_ = 1;
    // Made when first read.
    std::unique_ptr<ClipboardText> clipboard_;
    // A file given at start that could not be loaded, reported once the
    // window has been painted.
    std::exception_ptr startFailure_;
    bool startNote_ = false; // the file at start was read in a way its name does not tell

    // Controls.
    QWidget* clientArea_ = nullptr;
    std::array<QLabel*, 4> captions_{}; // Label1 to Label4
    QLabel* Laddr = nullptr;
    QLabel* LCODE = nullptr;
    QLabel* LCHIT = nullptr;
    QLabel* LCHUS = nullptr;
    DumpBox* Memo1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* LERROR = nullptr;
    QPushButton* BNEXT = nullptr;
    QPushButton* BPREV = nullptr;
    QPushButton* BCLEAR = nullptr;
    QPushButton* BWRITE = nullptr;
    QPushButton* BDUMP = nullptr;
    QAction* MLOAD = nullptr;
    QAction* MSAVE = nullptr;
    QAction* MEXIT = nullptr;
    QAction* MALL = nullptr;
    QAction* MPREVIEW = nullptr;
    QAction* MMAN = nullptr;
    QAction* MINFO = nullptr;
    QMenu* MEDIT = nullptr;
    // The Edit menu's items (MUNDO, MREDO, MCOPY, ...), one for each row of
    // editCommands(), with the step Undo or Redo names on it.
    struct EditItem {
        const EditCommand* command;
        QAction* action;
        const char* shownName = nullptr;
    };
    std::vector<EditItem> editItems_;
    // Set once the Edit menu has begun to follow the clipboard's changes.
    bool followsClipboard_ = false;

    WindowMaker makeAbout_;
    WindowMaker makeManual_;
    QPointer<QWidget> aboutWindow_;
    QPointer<QWidget> manualWindow_;
    QPointer<AllGlyphsWindow> allGlyphs_;
    QPointer<PrintPreviewWindow> printPreview_;

    DesignScale scale_;
    bool placed_ = false;
    QSize sizedClient_;
    QSize sizedWindow_;
};

} // namespace rm4
