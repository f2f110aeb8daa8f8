#include "editor/UZudez.h"

#include "editor/CommandGuard.h"
#include "editor/DotShape.h"
#include "image/CodeLabels.h"
#include "image/ImageFile.h"
#include "ui/DesignUnits.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <string_view>

namespace {

const QString WarningTitle = QStringLiteral("Warning");
const QString WriteQuestion = QStringLiteral("Character not yet written. Write?");
const QString ClearQuestion = QStringLiteral("Character will be cleared. Are you sure?");
const QString SpacingError = QStringLiteral("Error: two adjacent dots are not allowed");
// The save question from Load has no title of its own: it shows the
// default title of a confirmation.
const QString ConfirmationTitle = QStringLiteral("Confirmation");
const QString SaveQuestion = QStringLiteral("Font buffer modified but not saved. Save?");

// Geometry in design units (192 pixels per inch).
struct TDesignRect {
    int left, top, width, height;
};

constexpr int ClientWidth = 1000;
constexpr int ClientHeight = 775;
constexpr int FontHeight = 27;

// Dot n in column c, row r: 48 units between columns, 80 between rows.
constexpr TDesignRect DotBox(int dot)
{
    const rm4::DotPos pos = rm4::DotPosition(dot);
    return {24 + 48 * (pos.column - 1), 24 + 80 * (pos.row - 1), 44, 49};
}

// Caption and value labels, top to bottom: Address, Code, Char[it], Char[us].
constexpr std::array<TDesignRect, 4> CaptionBoxes{{
    {480, 14, 169, 37},
    {480, 44, 168, 37},
    {479, 76, 169, 37},
    {480, 112, 202, 33},
}};
constexpr std::array<const char*, 4> CaptionTexts{"Address:", "Code:", "Char[it]:", "Char[us]:"};
constexpr TDesignRect LaddrBox{650, 14, 342, 37};
constexpr TDesignRect LCODEBox{650, 44, 342, 37};
constexpr TDesignRect LCHITBox{650, 76, 342, 37};
constexpr TDesignRect LCHUSBox{650, 112, 304, 37};
constexpr TDesignRect Memo1Box{480, 160, 512, 464};
constexpr int Panel2Height = 129;
// On Panel2.
constexpr TDesignRect LERRORBox{24, 10, 968, 34};
constexpr int ButtonTop = 56;
constexpr int ButtonWidth = 180;
constexpr int ButtonHeight = 56;
constexpr int BNEXTLeft = 22;
constexpr int BPREVLeft = 214;
constexpr int BCLEARLeft = 406;
constexpr int BWRITELeft = 598;
constexpr int BDUMPLeft = 790;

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

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

template <typename Handler>
void TZAZIREZI::Guarded(Handler&& handler)
{
    RunGuarded(Dialogs, std::forward<Handler>(handler));
}

TZAZIREZI::TZAZIREZI(TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent)
    , Dialogs(dialogs)
{
    setObjectName(QStringLiteral("ZAZIREZI"));
    CreateControls();
    CreateMenu();
    FormCreate();

    ApplyScale();
    // Client area of the design size under the menu bar, in the middle of the screen.
    const QSize client(DesignToPixels(*this, ClientWidth), DesignToPixels(*this, ClientHeight));
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    if (const QScreen* screen = this->screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    Memo1->setFocus();
}

void TZAZIREZI::CreateControls()
{
    ClientArea = new QWidget(this);
    setCentralWidget(ClientArea);
    ClientArea->installEventFilter(this);

    for (int n = 1; n <= rm4::DotCount; ++n) {
        auto* shape = new TDotShape(n, ClientArea);
        if (rm4::IsDisabledDot(n)) {
            // Disabled dots take no part in editing: clicks go past them.
            shape->setAttribute(Qt::WA_TransparentForMouseEvents);
        } else {
            connect(shape, &TDotShape::MouseUp, this,
                    [this](TDotShape* sender, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos) {
                        Guarded([&] { ShapeMouseUp(sender, button, keys, pos); });
                    });
        }
        Shapes[static_cast<std::size_t>(n - 1)] = shape;
    }

    for (std::size_t i = 0; i < Captions.size(); ++i)
        Captions[i] = NewLabel(ClientArea, QStringLiteral("Label%1").arg(i + 1), QString::fromLatin1(CaptionTexts[i]));
    Laddr = NewLabel(ClientArea, QStringLiteral("Laddr"));
    LCODE = NewLabel(ClientArea, QStringLiteral("LCODE"));
    LCHIT = NewLabel(ClientArea, QStringLiteral("LCHIT"));
    LCHUS = NewLabel(ClientArea, QStringLiteral("LCHUS"));

    Memo1 = new QPlainTextEdit(ClientArea);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the buttons instead of typing a tab into the box.
    Memo1->setTabChangesFocus(true);
    Memo1->viewport()->installEventFilter(this);

    Panel2 = new QFrame(ClientArea);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    LERROR = NewLabel(Panel2, QStringLiteral("LERROR"));
    QPalette errorPalette = LERROR->palette();
    errorPalette.setColor(QPalette::WindowText, Qt::red);
    LERROR->setPalette(errorPalette);

    BNEXT = NewButton(Panel2, QStringLiteral("BNEXT"), QStringLiteral("Next"));
    BPREV = NewButton(Panel2, QStringLiteral("BPREV"), QStringLiteral("Previous"));
    BCLEAR = NewButton(Panel2, QStringLiteral("BCLEAR"), QStringLiteral("Clear"));
    BWRITE = NewButton(Panel2, QStringLiteral("BWRITE"), QStringLiteral("Write"));
    BDUMP = NewButton(Panel2, QStringLiteral("BDUMP"), QStringLiteral("Hexdump"));
    connect(BNEXT, &QPushButton::clicked, this, [this] { Guarded([this] { BNEXTClick(); }); });
    connect(BPREV, &QPushButton::clicked, this, [this] { Guarded([this] { BPREVClick(); }); });
    connect(BCLEAR, &QPushButton::clicked, this, [this] { Guarded([this] { BCLEARClick(); }); });
    connect(BWRITE, &QPushButton::clicked, this, [this] { Guarded([this] { BWRITEClick(); }); });
    connect(BDUMP, &QPushButton::clicked, this, [this] { Guarded([this] { BDUMPClick(); }); });

    // Keyboard focus: the hex dump box, then the buttons.
    setTabOrder(Memo1, BNEXT);
    setTabOrder(BNEXT, BPREV);
    setTabOrder(BPREV, BWRITE);
    setTabOrder(BWRITE, BCLEAR);
    setTabOrder(BCLEAR, BDUMP);
}

void TZAZIREZI::CreateMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto newAction = [](QMenu* menu, const QString& name, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setMenuRole(QAction::NoRole);
        return action;
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MFILE"));
    MLOAD = newAction(file, QStringLiteral("MLOAD"), QStringLiteral("&Load"));
    MSAVE = newAction(file, QStringLiteral("MSAVE"), QStringLiteral("&Save"));
    file->addSeparator();
    MEXIT = newAction(file, QStringLiteral("MEXIT"), QStringLiteral("Exit"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MHELP"));
    MMAN = newAction(help, QStringLiteral("MMAN"), QStringLiteral("&Manual"));
    MINFO = newAction(help, QStringLiteral("MINFO"), QStringLiteral("&About"));
    connect(MLOAD, &QAction::triggered, this, [this] { Guarded([this] { MLOADClick(); }); });
    connect(MSAVE, &QAction::triggered, this, [this] { Guarded([this] { MSAVEClick(); }); });
    connect(MEXIT, &QAction::triggered, this, [this] { Guarded([this] { MEXITClick(); }); });
    connect(MMAN, &QAction::triggered, this, [this] { Guarded([this] { MMANClick(); }); });
    connect(MINFO, &QAction::triggered, this, [this] { Guarded([this] { MINFOClick(); }); });
}

void TZAZIREZI::FormCreate()
{
    CharModified = false;
    CharWritten = false;
    BufModified = false;
    BufSaved = false;
    ShowTitle();
    Memo1->clear();
    DispChar(Addr);
    DispData(Addr);
}

void TZAZIREZI::ApplyScale()
{
    const int dpi = logicalDpiX();
    if (dpi == ScaledForDpi)
        return;
    ScaledForDpi = dpi;

    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(DesignToPixels(*this, FontHeight));
    QFont monoBold = mono;
    monoBold.setBold(true);

    for (QLabel* caption : Captions)
        caption->setFont(monoBold);
    for (QLabel* value : {Laddr, LCODE, LCHIT, LCHUS})
        value->setFont(mono);
    Memo1->setFont(mono);
    LERROR->setFont(monoBold);

    LayOutControls();
}

void TZAZIREZI::LayOutControls()
{
    auto px = [this](int units) { return DesignToPixels(*this, units); };
    auto place = [&px](QWidget* widget, const TDesignRect& r) {
        widget->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
    };
    // Controls anchored on the right keep their design margin to the client edge.
    const int clientWidth = ClientArea->width();
    auto stretch = [&](QWidget* widget, const TDesignRect& r) {
        const int rightMargin = px(ClientWidth) - px(r.left) - px(r.width);
        widget->setGeometry(px(r.left), px(r.top), std::max(0, clientWidth - px(r.left) - rightMargin), px(r.height));
    };

    for (int n = 1; n <= rm4::DotCount; ++n)
        place(Shapes[static_cast<std::size_t>(n - 1)], DotBox(n));
    for (std::size_t i = 0; i < Captions.size(); ++i)
        place(Captions[i], CaptionBoxes[i]);
    stretch(Laddr, LaddrBox);
    stretch(LCODE, LCODEBox);
    stretch(LCHIT, LCHITBox);
    place(LCHUS, LCHUSBox);
    stretch(Memo1, Memo1Box);

    Panel2->setGeometry(0, ClientArea->height() - px(Panel2Height), clientWidth, px(Panel2Height));
    place(LERROR, LERRORBox);
    const std::array<std::pair<QPushButton*, int>, 5> buttons{
        {{BNEXT, BNEXTLeft}, {BPREV, BPREVLeft}, {BCLEAR, BCLEARLeft}, {BWRITE, BWRITELeft}, {BDUMP, BDUMPLeft}}};
    for (const auto& [button, left] : buttons)
        place(button, {left, ButtonTop, ButtonWidth, ButtonHeight});
}

bool TZAZIREZI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ClientArea && event->type() == QEvent::Resize) {
        LayOutControls();
    } else if (Memo1 != nullptr && watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { Memo1DblClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TZAZIREZI::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window shown on, or moved to, a screen of another resolution is
    // scaled again, keeping its size in design units.
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &TZAZIREZI::ScreenChanged, Qt::UniqueConnection);
    ApplyScale();
}

void TZAZIREZI::ScreenChanged()
{
    const int oldDpi = ScaledForDpi;
    ApplyScale();
    if (oldDpi != ScaledForDpi)
        resize(size() * ScaledForDpi / oldDpi);
}

// Qt takes "[*]" in a title for the place of its modified mark; doubled, it
// shows as itself, so a file name holding it is shown as it is.
void TZAZIREZI::ShowTitle()
{
    QString title = FromUtf8(rm4::TitlePrefix) + FileName;
    setWindowTitle(title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void TZAZIREZI::SetErrorLine(const QString& text) { SetLabelText(LERROR, text); }

void TZAZIREZI::SetImage(const rm4::TBuf& image) { FontBuf = image; }

void TZAZIREZI::setHelpWindows(QWidget* about, QWidget* manual)
{
    AboutWindow = about;
    ManualWindow = manual;
}

// ---- View ----

TZAZIREZI::TColours TZAZIREZI::GridColours() const
{
    TColours colours;
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = Shapes[i]->Colour();
    return colours;
}

void TZAZIREZI::ShowColours(const TColours& colours)
{
    // A dot repaints only when its own colour changed.
    for (std::size_t i = 0; i < colours.size(); ++i)
        Shapes[i]->SetColour(colours[i]);
}

bool TZAZIREZI::CheckColours(TColours& colours)
{
    for (int n = 1; n <= rm4::DotCount; ++n) {
        QColor& colour = colours[static_cast<std::size_t>(n - 1)];
        const bool on = colour == DotColour::On || colour == DotColour::Mark;
        Dots.setDot(n, on);
        if (on)
            colour = n == rm4::MarkDot ? DotColour::Mark : DotColour::On;
    }
    const std::vector<rm4::AdjacentPair> pairs = rm4::FindAdjacentPairs(Dots);
    const rm4::TDots offending = rm4::DotsInPairs(pairs);
    for (int n = 1; n <= rm4::DotCount; ++n) {
        if (offending.dot(n))
            colours[static_cast<std::size_t>(n - 1)] = DotColour::Error;
    }
    const bool error = !pairs.empty();
    SetErrorLine(error ? SpacingError : QString());
    return error;
}

bool TZAZIREZI::CheckErrors()
{
    TColours colours = GridColours();
    const bool error = CheckColours(colours);
    ShowColours(colours);
    return error;
}

void TZAZIREZI::DispChar(int addr)
{
    const rm4::TDots glyph = rm4::DecodeGlyph(FontBuf, addr);
    TColours colours;
    for (int n = 1; n <= rm4::DotCount; ++n) {
        QColor& colour = colours[static_cast<std::size_t>(n - 1)];
        if (rm4::IsDisabledDot(n))
            colour = DotColour::Disabled;
        else if (!glyph.dot(n))
            colour = DotColour::Off;
        else
            colour = n == rm4::MarkDot ? DotColour::Mark : DotColour::On;
    }
    CheckColours(colours);
    ShowColours(colours);
}

void TZAZIREZI::DispData(int addr)
{
    const int slot = rm4::SlotOfAddr(addr);
    SetLabelText(Laddr, FromUtf8(rm4::AddressLabel(addr, HasUnwrittenEdits())));
    SetLabelText(LCODE, FromUtf8(rm4::CodeLabel(slot)));
    SetLabelText(LCHIT, FromUtf8(rm4::CharItalian(slot)));
    SetLabelText(LCHUS, FromUtf8(rm4::CharUs(slot)));
}

void TZAZIREZI::RefreshView()
{
    DispChar(Addr);
    DispData(Addr);
}

// ---- Dot editing ----

void TZAZIREZI::ShapeMouseUp(TDotShape* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    if (Sender == nullptr)
        return;
    const int n = Sender->Number();
    if (n < 1 || n > rm4::DotCount || Shapes[static_cast<std::size_t>(n - 1)] != Sender || rm4::IsDisabledDot(n))
        return;

    // The new colours are worked out first and shown once, so a dot that
    // ends up in the colour it had is not repainted.
    TColours colours = GridColours();
    std::replace(colours.begin(), colours.end(), DotColour::Error, DotColour::On);
    QColor& clicked = colours[static_cast<std::size_t>(n - 1)];
    if (clicked == DotColour::Off)
        clicked = n == rm4::MarkDot ? DotColour::Mark : DotColour::On;
    else
        clicked = DotColour::Off;

    CharModified = true;
    CharWritten = false;
    CheckColours(colours); // also sets or empties the error line
    ShowColours(colours);
    DispData(Addr);
}

// ---- Glyph commands ----

bool TZAZIREZI::BWRITEClick()
{
    TColours colours = GridColours();
    std::replace(colours.begin(), colours.end(), DotColour::Error, DotColour::On);
    if (CheckColours(colours)) {
        ShowColours(colours);
        return false;
    }
    // Every written glyph carries the end-of-character mark.
    QColor& mark = colours[static_cast<std::size_t>(rm4::MarkDot - 1)];
    if (mark == DotColour::Off) {
        mark = DotColour::Mark;
        Dots.setDot(rm4::MarkDot, true);
    }
    ShowColours(colours);

    rm4::StoreGlyph(FontBuf, Addr, rm4::EncodeGlyph(Dots));
    SetErrorLine({});
    CharModified = false;
    CharWritten = true;
    BufModified = true;
    BufSaved = false;
    DispData(Addr);
    return true;
}

void TZAZIREZI::BCLEARClick()
{
    if (!Dialogs.AskYesNo(WarningTitle, ClearQuestion))
        return;
    TColours colours;
    for (int n = 1; n <= rm4::DotCount; ++n)
        colours[static_cast<std::size_t>(n - 1)] = rm4::IsDisabledDot(n) ? DotColour::Disabled : DotColour::Off;
    ShowColours(colours);
    SetErrorLine({});
    // The image keeps the slot's bytes until the next Write.
    CharModified = true;
    CharWritten = false;
}

bool TZAZIREZI::AskWriteCharacter()
{
    if (!HasUnwrittenEdits())
        return true;
    if (!Dialogs.AskYesNo(WarningTitle, WriteQuestion))
        return true;
    return BWRITEClick();
}

void TZAZIREZI::MoveBy(int step)
{
    if (!AskWriteCharacter())
        return; // the glyph breaks the spacing rule: stay on it
    Addr = std::clamp(Addr + step, 0, rm4::LastSlotAddr);
    CharModified = false;
    CharWritten = false;
    RefreshView();
}

void TZAZIREZI::BNEXTClick() { MoveBy(rm4::SlotSize); }

void TZAZIREZI::BPREVClick() { MoveBy(-rm4::SlotSize); }

// ---- Hex dump ----

void TZAZIREZI::BDUMPClick()
{
    const std::vector<std::string> lines = rm4::HexDumpLines(FontBuf);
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
void ShowModeless(QWidget* window)
{
    if (window == nullptr)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void TZAZIREZI::MMANClick() { ShowModeless(ManualWindow); }

void TZAZIREZI::MINFOClick() { ShowModeless(AboutWindow); }

// ---- File menu and closing ----

bool TZAZIREZI::DealWithUnwrittenEdits()
{
    if (!HasUnwrittenEdits())
        return true;
    if (!AskWriteCharacter())
        return false;
    CharModified = false;
    CharWritten = true;
    return true;
}

TZAZIREZI::TSaveAnswer TZAZIREZI::AskSaveImage(const QString& title)
{
    if (!HasUnsavedChanges())
        return TSaveAnswer::NothingToSave;
    if (!Dialogs.AskYesNo(title, SaveQuestion))
        return TSaveAnswer::Discarded;
    return SaveImage() ? TSaveAnswer::Saved : TSaveAnswer::Cancelled;
}

void TZAZIREZI::MLOADClick()
{
    if (!DealWithUnwrittenEdits())
        return;
    const TSaveAnswer answer = AskSaveImage(ConfirmationTitle);
    if (answer == TSaveAnswer::Cancelled)
        return; // nothing was saved: the changes stay and nothing is loaded
    if (answer != TSaveAnswer::NothingToSave) {
        BufModified = false;
        BufSaved = true;
    }
    if (const std::optional<QString> path = Dialogs.RunOpenDialog()) {
        // A failed load throws here and changes nothing.
        FontBuf = rm4::LoadImageFile(LocalPath(*path));
        FileName = NamePart(*path);
        CharModified = false;
        CharWritten = false;
        BufModified = false;
        BufSaved = false;
    }
    Addr = 0;
    RefreshView();
    ShowTitle();
}

bool TZAZIREZI::SaveImage()
{
    const std::optional<QString> path = Dialogs.RunSaveDialog(FileName);
    if (!path)
        return false;
    // A failed save throws here: name, flags and view stay as they were.
    rm4::SaveImageFile(LocalPath(*path), FontBuf);
    FileName = NamePart(*path);
    Addr = 0;
    RefreshView();
    ShowTitle();
    BufModified = false;
    BufSaved = false;
    return true;
}

void TZAZIREZI::MSAVEClick()
{
    if (DealWithUnwrittenEdits())
        SaveImage();
}

void TZAZIREZI::MEXITClick()
{
    if (!DealWithUnwrittenEdits())
        return;
    switch (AskSaveImage(WarningTitle)) {
    case TSaveAnswer::Cancelled: return; // nothing was saved: the program goes on with its changes
    case TSaveAnswer::Saved:
        BufModified = false;
        BufSaved = true;
        break;
    case TSaveAnswer::NothingToSave:
    case TSaveAnswer::Discarded: break;
    }
    Dialogs.EndProgram(0);
}

void TZAZIREZI::FormClose() { MEXITClick(); }

void TZAZIREZI::closeEvent(QCloseEvent* event)
{
    // The window stays open: Exit ends the program, and a save that fails
    // or is cancelled inside it keeps the program running.
    event->ignore();
    Guarded([this] { FormClose(); });
}
