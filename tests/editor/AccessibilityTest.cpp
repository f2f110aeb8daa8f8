// What assistive technology learns of the editor and the help windows,
// walked through Qt's accessibility tree in-process as a screen reader's
// bridge walks it: each control is reached from its window, with its role,
// its name and the caption that labels it; the error line tells its changes.
#include "help/UAbout.h"
#include "help/uman.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rm4::test {
namespace {

// The interface of the object named name under root, reached by walking
// the children, or null.
QAccessibleInterface* Find(QAccessibleInterface* root, const QString& name)
{
    if (root == nullptr)
        return nullptr;
    if (root->object() != nullptr && root->object()->objectName() == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = Find(root->child(i), name))
            return found;
    }
    return nullptr;
}

enum class Window { Editor, About, Manual };

std::unique_ptr<QWidget> Make(Window window)
{
    switch (window) {
    case Window::About: return std::make_unique<TForm1>();
    case Window::Manual: return std::make_unique<TForm2>();
    case Window::Editor: break;
    }
    return nullptr;
}

struct NodeCase {
    const char* name;
    friend void PrintTo(const NodeCase& c, std::ostream* out) { *out << c.name; }
    Window window;
    const char* object;
    QAccessible::Role role;
    const char* accessibleName; // nullptr: the window's title
    const char* labelledBy = nullptr; // the caption's object name
};

class AccessibleTree : public EditorFixture, public testing::WithParamInterface<NodeCase> {};

TEST_P(AccessibleTree, ReachesEachControlWithItsRoleNameAndCaption)
{
    const NodeCase& c = GetParam();
    std::unique_ptr<QWidget> help = Make(c.window);
    QWidget& top = help ? *help : static_cast<QWidget&>(window);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

    QAccessibleInterface* node = Find(QAccessible::queryAccessibleInterface(&top), QString::fromLatin1(c.object));
    ASSERT_NE(node, nullptr) << c.object << " is not in the tree";
    EXPECT_EQ(node->role(), c.role);
    EXPECT_EQ(node->text(QAccessible::Name),
              c.accessibleName != nullptr ? QString::fromUtf8(c.accessibleName) : top.windowTitle());

    QStringList labels;
    for (const auto& [label, relation] : node->relations(QAccessible::Label))
        labels << label->object()->objectName();
    EXPECT_EQ(labels, c.labelledBy != nullptr ? QStringList{QString::fromLatin1(c.labelledBy)} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, AccessibleTree,
    testing::Values(NodeCase{"EditorWindow", Window::Editor, "ZAZIREZI", QAccessible::Window, nullptr},
                    NodeCase{"HexDump", Window::Editor, "Memo1", QAccessible::EditableText, "Hex dump"},
                    NodeCase{"Address", Window::Editor, "Laddr", QAccessible::StaticText, "$00", "Label1"},
                    NodeCase{"Code", Window::Editor, "LCODE", QAccessible::StaticText, "[00.000] --> 11.100", "Label2"},
                    NodeCase{"CharIt", Window::Editor, "LCHIT", QAccessible::StaticText, "U 7", "Label3"},
                    NodeCase{"CharUs", Window::Editor, "LCHUS", QAccessible::StaticText, "U 7", "Label4"},
                    NodeCase{"ButtonPanel", Window::Editor, "Panel2", QAccessible::Grouping, ""},
                    NodeCase{"Dot", Window::Editor, "Shape10", QAccessible::CheckBox, "Row 2, column 2: off"},
                    NodeCase{"Mark", Window::Editor, "Shape72", QAccessible::CheckBox,
                             "Row 8, column 9: end-of-character mark, off"},
                    NodeCase{"AboutWindow", Window::About, "Form1", QAccessible::Window, nullptr},
                    NodeCase{"AboutPicture", Window::About, "Image1", QAccessible::Graphic,
                             "Picture of the RM4/150 teleprinter"},
                    NodeCase{"ManualWindow", Window::Manual, "Form2", QAccessible::Window, nullptr},
                    NodeCase{"ManualText", Window::Manual, "Memo1", QAccessible::EditableText, "Manual"}),
    CaseName());

// The accessibility events of one object, as a screen reader's bridge
// receives them: Qt sends none until a bridge turns it on.
class EventRecorder {
public:
    explicit EventRecorder(QObject* watched)
    {
        watched_ = watched;
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->object() == watched_)
                events_.push_back(event->type());
        });
    }
    ~EventRecorder()
    {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        events_.clear();
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<QAccessible::Event> take() { return std::exchange(events_, {}); }

private:
    static inline QObject* watched_ = nullptr;
    static inline std::vector<QAccessible::Event> events_;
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
