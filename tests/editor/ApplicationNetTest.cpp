// The application object's last net: an exception thrown in event handling
// outside any guarded command still reaches the error dialog, and the
// program goes on or ends as the user chooses there.
#include "editor/CommandGuard.h"
#include "editor/RmApplication.h"
#include "image/ImageFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestHome.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

class TErrorRecorder : public TDialogs {
public:
    explicit TErrorRecorder(ErrorChoice choice)
        : choice_(choice)
    {
    }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> RunOpenDialog() override { return std::nullopt; }
    std::optional<QString> RunSaveDialog(const QString&) override { return std::nullopt; }
    ErrorChoice ShowError(const QString& message) override
    {
        shown.push_back(message);
        return choice_;
    }
    void EndProgram(int status) override
    {
        endedWith.push_back(status);
        QCoreApplication::exit(status);
    }

    std::vector<QString> shown;
    std::vector<int> endedWith;

private:
    ErrorChoice choice_;
};

struct NetCase {
    const char* name;
    bool withDialogs;
    TDialogs::ErrorChoice choice;
    bool goesOn;
    int status;
    friend void PrintTo(const NetCase& c, std::ostream* os) { *os << c.name; }
};

class ApplicationNet : public testing::TestWithParam<NetCase> {};

TEST_P(ApplicationNet, CatchesWhatEscapesEventHandling)
{
    const NetCase& c = GetParam();
    TErrorRecorder dialogs(c.choice);
    auto* app = static_cast<TRmApplication*>(QCoreApplication::instance());
    app->SetDialogs(c.withDialogs ? &dialogs : nullptr);

    bool wentOn = false;
    QTimer::singleShot(0, [] { throw rm4::ImageIoError(rm4::IoMessage::DiskFull); });
    QTimer::singleShot(0, [&] {
        wentOn = true;
        if (c.goesOn)
            QCoreApplication::exit(0);
    });
    // A program that neither goes on nor ends must not hang the suite.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    const int status = QCoreApplication::exec();
    app->SetDialogs(nullptr);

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
    testing::Values(NetCase{"OkGoesOn", true, TDialogs::ErrorChoice::Ok, true, 0},
                    NetCase{"AbortEnds", true, TDialogs::ErrorChoice::Abort, false, AbortExitStatus},
                    NetCase{"WithoutDialogsEnds", false, TDialogs::ErrorChoice::Ok, false, AbortExitStatus}),
    rm4::test::CaseName());

} // namespace

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const TTestHome home;
    TRmApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
