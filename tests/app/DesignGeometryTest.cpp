// Every window of the program on a screen of 192 logical dots per inch and
// on one of 96, as the program scales them: at 192 dpi every position and
// size is its design value, at 96 dpi half of it, halves rounded up, the
// same everywhere. One table holds the design values of every component.
// The editor cannot be made smaller than its design, and its buttons keep
// their captions whole under a large desktop font.
#include "editor/UZudez.h"
#include "help/UAbout.h"
#include "help/uman.h"
#include "image/FontImage.h"
#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rm4::test {
namespace {

enum class Window { Editor, About, Manual };

// A component's box in design units, relative to its parent: the editor's
// client area (Panel2 for the error line and the buttons), or the help
// window. An empty name is the window itself: its client size, and for a
// help window the place of its frame on the screen.
struct DesignBox {
    Window window;
    std::string name;
    int left, top, width, height;
};

std::vector<DesignBox> DesignBoxes()
{
    // clang-format off
    std::vector<DesignBox> boxes{
        {Window::Editor, "", 0, 0, 1000, 775},
        {Window::Editor, "Label1", 480, 14, 169, 37},
        {Window::Editor, "Laddr", 650, 14, 342, 37},
        {Window::Editor, "Label2", 480, 44, 168, 37},
        {Window::Editor, "LCODE", 650, 44, 342, 37},
        {Window::Editor, "Label3", 479, 76, 169, 37},
        {Window::Editor, "LCHIT", 650, 76, 342, 37},
        {Window::Editor, "Label4", 480, 112, 202, 33},
        {Window::Editor, "LCHUS", 650, 112, 304, 37},
        {Window::Editor, "Memo1", 480, 160, 512, 464},
        {Window::Editor, "Panel2", 0, 646, 1000, 129},
        {Window::Editor, "LERROR", 24, 10, 968, 34},
        {Window::Editor, "BNEXT", 22, 56, 180, 56},
        {Window::Editor, "BPREV", 214, 56, 180, 56},
        {Window::Editor, "BCLEAR", 406, 56, 180, 56},
        {Window::Editor, "BWRITE", 598, 56, 180, 56},
        {Window::Editor, "BDUMP", 790, 56, 180, 56},
        {Window::About, "", 477, 439, 611, 546},
        {Window::About, "Image1", 240, 8, 160, 120},
        {Window::About, "Label2", 192, 128, 252, 37},
        {Window::About, "Label1", 16, 184, 611, 162},
        {Window::About, "Label3", 16, 346, 579, 118},
        {Window::About, "Button1", 0, 468, 611, 78},
        {Window::Manual, "", 334, 439, 1202, 575},
        {Window::Manual, "Memo1", 0, 0, 1202, 496},
        {Window::Manual, "Button1", 0, 497, 1202, 78},
    };
    // clang-format on
    // Dot n in column c, row r: 48 units between columns, 80 between rows.
    for (int n = 1; n <= DotCount; ++n) {
        const DotPos pos = DotPosition(n);
        boxes.push_back(
            {Window::Editor, "Shape" + std::to_string(n), 24 + 48 * (pos.column - 1), 24 + 80 * (pos.row - 1), 44, 49});
    }
    return boxes;
}

// Font heights in design units.
struct DesignFont {
    const char* name;
    Window window;
    int height;
};

constexpr DesignFont DesignFonts[] = {
    {"Laddr", Window::Editor, 27}, {"Label1", Window::Editor, 27}, {"LERROR", Window::Editor, 27},
    {"Memo1", Window::Editor, 27}, {"BNEXT", Window::Editor, 24},  {"Memo1", Window::Manual, 27},
};

struct Density {
    const char* name;
    const char* screen;
    bool half; // 96 dpi: half the design value, halves rounded up
};

class DesignGeometry : public testing::TestWithParam<Density> {
protected:
    void SetUp() override
    {
        for (QScreen* candidate : QGuiApplication::screens())
            if (candidate->name() == QLatin1String(GetParam().screen))
                screen = candidate;
        ASSERT_NE(screen, nullptr) << "not run with the screens of TwoDensities.json";
        ASSERT_EQ(screen->devicePixelRatio(), 1.0) << "not run as the program scales its windows";
        for (QWidget* window : std::initializer_list<QWidget*>{&editor, &about, &manual}) {
            window->setScreen(screen);
            window->move(screen->availableGeometry().topLeft());
        }
        editor.show();
        about.present();
        manual.present();
        for (QWidget* window : std::initializer_list<QWidget*>{&editor, &about, &manual})
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    int pixels(int units) const { return GetParam().half ? (units + 1) / 2 : units; }

    QWidget& windowOf(Window window)
    {
        switch (window) {
        case Window::Editor: return editor;
        case Window::About: return about;
        case Window::Manual: return manual;
        }
        return editor;
    }

public:
    QScreen* screen = nullptr;
    ScriptedDialogs dialogs;
    TZAZIREZI editor{dialogs};
    TForm1 about;
    TForm2 manual;
};

TEST_P(DesignGeometry, EveryComponentIsAtItsDesignValue)
{
    for (const DesignBox& box : DesignBoxes()) {
        QWidget& window = windowOf(box.window);
        SCOPED_TRACE(window.objectName().toStdString() + " " + box.name);
        QRect shown;
        if (box.name.empty() && box.window == Window::Editor) {
            shown = QRect(QPoint(0, 0), editor.centralWidget()->size());
        } else if (box.name.empty()) {
            shown = QRect(window.frameGeometry().topLeft() - screen->geometry().topLeft(), window.size());
        } else {
            const QWidget* widget = window.findChild<QWidget*>(QString::fromStdString(box.name));
            ASSERT_NE(widget, nullptr);
            shown = widget->geometry();
        }
        EXPECT_EQ(shown, QRect(pixels(box.left), pixels(box.top), pixels(box.width), pixels(box.height)));
    }
    for (const DesignFont& font : DesignFonts) {
        const QWidget* widget = windowOf(font.window).findChild<QWidget*>(QString::fromLatin1(font.name));
        ASSERT_NE(widget, nullptr) << font.name;
        EXPECT_EQ(widget->font().pixelSize(), pixels(font.height)) << font.name;
    }
}

TEST_P(DesignGeometry, TheEditorIsNeverSmallerThanItsDesign)
{
    const QSize design(pixels(1000), pixels(775));
    editor.resize(pixels(400), pixels(300));
    QApplication::processEvents();
    EXPECT_EQ(editor.centralWidget()->size(), design);
    editor.resize(editor.size() + QSize(pixels(200), pixels(100)));
    QApplication::processEvents();
    EXPECT_EQ(editor.centralWidget()->size(), design + QSize(pixels(200), pixels(100)));
}

// A desktop font of 16 points, as a desktop theme sets it: the buttons'
// captions keep their design font and fit inside the buttons' frames.
TEST_P(DesignGeometry, TheButtonsKeepTheirCaptionsWholeWithALargeDesktopFont)
{
    const QFont desktop = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    for (const char* name : {"BNEXT", "BPREV", "BCLEAR", "BWRITE", "BDUMP"}) {
        auto* button = editor.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->font().pixelSize(), pixels(24)) << name;
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QSize caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        EXPECT_LE(caption.width(), inside.width()) << name;
        EXPECT_LE(caption.height(), inside.height()) << name;
    }
    QApplication::setFont(desktop);
}

INSTANTIATE_TEST_SUITE_P(Screens, DesignGeometry,
                         testing::Values(Density{"At192Dpi", "d192", false}, Density{"At96Dpi", "d96", true}),
                         CaseName());

} // namespace
} // namespace rm4::test
