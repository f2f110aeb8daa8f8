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

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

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
using TGridPicture = std::array<const char*, rm4::Rows>;

inline std::string JoinRows(const TGridPicture& rows)
{
    std::string text;
    for (const char* row : rows) {
        text += row;
        text += '\n';
    }
    return text;
}

inline constexpr TGridPicture EmptyGrid{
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

class EditorFixture : public testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    TDotShape* Dot(int row, int column) const
    {
        return window.shapes()[static_cast<std::size_t>(rm4::DotNumber(row, column) - 1)];
    }

    // A press and release on the dot's centre, delivered to whatever the
    // window finds under that point.
    void Click(int row, int column, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        TDotShape* dot = Dot(row, column);
        const QPoint at = dot->mapTo(&window, dot->rect().center());
        QTest::mouseClick(window.windowHandle(), button, keys, at);
    }

    void Press(const char* button)
    {
        auto* widget = window.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(widget, nullptr) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    QString Text(const char* label) const
    {
        auto* widget = window.findChild<QLabel*>(QString::fromLatin1(label));
        return widget != nullptr ? widget->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(label));
    }

    std::string Grid() const
    {
        std::string text;
        for (int row = 1; row <= rm4::Rows; ++row) {
            for (int column = 1; column <= rm4::Columns; ++column)
                text += DotSymbol(Dot(row, column)->Colour());
            text += '\n';
        }
        return text;
    }

    QPlainTextEdit* Memo() const { return window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

    QStringList MemoLines() const
    {
        const QString text = Memo()->toPlainText();
        return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
    }

    rm4::TGlyphBytes SlotBytes(int addr) const
    {
        rm4::TGlyphBytes bytes{};
        std::copy_n(window.fontBuf().begin() + addr, rm4::SlotSize, bytes.begin());
        return bytes;
    }

    Flags CurrentFlags() const
    {
        return {window.charModified(), window.charWritten(), window.bufModified(), window.bufSaved()};
    }

    ScriptedDialogs dialogs; // outlives the window
    TZAZIREZI window{dialogs};
};

inline const QString SpacingErrorText = QStringLiteral("Error: two adjacent dots are not allowed");
inline const ScriptedDialogs::Call WritePrompt{ScriptedDialogs::Kind::YesNo, QStringLiteral("Warning"),
                                               QStringLiteral("Character not yet written. Write?")};
inline const ScriptedDialogs::Call ClearPrompt{ScriptedDialogs::Kind::YesNo, QStringLiteral("Warning"),
                                               QStringLiteral("Character will be cleared. Are you sure?")};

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
