// Driving the editor window in tests: clicks go through the window like a
// real user's, and the dot grid reads back as a picture of 8 rows:
//   .  white (off)    #  black (on)    B  blue (mark)
//   R  red (error)    -  silver (disabled)
#pragma once

#include "editor/DotShape.h"
#include "editor/UZudez.h"
#include "image/FontImage.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/DesignUnits.h"
#include "ui/GlyphPainter.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <string>

namespace rm4::test {

inline char DotSymbol(const QColor& colour)
{
    switch (colour.rgb() & 0xFFFFFF) {
    case 0xFFFFFF: return '.';
    case 0x000000: return '#';
    case 0x0000FF: return 'B';
    case 0xFF0000: return 'R';
    case 0xC0C0C0: return '-';
    default: return '?';
    }
}

// Rows 1 to 8, top to bottom, joined by line breaks.
using GridPicture = std::array<const char*, Rows>;

inline std::string JoinRows(const GridPicture& rows)
{
    std::string text;
    for (const char* row : rows) {
        text += row;
        text += '\n';
    }
    return text;
}

inline constexpr GridPicture EmptyGrid{
    ".........", ".........", ".........", ".........", ".........", ".........", ".........", "--------.",
};

// The four editing flags, in the order CharModified, CharWritten,
// BufModified, BufSaved.
struct Flags {
    bool charModified, charWritten, bufModified, bufSaved;
    friend bool operator==(const Flags&, const Flags&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Flags& f)
    {
        return out << "{CharModified " << f.charModified << ", CharWritten " << f.charWritten << ", BufModified "
                   << f.bufModified << ", BufSaved " << f.bufSaved << "}";
    }
};

// The title as the window shows it (Qt reads "[*]" in windowTitle()).
inline QString ShownTitle(const QWidget& window)
{
    return window.windowHandle() != nullptr ? window.windowHandle()->title() : QString();
}

class EditorFixture : public testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    DotShape* dot(int row, int column) const
    {
        return window.shapes()[static_cast<std::size_t>(DotNumber(row, column) - 1)];
    }

    // A press and release on the dot's centre, delivered to whatever the
    // window finds under that point.
    void click(int row, int column, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        DotShape* shape = dot(row, column);
        const QPoint at = shape->mapTo(&window, shape->rect().center());
        QTest::mouseClick(window.windowHandle(), button, keys, at);
    }

    void press(const char* button)
    {
        auto* widget = window.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(widget, nullptr) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    QString text(const char* label) const
    {
        auto* widget = window.findChild<QLabel*>(QString::fromLatin1(label));
        return widget != nullptr ? widget->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(label));
    }

    std::string grid() const
    {
        std::string text;
        for (int row = 1; row <= Rows; ++row) {
            for (int column = 1; column <= Columns; ++column)
                text += DotSymbol(dot(row, column)->colour());
            text += '\n';
        }
        return text;
    }

    QPlainTextEdit* memo() const { return window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

    QStringList memoLines() const
    {
        const QString text = memo()->toPlainText();
        return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
    }

    GlyphBytes slotBytes(int addr) const
    {
        GlyphBytes bytes{};
        std::copy_n(window.fontBuf().begin() + addr, SlotSize, bytes.begin());
        return bytes;
    }

    Flags currentFlags() const
    {
        return {window.charModified(), window.charWritten(), window.bufModified(), window.bufSaved()};
    }

public:
    // Open to the tests as they are to a user.
    ScriptedDialogs dialogs; // outlives the window
    TZAZIREZI window{dialogs};
};

// A double-click as the mouse makes it: press, release, the double-click
// and its release, so that no button stays down for the events after it.
inline void DoubleClick(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

inline const QString SpacingErrorText = QStringLiteral("Error: two adjacent dots are not allowed");
inline const ScriptedDialogs::Call WritePrompt{ScriptedDialogs::Kind::YesNo, QStringLiteral("Warning"),
                                               QStringLiteral("Character not yet written. Write?")};
inline const ScriptedDialogs::Call ClearPrompt{ScriptedDialogs::Kind::YesNo, QStringLiteral("Warning"),
                                               QStringLiteral("Character will be cleared. Are you sure?")};

// A dot as shown, pixel by pixel, against the design drawn straight onto
// the window's background: a circle 44 design units across (or as wide as
// the dot's box allows) with an outline of one unit, in device pixels.
// Sizes and states go back and forth, so that a picture drawn for another
// state or size and shown again is caught.
inline void ExpectDotPicturesFollowStateAndSize()
{
    DotShape dot(1);
    const std::array<QSize, 3> sizes{QSize(22, 25), QSize(44, 49), QSize(22, 25)};
    const std::array<DotState, 6> states{DotState::Off,   DotState::On,       DotState::Mark,
                                         DotState::Error, DotState::Disabled, DotState::Off};
    for (const QSize size : sizes) {
        dot.resize(size);
        for (const DotState state : states) {
            dot.setState(state);
            const QImage shown = dot.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const std::string what = "state " + std::to_string(static_cast<int>(state)) + " at "
                + std::to_string(size.width()) + "x" + std::to_string(size.height());

            QImage design(shown.size(), QImage::Format_RGB32);
            design.setDevicePixelRatio(shown.devicePixelRatio());
            design.fill(dot.palette().window().color());
            QPainter painter(&design);
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal diameter = std::min({DesignToPixels(dot, 44), size.width(), size.height()});
            PaintDot(painter, QRectF((size.width() - diameter) / 2, (size.height() - diameter) / 2, diameter, diameter),
                     state, std::max(1, DesignToPixels(dot, 1)));
            painter.end();

            ASSERT_EQ(shown.size(), design.size()) << what;
            EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), dot.colour().rgb()) << what;
            int worst = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb a = shown.pixel(x, y);
                    const QRgb b = design.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            // Antialiased edges blended in another order differ by a shade.
            EXPECT_LE(worst, 2) << what;
        }
    }
}

// Where the controls sit, in design units (192 pixels per inch), relative
// to their parent: the client area, or Panel2 for the error line and the
// buttons.
struct DesignBox {
    const char* name;
    int left, top, width, height;
};

inline constexpr std::array<DesignBox, 21> DesignLayout{{
    {"Shape1", 24, 24, 44, 49},    {"Shape8", 24, 584, 44, 49},   {"Shape9", 72, 24, 44, 49},
    {"Shape27", 168, 184, 44, 49}, {"Shape72", 408, 584, 44, 49}, {"Label1", 480, 14, 169, 37},
    {"Laddr", 650, 14, 342, 37},   {"Label2", 480, 44, 168, 37},  {"LCODE", 650, 44, 342, 37},
    {"Label3", 479, 76, 169, 37},  {"LCHIT", 650, 76, 342, 37},   {"Label4", 480, 112, 202, 33},
    {"LCHUS", 650, 112, 304, 37},  {"Memo1", 480, 160, 512, 464}, {"Panel2", 0, 646, 1000, 129},
    {"LERROR", 24, 10, 968, 34},   {"BNEXT", 22, 56, 180, 56},    {"BPREV", 214, 56, 180, 56},
    {"BCLEAR", 406, 56, 180, 56},  {"BWRITE", 598, 56, 180, 56},  {"BDUMP", 790, 56, 180, 56},
}};

} // namespace rm4::test
