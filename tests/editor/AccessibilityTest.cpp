// What assistive technology learns of the editor window, walked through
// Qt's accessibility tree in-process as a screen reader's bridge walks it:
// each control is reached from the window, with its role, its name and the
// caption that labels it; the error line tells its changes.
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/CaseName.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <utility>
#include <vector>

namespace rm4::test {
namespace {

struct NodeCase {
    const char* name;
    friend void PrintTo(const NodeCase& c, std::ostream* out) { *out << c.name; }
    const char* object;
    QAccessible::Role role;
    const char* accessibleName; // nullptr: the window's title
    const char* labelledBy = nullptr; // the caption's object name
};

class AccessibleTree : public EditorFixture, public testing::WithParamInterface<NodeCase> {};

TEST_P(AccessibleTree, ReachesEachControlWithItsRoleNameAndCaption)
{
    const NodeCase& c = GetParam();
    QAccessibleInterface* node
        = FindAccessible(QAccessible::queryAccessibleInterface(&window), QString::fromLatin1(c.object));
    ASSERT_NE(node, nullptr) << c.object << " is not in the tree";
    EXPECT_EQ(node->role(), c.role);
    EXPECT_EQ(node->text(QAccessible::Name),
              c.accessibleName != nullptr ? QString::fromUtf8(c.accessibleName) : window.windowTitle());

    QStringList labels;
    for (const auto& [label, relation] : node->relations(QAccessible::Label))
        labels << label->object()->objectName();
    EXPECT_EQ(labels, c.labelledBy != nullptr ? QStringList{QString::fromLatin1(c.labelledBy)} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, AccessibleTree,
    testing::Values(NodeCase{"EditorWindow", "ZAZIREZI", QAccessible::Window, nullptr},
                    NodeCase{"HexDump", "Memo1", QAccessible::EditableText, "Hex dump"},
                    NodeCase{"Address", "Laddr", QAccessible::StaticText, "$00", "Label1"},
                    NodeCase{"Code", "LCODE", QAccessible::StaticText, "[00.000] --> 11.100", "Label2"},
                    NodeCase{"CharIt", "LCHIT", QAccessible::StaticText, "U 7", "Label3"},
                    NodeCase{"CharUs", "LCHUS", QAccessible::StaticText, "U 7", "Label4"},
                    NodeCase{"ButtonPanel", "Panel2", QAccessible::Grouping, ""},
                    NodeCase{"Dot", "Shape10", QAccessible::CheckBox, "Row 2, column 2: off"},
                    NodeCase{"Mark", "Shape72", QAccessible::CheckBox, "Row 8, column 9: end-of-character mark, off"}),
    CaseName());

// The accessibility events of one object, as a screen reader's bridge
// receives them: Qt sends none until a bridge turns it on.
class EventRecorder {
public:
    explicit EventRecorder(QObject* object)
    {
        watched = object;
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->object() == watched)
                events.push_back(event->type());
        });
    }
    ~EventRecorder()
    {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        events.clear();
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<QAccessible::Event> take() { return std::exchange(events, {}); }

private:
    static inline QObject* watched = nullptr;
    static inline std::vector<QAccessible::Event> events;
};

using ErrorLine = EditorFixture;

// A new text is a change of the label's name, read out; an error that
// appears is an alert as well, read wherever the focus is.
TEST_F(ErrorLine, TellsEachChangeAndAlertsToAnError)
{
    QObject* line = window.findChild<QLabel*>(QStringLiteral("LERROR"));
    ASSERT_NE(line, nullptr);
    EventRecorder recorder(line);

    click(3, 4);
    EXPECT_EQ(recorder.take(), std::vector<QAccessible::Event>{});
    click(3, 5);
    EXPECT_EQ(recorder.take(), (std::vector<QAccessible::Event>{QAccessible::NameChanged, QAccessible::Alert}));
    click(3, 5);
    EXPECT_EQ(recorder.take(), std::vector<QAccessible::Event>{QAccessible::NameChanged});
}

} // namespace
} // namespace rm4::test
