// The editor window: shows one glyph slot of the font image as a grid of 72
// dots, lets the user draw the glyph, writes it back into the image and
// moves between the 28 slots. It owns all editing state for the whole run.
#pragma once

#include "editor/Dialogs.h"
#include "image/DotColours.h"
#include "image/FontImage.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

class QAction;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDotShape;

// The fill colour of a dot is its state.
namespace DotColour {
inline const QColor Off{QRgb(rm4::DotOffRgb)}; // white
inline const QColor On{QRgb(rm4::DotOnRgb)}; // black
inline const QColor Mark{QRgb(rm4::DotMarkRgb)}; // blue: the end-of-character mark, dot 72
inline const QColor Error{QRgb(rm4::DotErrorRgb)}; // red: an on dot that breaks the spacing rule
inline const QColor Disabled{QRgb(rm4::DotDisabledRgb)}; // silver: row 8 of columns 1 to 8
} // namespace DotColour

// Element n - 1 is the dot control Shape<n>.
using Tshapes = std::array<TDotShape*, rm4::DotCount>;

class TZAZIREZI : public QMainWindow {
    Q_OBJECT
public:
    // Every question the window asks goes through dialogs, which must
    // outlive the window.
    explicit TZAZIREZI(TDialogs& dialogs, QWidget* parent = nullptr);

    // The editing state, read-only from outside.
    const rm4::TBuf& fontBuf() const { return FontBuf; }
    const Tshapes& shapes() const { return Shapes; }
    const rm4::TDots& dots() const { return Dots; }
    int addr() const { return Addr; }
    bool charModified() const { return CharModified; }
    bool charWritten() const { return CharWritten; }
    bool bufModified() const { return BufModified; }
    bool bufSaved() const { return BufSaved; }
    const QString& fileName() const { return FileName; }

    // The current glyph was edited and the edits are not dealt with yet.
    bool HasUnwrittenEdits() const { return CharModified && !CharWritten; }
    // The image was changed by a write and not saved since.
    bool HasUnsavedChanges() const { return BufModified && !BufSaved; }

    // Replaces the image without touching the flags or the view.
    void SetImage(const rm4::TBuf& image);

    // The windows the Help menu shows; either may be null.
    void setHelpWindows(QWidget* about, QWidget* manual);

    // View.
    void DispChar(int addr);
    bool CheckErrors();
    void DispData(int addr);
    void RefreshView();

    // Dot editing: any button released on an enabled dot toggles it; the
    // button, the modifier keys and the position do not matter.
    void ShapeMouseUp(TDotShape* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);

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

    enum class TSaveAnswer {
        NothingToSave, // the image had no unsaved changes: no question
        Saved, // Yes, and the image was saved
        Discarded, // No: the changes are given up without asking again
        Cancelled, // Yes, but the save dialog was cancelled: nothing saved
    };
    // Asks whether to save the image when it has unsaved changes; Yes runs
    // Save. The flags are left to the caller.
    TSaveAnswer AskSaveImage(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using TColours = std::array<QColor, rm4::DotCount>;

    void FormCreate();
    void CreateControls();
    void CreateMenu();
    // Sizes, positions and fonts from the design units at the current
    // screen resolution; the stretching controls follow the client width.
    void ApplyScale();
    void ScreenChanged();
    void LayOutControls();
    void ShowTitle();
    void SetErrorLine(const QString& text);

    TColours GridColours() const;
    void ShowColours(const TColours& colours);
    // CheckErrors on colours that are not yet shown in the grid.
    bool CheckColours(TColours& colours);
    void MoveBy(int step);

    // Runs a handler through the error boundary.
    template <typename Handler>
    void Guarded(Handler&& handler);
    // The write prompt before Load, Save and Exit, after which the current
    // glyph counts as dealt with. False when the user said Yes and Write
    // refused the glyph: the command stops and the edits stay.
    bool DealWithUnwrittenEdits();
    // Save after its write prompt; false when the dialog was cancelled.
    bool SaveImage();

    TDialogs& Dialogs;

    // Editing state.
    rm4::TBuf FontBuf{};
    Tshapes Shapes{};
    rm4::TDots Dots;
    int Addr = 0;
    bool CharModified = false;
    bool CharWritten = false;
    bool BufModified = false;
    bool BufSaved = false;
    QString FileName = QStringLiteral("NoName");

    // Controls.
    QWidget* ClientArea = nullptr;
    std::array<QLabel*, 4> Captions{};
    QLabel* Laddr = nullptr;
    QLabel* LCODE = nullptr;
    QLabel* LCHIT = nullptr;
    QLabel* LCHUS = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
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
    QAction* MMAN = nullptr;
    QAction* MINFO = nullptr;

    QPointer<QWidget> AboutWindow;
    QPointer<QWidget> ManualWindow;

    int ScaledForDpi = 0; // the logical resolution the controls were last sized for
};
