// What the tests of the view windows share: the editor window that opens
// and feeds them, driven through its menus and scripted dialogs, and files
// in a folder of the test's own.
#pragma once

#include "tests/editor/EditorTestSupport.h"
#include "tests/support/TempDir.h"
#include "views/AllGlyphsWindow.h"
#include "views/PrintPreviewWindow.h"

#include <QAction>
#include <QPushButton>

#include <cstdint>
#include <string>
#include <vector>

namespace rm4::test {

using Calls = std::vector<ScriptedDialogs::Call>;

inline QRgb Rgb(std::uint32_t rgb) { return 0xFF000000U | rgb; }

inline bool Reddish(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120; }

class ViewWindows : public EditorFixture {
protected:
    void trigger(const char* action)
    {
        auto* item = window.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
    }

    // Triggers the menu item and waits for the window it opens.
    template <class Window>
    Window* open(const char* action, Window* (TZAZIREZI::*opened)() const)
    {
        trigger(action);
        Window* shown = (window.*opened)();
        EXPECT_NE(shown, nullptr) << action;
        if (shown != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown)) << action;
        }
        return shown;
    }

    AllGlyphsWindow* openAllGlyphs() { return open("MALL", &TZAZIREZI::allGlyphsWindow); }
    PrintPreviewWindow* openPreview() { return open("MPREVIEW", &TZAZIREZI::printPreviewWindow); }

    void load(const TBuf& image)
    {
        dialogs.answerOpen(QString::fromStdString(dir_.writeBytes("font.bin", image)));
        trigger("MLOAD");
    }

    // Clicks a button of a view window, found by its name.
    static void clickButton(QWidget* view, const char* name)
    {
        auto* button = view->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The paths of files in the test's folder.
    std::vector<QString> paths(const std::vector<std::string>& names) const
    {
        std::vector<QString> result;
        result.reserve(names.size());
        for (const std::string& name : names)
            result.push_back(QString::fromStdString(dir_.file(name)));
        return result;
    }

    TempDir dir_;
};

} // namespace rm4::test
