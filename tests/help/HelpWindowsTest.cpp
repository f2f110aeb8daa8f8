// The About and Manual windows: layout, texts, and how they are shown and hidden.
#include "help/UAbout.h"
#include "help/uman.h"
#include "ui/DesignUnits.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace rm4::test {
namespace {

// Checks the two help windows through what a user meets: place and size, texts, and the ways to
// hide, reopen and raise them. Expected lengths are kept in design units and converted with the
// window under test, so they follow its scale. Tests that hold for both windows run once per table
// entry on a fresh window; the rest build the one they need. Child widgets are found by object
// name, and most checks come after present(), which shows the window.
int Px(const QWidget& widget, int units) { return DesignToPixels(widget, units); }

QRect PxRect(const QWidget& widget, int left, int top, int width, int height)
{
    return {Px(widget, left), Px(widget, top), Px(widget, width), Px(widget, height)};
}

template <class T>
T& Child(const QWidget& window, const char* name)
{
    // The type is part of the search: a widget with the right name but another class is not found.
    // Throwing allows a plain reference to be returned, and GoogleTest reports the exception as a
    // failure of the running test.
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        throw std::runtime_error(std::string("no child named ") + name);
    return *child;
}

// Everything a window shows as text, to compare before and after hiding it.
QStringList Texts(const QWidget& window)
{
    // The title comes first, then labels, then text boxes. Each text carries its widget's object
    // name, so two labels that swapped their texts would also make the lists differ.
    QStringList texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->objectName() + "=" + label->text();
    for (const QPlainTextEdit* edit : window.findChildren<QPlainTextEdit*>())
        texts << edit->objectName() + "=" + edit->toPlainText();
    return texts;
}

// A close request as the window manager sends it: the platform window passes
// it on as a spontaneous close event.
void CloseFromWindowManager(QWidget& window) { window.windowHandle()->close(); }

// Sizes and positions are in design units, not pixels. The factory is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct WindowCase {
    const char* objectName;
    std::unique_ptr<HelpWindow> (*make)();
    const char* title;
    QSize designSize;
    QPoint designPos;
};

// GoogleTest prints a failing case's parameter with this instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const WindowCase& c) { return os << c.objectName; }

const WindowCase WindowCases[] = {
    {"Form1", [] { return std::unique_ptr<HelpWindow>(new TForm1); }, "About RM4FontZudez", {611, 546}, {477, 439}},
    {"Form2",
     [] { return std::unique_ptr<HelpWindow>(new TForm2); },
     "A very small user manual",
     {1202, 575},
     {334, 439}},
};

class EachHelpWindow : public testing::TestWithParam<WindowCase> {
public:
    // GoogleTest constructs the fixture anew for each test, so no test sees a window that another
    // has shown or hidden. The parameter is already set when this initialiser runs.
    std::unique_ptr<HelpWindow> window = GetParam().make();
};

TEST_P(EachHelpWindow, IsCreatedHiddenAndOpensAtItsDesignedPlaceAndSize)
{
    const WindowCase& c = GetParam();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->objectName(), c.objectName);
    EXPECT_EQ(window->windowTitle(), c.title);

    window->present();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(Px(*window, c.designSize.width()), Px(*window, c.designSize.height())));
    EXPECT_EQ(window->pos(), QPoint(Px(*window, c.designPos.x()), Px(*window, c.designPos.y())));

    const auto& button = Child<QPushButton>(*window, "Button1");
    EXPECT_EQ(button.text(), "Dismiss");
    // The button is a strip across the full width at the bottom. For Form1, 546 units high, it
    // starts at 546 - 78 = 468.
    EXPECT_EQ(button.geometry(), QRect(0, window->height() - Px(*window, 78), window->width(), Px(*window, 78)));
}

TEST_P(EachHelpWindow, DismissHidesAndShowingAgainBringsTheSameContents)
{
    window->present();
    const QStringList before = Texts(*window);

    QTest::mouseClick(&Child<QPushButton>(*window, "Button1"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());

    window->present();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Texts(*window), before);
}

TEST_P(EachHelpWindow, ClosingByTheWindowManagerHidesAndKeepsTheWindow)
{
    // Showing comes first because CloseFromWindowManager needs windowHandle(), which stays null
    // until the widget has a native window.
    window->present();
    const QStringList before = Texts(*window);
    // Becomes null if the widget is destroyed, which the pointer held by the fixture would not
    // reveal.
    QPointer<QWidget> alive(window.get());

    CloseFromWindowManager(*window);
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(alive);

    window->present();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Texts(*window), before);
}

TEST_P(EachHelpWindow, EscapeHidesItAsDismissDoes)
{
    window->present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QStringList before = Texts(*window);
    // Keys go where a user's would, to the focused child if there is one, so Escape has to work
    // from inside the window's contents too.
    QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window.get();
    QTest::keyClick(focus, Qt::Key_A);
    EXPECT_TRUE(window->isVisible()); // other keys do nothing to it
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    window->present();
    EXPECT_EQ(Texts(*window), before);
}

// The object name becomes the end of the test name, so it must be unique in the table and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, EachHelpWindow, testing::ValuesIn(WindowCases),
                         [](const auto& info) { return std::string(info.param.objectName); });

TEST(HelpWindows, ShowingAnOpenWindowAgainBringsThatWindowToTheFront)
{
    TForm1 about;
    TForm2 manual;
    // Activation is settled with the window system after present() returns, so this runs the event
    // loop until the window is active or the wait times out.
    const auto isActive
        = [](QWidget& window) { return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }); };

    manual.present();
    about.present();
    // Without this the last activation check could pass merely because the manual had never lost
    // its place.
    ASSERT_TRUE(isActive(about));
    manual.present();
    EXPECT_TRUE(isActive(manual));
    EXPECT_TRUE(about.isVisible());
}

TEST(AboutWindow, ShowsThePictureNameAndPurposeInTheirBoxes)
{
    TForm1 about;
    about.present();

    const auto& image = Child<QLabel>(about, "Image1");
    // The picture is 320 by 240 pixels while its box is 160 by 120 units. Both have the ratio 4:3,
    // so scaling the contents to the box does not distort it.
    EXPECT_EQ(image.pixmap().size(), QSize(320, 240));
    EXPECT_TRUE(image.hasScaledContents());

    struct Box {
        const char* name;
        QRect design;
        const char* text;
    };
    const Box boxes[] = {
        {"Image1", {240, 8, 160, 120}, ""},
        {"Label2", {192, 128, 252, 37}, "RM4/150 Vuda Darad"},
        {"Label1",
         {16, 184, 611, 162},
         "A little program to display and edit the RM4/150\nitalian army teletypewriter font"},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        const auto& label = Child<QLabel>(about, box.name);
        EXPECT_EQ(label.geometry(),
                  PxRect(about, box.design.x(), box.design.y(), box.design.width(), box.design.height()));
        EXPECT_EQ(label.text(), box.text);
    }
}

TEST(AboutWindow, EveryTextFitsOnTheWindowWithoutOverlapping)
{
    TForm1 about;
    about.present();
    const QRect buttonArea = Child<QPushButton>(about, "Button1").geometry();

    for (const char* name : {"Label2", "Label1", "Label3"}) {
        SCOPED_TRACE(name);
        const auto& label = Child<QLabel>(about, name);
        // Label1's box runs from 16 to 16 + 611 = 627 units, past the window's width of 611, so
        // only the part on the window counts as room for text.
        const QRect visible = label.geometry() & about.rect();
        const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
        // Measured with the label's own font, alignment and wrapping. The result may be larger
        // than the rectangle passed in, which is how text that does not fit shows up. It is
        // measured from the origin and then moved to the label's place.
        QRect needed = QFontMetrics(label.font()).boundingRect(QRect(QPoint(), visible.size()), flags, label.text());
        needed.translate(visible.topLeft());
        EXPECT_TRUE(visible.contains(needed)) << needed.width() << "x" << needed.height() << " needed";
        EXPECT_FALSE(needed.intersects(buttonArea));
    }
}

TEST(AboutWindow, LicenceNoticeShowsTheVersionAndMatchesTheLicenceFile)
{
    QFile licence(QStringLiteral(RM4_LICENSE_FILE));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(licence.readAll());
    EXPECT_TRUE(text.contains("GNU GENERAL PUBLIC LICENSE"));
    EXPECT_TRUE(text.contains("Version 3, 29 June 2007"));

    TForm1 about;
    // The window is not shown here: the notice has to be in place once the window is constructed.
    const QString notice = Child<QLabel>(about, "Label3").text();
    // The adjacent literals join into one, so RM4_VERSION must be a string literal. The newline
    // makes sure nothing follows the version on the first line.
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Version " RM4_VERSION "\n")));
    EXPECT_TRUE(notice.contains("Copyright"));
    EXPECT_TRUE(notice.contains("ABSOLUTELY NO WARRANTY"));
    EXPECT_TRUE(notice.contains("GNU General Public License, version 3 or any later version"));
}

// The manual's own words are its business; what matters here is that the
// box shows each of its lines whole, as far as scrolling goes.
TEST(ManualWindow, ScrollingBringsEveryLineWhollyIntoView)
{
    TForm2 manual;
    manual.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manual));
    auto& memo = Child<QPlainTextEdit>(manual, "Memo1");
    const QTextDocument& document = *memo.document();
    // Blocks are the text's own lines; wrapping one onto more rows does not change this count.
    ASSERT_EQ(document.blockCount(), 23);
    const QRect view = memo.viewport()->rect();
    // Where a line ends in the box, as scrolled now.
    const auto lineEnd = [&memo](const QTextBlock& block) {
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        // The rectangle is in viewport coordinates, so the same block gives another result after
        // scrolling.
        return memo.cursorRect(cursor);
    };

    // The widest line, with the box scrolled to its left edge.
    QTextBlock widest = document.firstBlock();
    // All ends are measured at one scroll position, so they can be compared with each other. On a
    // tie the earlier line stays.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (lineEnd(block).right() > lineEnd(widest).right())
            widest = block;
    }
    // right() is the last pixel covered, not the one after it: a view 100 wide covers 0 to 99, so
    // an end at 99 fits and one at 100 needs the bar.
    EXPECT_EQ(memo.horizontalScrollBar()->isVisible(), lineEnd(widest).right() >= view.width());

    // Scrolled right to the end, the widest line ends inside the box; scrolled
    // down to the end, so does the last line.
    memo.horizontalScrollBar()->setValue(memo.horizontalScrollBar()->maximum());
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_LT(lineEnd(widest).right(), view.width());
    const QRect last = lineEnd(document.lastBlock());
    EXPECT_TRUE(view.contains(QRect(0, last.top(), 1, last.height())))
        << last.top() << ".." << last.bottom() << " of " << view.height();
}

TEST(ManualWindow, TextIsReadOnlyMonospacedAndScrollsVertically)
{
    TForm2 manual;
    manual.present();
    auto& memo = Child<QPlainTextEdit>(manual, "Memo1");
    const QString text = memo.toPlainText();

    memo.setFocus();
    QTest::keyClicks(&memo, "typed");
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QTest::keyClick(&memo, Qt::Key_Delete);
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.toPlainText(), text);

    // QFontInfo tells which font is really used, while memo.font() only tells which was asked for,
    // so a substituted font fails here.
    EXPECT_EQ(QFontInfo(memo.font()).family(), "DejaVu Sans Mono");
    EXPECT_TRUE(QFontInfo(memo.font()).fixedPitch());
    EXPECT_EQ(memo.font().pixelSize(), Px(manual, 27));
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // 23 lines do not fit in the box at its designed height.
    EXPECT_TRUE(memo.verticalScrollBar()->isVisible());
    // The box ends at 496 units and the button begins at 575 - 78 = 497, which leaves one unit
    // between them.
    EXPECT_EQ(memo.geometry(), QRect(0, 0, manual.width(), Px(manual, 496)));
}

TEST(ManualWindow, TextBoxTakesTheHeightTheUserAdds)
{
    TForm2 manual;
    manual.present();
    // The 100 is in pixels, not design units, so below it is added after the conversion.
    manual.resize(manual.width() + 100, manual.height() + 100);
    QApplication::processEvents();

    const auto& memo = Child<QPlainTextEdit>(manual, "Memo1");
    const auto& button = Child<QPushButton>(manual, "Button1");
    // The box takes all the added height and the button only moves down. At one pixel per unit the
    // window is 675 high, the box 596, and the button starts at 597.
    EXPECT_EQ(memo.geometry(), QRect(0, 0, manual.width(), Px(manual, 496) + 100));
    EXPECT_EQ(button.geometry(), QRect(0, manual.height() - Px(manual, 78), manual.width(), Px(manual, 78)));
}

} // namespace
} // namespace rm4::test
