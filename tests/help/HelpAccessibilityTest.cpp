// What assistive technology learns of the About and Manual windows, walked
// through Qt's accessibility tree in-process: each is a window, and its
// picture and text have names.
#include "help/UAbout.h"
#include "help/uman.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/CaseName.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace rm4::test {
namespace {

// Each case pairs a window factory with the object name to look up and the role and name that node
// must report. The one parameterised test builds a fresh window for a case, shows it, waits until
// it is exposed and then searches from the window's own accessible interface. In the cases for
// Form1 and Form2 that starting node is itself the one looked for.
struct HelpNodeCase {
    const char* name;
    friend void PrintTo(const HelpNodeCase& c, std::ostream* out) { *out << c.name; }
    std::unique_ptr<HelpWindow> (*make)();
    const char* object;
    QAccessible::Role role;
    const char* accessibleName; // nullptr: the window's title
};

std::unique_ptr<HelpWindow> MakeAbout() { return std::make_unique<TForm1>(); }
std::unique_ptr<HelpWindow> MakeManual() { return std::make_unique<TForm2>(); }

class HelpAccessibleTree : public testing::TestWithParam<HelpNodeCase> {};

TEST_P(HelpAccessibleTree, ReachesEachPartWithItsRoleAndName)
{
    const HelpNodeCase& c = GetParam();
    const std::unique_ptr<HelpWindow> window = c.make();
    window->present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // Qt's accessibility cache owns the interface, so it is not deleted here; it is usable only
    // while the window lives.
    QAccessibleInterface* node
        = FindAccessible(QAccessible::queryAccessibleInterface(window.get()), QString::fromLatin1(c.object));
    ASSERT_NE(node, nullptr) << c.object << " is not in the tree";
    EXPECT_EQ(node->role(), c.role);
    // A null expected name is compared with the title the window has now, so the title's wording
    // is not repeated in the table.
    EXPECT_EQ(node->text(QAccessible::Name),
              c.accessibleName != nullptr ? QString::fromUtf8(c.accessibleName) : window->windowTitle());
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, HelpAccessibleTree,
    testing::Values(HelpNodeCase{"AboutWindow", MakeAbout, "Form1", QAccessible::Window, nullptr},
                    HelpNodeCase{"AboutPicture", MakeAbout, "Image1", QAccessible::Graphic,
                                 "Picture of the RM4/150 teleprinter"},
                    HelpNodeCase{"ManualWindow", MakeManual, "Form2", QAccessible::Window, nullptr},
                    HelpNodeCase{"ManualText", MakeManual, "Memo1", QAccessible::EditableText, "Manual"}),
    CaseName());

} // namespace
} // namespace rm4::test
