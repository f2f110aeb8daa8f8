// The application object's last net: an exception thrown in event handling
// outside any guarded command still reaches the error dialog, and the
// program goes on or ends as the user chooses there.
#include "editor/CommandGuard.h"
#include "editor/RmApplication.h"
#include "image/ImageFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/ErrorRecorder.h"
#include "tests/support/TestHome.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace rm4::test {
namespace {

struct NetCase {
    const char* name;
    bool withDialogs;
    Dialogs::ErrorChoice choice;
    bool goesOn;
    int status;
    friend void PrintTo(const NetCase& c, std::ostream* os) { *os << c.name; }
};

class ApplicationNet : public testing::TestWithParam<NetCase> {};

TEST_P(ApplicationNet, CatchesWhatEscapesEventHandling)
{
    const NetCase& c = GetParam();
    ErrorRecorder dialogs(c.choice);
    auto* app = static_cast<RmApplication*>(QCoreApplication::instance());
    app->setDialogs(c.withDialogs ? &dialogs : nullptr);

    bool wentOn = false;
    QTimer::singleShot(0, [] { throw ImageIoError(io_message::DiskFull); });
    QTimer::singleShot(0, [&] {
        wentOn = true;
        if (c.goesOn)
            QCoreApplication::exit(0);
    });
    // A program that neither goes on nor ends must not hang the suite.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    const int status = QCoreApplication::exec();
    app->setDialogs(nullptr);

    EXPECT_EQ(status, c.status);
    if (c.goesOn) {
        EXPECT_TRUE(wentOn);
    }
    if (c.withDialogs) {
        EXPECT_EQ(dialogs.shown, std::vector<QString>{QStringLiteral("Disk Full.")});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ApplicationNet,
    testing::Values(NetCase{"OkGoesOn", true, Dialogs::ErrorChoice::Ok, true, 0},
                    NetCase{"AbortEnds", true, Dialogs::ErrorChoice::Abort, false, AbortExitStatus},
                    NetCase{"WithoutDialogsEnds", false, Dialogs::ErrorChoice::Ok, false, AbortExitStatus}),
    CaseName());

} // namespace
} // namespace rm4::test

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const rm4::test::TestHome home;
    rm4::RmApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
