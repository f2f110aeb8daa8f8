// The editor window's construction and layout: its controls and menu, their
// places in design units, scaling to the screen, and the Qt events that lead
// to the handlers.
#include "editor/DotShape.h"
#include "editor/DumpBox.h"
#include "editor/UZudez.h"
#include "ui/CommandKeys.h"
#include "ui/DesignUnits.h"
#include "ui/ScreenFit.h"
#include "widgets/AccessibleRole.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace rm4 {

namespace {

// Geometry in design units (192 pixels per inch).
struct DesignRect {
    int left, top, width, height;
};

constexpr QSize ClientSize{1000, 775};
constexpr int FontHeight = 27;
// The buttons' captions: the desktop's usual sans-serif at its usual 9
// points, fixed in design units like every other text of the window, so
// that a large desktop font cannot clip them in their designed boxes.
constexpr int ButtonFontHeight = 24;

// Dot n in column c, row r: 48 units between columns, 80 between rows.
constexpr DesignRect DotBox(int dot)
{
    const DotPos pos = DotPosition(dot);
    return {24 + 48 * (pos.column - 1), 24 + 80 * (pos.row - 1), 44, 49};
}

// Caption and value labels, top to bottom: Address, Code, Char[it], Char[us].
constexpr std::array<DesignRect, 4> CaptionBoxes{{
    {480, 14, 169, 37},
    {480, 44, 168, 37},
    {479, 76, 169, 37},
    {480, 112, 202, 33},
}};
constexpr std::array<const char*, 4> CaptionTexts{
    QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Address:"), QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Code:"),
    QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Char[it]:"), QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Char[us]:")};
constexpr DesignRect LaddrBox{650, 14, 342, 37};
constexpr DesignRect LCODEBox{650, 44, 342, 37};
constexpr DesignRect LCHITBox{650, 76, 342, 37};
constexpr DesignRect LCHUSBox{650, 112, 304, 37};
constexpr DesignRect Memo1Box{480, 160, 512, 464};
constexpr int Panel2Height = 129;
// On Panel2.
constexpr DesignRect LERRORBox{24, 10, 968, 34};
constexpr int ButtonTop = 56;
constexpr int ButtonWidth = 180;
constexpr int ButtonHeight = 56;
constexpr int BNEXTLeft = 22;
constexpr int BPREVLeft = 214;
constexpr int BCLEARLeft = 406;
constexpr int BWRITELeft = 598;
constexpr int BDUMPLeft = 790;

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

TZAZIREZI::TZAZIREZI(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent)
    , dialogs_(dialogs)
    , scale_(*this, [this](int oldDpi, int newDpi) {
        // Taken before the new smallest size can grow the window.
        const QSize client = lastClient();
        applyScale();
        // On a screen of another resolution the window keeps its size in design units.
        if (oldDpi != 0)
            resizeClient(KeepDesignSize(client, ClientSize, oldDpi, newDpi));
    })
{
    setObjectName(QStringLiteral("ZAZIREZI"));
    createControls();
    createMenu();
    FormCreate();

    scale_.update();
    // Client area of the design size under the menu bar; the window is put
    // in the middle of the screen when first shown.
    resizeClient(DesignToPixels(*this, ClientSize));
    Memo1->setFocus();
}

void TZAZIREZI::resizeClient(QSize client)
{
    // The window's smallest size follows the client area's at once, so that
    // a smaller client area is not held at the old one.
    layout()->activate();
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    sizedClient_ = client;
    sizedWindow_ = size();
}

QSize TZAZIREZI::lastClient() const
{
    // The menu bar takes its new height before the window is sized again, so
    // the client area may have changed only by that: the size given last
    // counts while the user has not resized the window since.
    return size() == sizedWindow_ ? sizedClient_ : clientArea_->size();
}

void TZAZIREZI::placeOnScreen()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = FrameGeometry(*this);
    SetFrameGeometry(*this, FitFrame(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frame.size(), area), area));
}

void TZAZIREZI::createControls()
{
    clientArea_ = new QWidget(this);
    setCentralWidget(clientArea_);
    clientArea_->installEventFilter(this);

    for (int n = 1; n <= DotCount; ++n) {
        auto* shape = new DotShape(n, clientArea_);
        // Disabled dots take no part in editing: clicks go past them.
        if (IsDisabledDot(n))
            shape->setAttribute(Qt::WA_TransparentForMouseEvents);
        Shapes[static_cast<std::size_t>(n - 1)] = shape;
    }

    for (std::size_t i = 0; i < captions_.size(); ++i)
        captions_[i] = NewLabel(clientArea_, QStringLiteral("Label%1").arg(i + 1), tr(CaptionTexts[i]));
    Laddr = NewLabel(clientArea_, QStringLiteral("Laddr"));
    LCODE = NewLabel(clientArea_, QStringLiteral("LCODE"));
    LCHIT = NewLabel(clientArea_, QStringLiteral("LCHIT"));
    LCHUS = NewLabel(clientArea_, QStringLiteral("LCHUS"));

    // Editable, but what is typed into it is never read back.
    Memo1 = new DumpBox(clientArea_, [this](QClipboard::Mode mode) { return readClipboard(mode); });
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the buttons.
    Memo1->setTabChangesFocus(true);
    Memo1->viewport()->installEventFilter(this);

    Panel2 = new QFrame(clientArea_);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    LERROR = NewLabel(Panel2, QStringLiteral("LERROR"));
    QPalette errorPalette = LERROR->palette();
    errorPalette.setColor(QPalette::WindowText, Qt::red);
    LERROR->setPalette(errorPalette);

    BNEXT = NewButton(Panel2, QStringLiteral("BNEXT"), tr("Next"));
    BPREV = NewButton(Panel2, QStringLiteral("BPREV"), tr("Previous"));
    BCLEAR = NewButton(Panel2, QStringLiteral("BCLEAR"), tr("Clear"));
    BWRITE = NewButton(Panel2, QStringLiteral("BWRITE"), tr("Write"));
    BDUMP = NewButton(Panel2, QStringLiteral("BDUMP"), tr("Hexdump"));
    connect(BNEXT, &QPushButton::clicked, this, [this] { guarded([this] { BNEXTClick(); }); });
    connect(BPREV, &QPushButton::clicked, this, [this] { guarded([this] { BPREVClick(); }); });
    connect(BCLEAR, &QPushButton::clicked, this, [this] { guarded([this] { BCLEARClick(); }); });
    connect(BWRITE, &QPushButton::clicked, this, [this] { guarded([this] { BWRITEClick(); }); });
    connect(BDUMP, &QPushButton::clicked, this, [this] { guarded([this] { BDUMPClick(); }); });

    // Keyboard focus: the hex dump box, then the buttons.
    setTabOrder(Memo1, BNEXT);
    setTabOrder(BNEXT, BPREV);
    setTabOrder(BPREV, BWRITE);
    setTabOrder(BWRITE, BCLEAR);
    setTabOrder(BCLEAR, BDUMP);
    createGridInput();
    createButtonKeys();
    describeForAccessibility();
}

void TZAZIREZI::describeForAccessibility()
{
    Memo1->setAccessibleName(tr("Hex dump"));
    // Each caption names the value beside it.
    const std::array<QLabel*, 4> values{Laddr, LCODE, LCHIT, LCHUS};
    for (std::size_t i = 0; i < captions_.size(); ++i)
        captions_[i]->setBuddy(values[i]);
    // Only a grouping of the error line and the buttons, which Qt would
    // report as a frame, as windows are.
    SetAccessibleRole(*Panel2, QAccessible::Grouping);
}

void TZAZIREZI::createMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto newAction = [](QMenu* menu, const QString& name, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setMenuRole(QAction::NoRole);
        return action;
    };

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("MFILE"));
    MLOAD = newAction(file, QStringLiteral("MLOAD"), tr("&Load"));
    MSAVE = newAction(file, QStringLiteral("MSAVE"), tr("&Save"));
    file->addSeparator();
    MEXIT = newAction(file, QStringLiteral("MEXIT"), tr("Exit"));

    createEditMenu(bar);
    createViewMenu(bar);

    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("MHELP"));
    MMAN = newAction(help, QStringLiteral("MMAN"), tr("&Manual"));
    MINFO = newAction(help, QStringLiteral("MINFO"), tr("&About"));

    // Window shortcuts: they act while the editor window is the active
    // one, never inside a dialog or a help window.
    MLOAD->setShortcuts(CommandKeys({Qt::CTRL | Qt::Key_O}, QKeySequence::Open));
    MSAVE->setShortcuts(CommandKeys({Qt::CTRL | Qt::Key_S}, QKeySequence::Save));
    MEXIT->setShortcuts(CommandKeys({Qt::CTRL | Qt::Key_Q}, QKeySequence::Quit));
    MMAN->setShortcuts(CommandKeys({Qt::Key_F1}, QKeySequence::HelpContents));
    connect(MLOAD, &QAction::triggered, this, [this] { guarded([this] { MLOADClick(); }); });
    connect(MSAVE, &QAction::triggered, this, [this] { guarded([this] { MSAVEClick(); }); });
    connect(MEXIT, &QAction::triggered, this, [this] { guarded([this] { MEXITClick(); }); });
    connect(MMAN, &QAction::triggered, this, [this] { guarded([this] { MMANClick(); }); });
    connect(MINFO, &QAction::triggered, this, [this] { guarded([this] { MINFOClick(); }); });
}

void TZAZIREZI::createViewMenu(QMenuBar* bar)
{
    QMenu* view = bar->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("MVIEW"));
    const auto add = [view](const QString& name, const QString& text, Qt::Key key) {
        QAction* action = view->addAction(text);
        action->setObjectName(name);
        action->setMenuRole(QAction::NoRole);
        action->setShortcut(QKeySequence(key));
        return action;
    };
    MALL = add(QStringLiteral("MALL"), tr("&All glyphs"), Qt::Key_F2);
    MPREVIEW = add(QStringLiteral("MPREVIEW"), tr("&Print preview"), Qt::Key_F3);
    connect(MALL, &QAction::triggered, this, [this] { guarded([this] { MALLClick(); }); });
    connect(MPREVIEW, &QAction::triggered, this, [this] { guarded([this] { MPREVIEWClick(); }); });
}

void TZAZIREZI::applyScale()
{
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(DesignToPixels(*this, FontHeight));
    QFont monoBold = mono;
    monoBold.setBold(true);

    for (QLabel* caption : captions_)
        caption->setFont(monoBold);
    for (QLabel* value : {Laddr, LCODE, LCHIT, LCHUS})
        value->setFont(mono);
    Memo1->setFont(mono);
    LERROR->setFont(monoBold);
    QFont buttonFont(QStringLiteral("DejaVu Sans"));
    buttonFont.setPixelSize(DesignToPixels(*this, ButtonFontHeight));
    for (QPushButton* button : {BNEXT, BPREV, BCLEAR, BWRITE, BDUMP})
        button->setFont(buttonFont);

    // Every control has its designed place: a smaller window would lay
    // them over one another.
    clientArea_->setMinimumSize(DesignToPixels(*this, ClientSize));
    layOutControls();
}

void TZAZIREZI::layOutControls()
{
    auto px = [this](int units) { return DesignToPixels(*this, units); };
    auto place = [&px](QWidget* widget, const DesignRect& r) {
        widget->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
    };
    // Controls anchored on the right keep their design margin to the client edge.
    const int clientWidth = clientArea_->width();
    auto stretch = [&](QWidget* widget, const DesignRect& r) {
        const int rightMargin = px(ClientSize.width()) - px(r.left) - px(r.width);
        widget->setGeometry(px(r.left), px(r.top), std::max(0, clientWidth - px(r.left) - rightMargin), px(r.height));
    };

    for (int n = 1; n <= DotCount; ++n)
        place(Shapes[static_cast<std::size_t>(n - 1)], DotBox(n));
    for (std::size_t i = 0; i < captions_.size(); ++i)
        place(captions_[i], CaptionBoxes[i]);
    stretch(Laddr, LaddrBox);
    stretch(LCODE, LCODEBox);
    stretch(LCHIT, LCHITBox);
    place(LCHUS, LCHUSBox);
    stretch(Memo1, Memo1Box);

    Panel2->setGeometry(0, clientArea_->height() - px(Panel2Height), clientWidth, px(Panel2Height));
    place(LERROR, LERRORBox);
    const std::array<std::pair<QPushButton*, int>, 5> buttons{
        {{BNEXT, BNEXTLeft}, {BPREV, BPREVLeft}, {BCLEAR, BCLEARLeft}, {BWRITE, BWRITELeft}, {BDUMP, BDUMPLeft}}};
    for (const auto& [button, left] : buttons)
        place(button, {left, ButtonTop, ButtonWidth, ButtonHeight});
}

bool TZAZIREZI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == clientArea_ && event->type() == QEvent::Resize) {
        layOutControls();
    } else if (Memo1 != nullptr && watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { Memo1DblClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TZAZIREZI::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window shown on, or moved to, a screen of another resolution is
    // scaled again.
    scale_.shown(windowHandle(), this);
    if (!placed_) {
        placed_ = true;
        placeOnScreen();
        FitWhenFramed(windowHandle(), [this] { KeepInsideScreen(*this, screen()); });
    }
}

void TZAZIREZI::closeEvent(QCloseEvent* event)
{
    // The window stays open: Exit ends the program, and a save that fails
    // or is cancelled inside it keeps the program running.
    event->ignore();
    guarded([this] { FormClose(); });
}

} // namespace rm4
