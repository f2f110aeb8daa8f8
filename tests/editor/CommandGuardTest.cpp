#include "editor/CommandGuard.h"
#include "image/ImageFile.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace rm4::test {
namespace {

// Records the error dialogs shown and answers them with a preset choice.
class ErrorRecorder : public Dialogs {
public:
    explicit ErrorRecorder(ErrorChoice choice)
        : choice_(choice)
    {
    }
    bool askYesNo(const QString&, const QString&) override { throw std::logic_error("unexpected question"); }
    std::optional<QString> runOpenDialog() override { throw std::logic_error("unexpected open dialog"); }
    std::optional<QString> runSaveDialog(const QString&) override { throw std::logic_error("unexpected save dialog"); }
    ErrorChoice showError(const QString& message) override
    {
        shown.push_back(message);
        return choice_;
    }
    void endProgram(int status) override { endedWith.push_back(status); }

    std::vector<QString> shown;
    std::vector<int> endedWith;

private:
    ErrorChoice choice_;
};

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    const char* shown;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class GuardedFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(GuardedFailure, StopsTheCommandAndShowsOneErrorDialog)
{
    for (const auto choice : {Dialogs::ErrorChoice::Ok, Dialogs::ErrorChoice::Abort}) {
        ErrorRecorder dialogs(choice);
        bool ranOn = false;
        const bool completed = RunGuarded(dialogs, [&] {
            GetParam().fail();
            ranOn = true;
        });
        EXPECT_FALSE(completed);
        EXPECT_FALSE(ranOn);
        EXPECT_EQ(dialogs.shown, std::vector<QString>{QString::fromUtf8(GetParam().shown)});
        const bool aborted = choice == Dialogs::ErrorChoice::Abort;
        EXPECT_EQ(dialogs.endedWith, aborted ? std::vector<int>{AbortExitStatus} : std::vector<int>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, GuardedFailure,
    testing::Values(FailureCase{"IoErrorGetsFullStop", [] { throw ImageIoError(io_message::ReadPastEnd); },
                                "Read past end of file."},
                    FailureCase{"FullStopNotDoubled", [] { throw ImageIoError("No space left on device."); },
                                "No space left on device."},
                    FailureCase{"OtherExceptionIsInternal", [] { throw std::out_of_range("slot 28"); },
                                "Internal error: slot 28."},
                    FailureCase{"NonStandardException", [] { throw 42; }, "Internal error."}),
    CaseName());

TEST(Guard, CommandThatSucceedsShowsNothing)
{
    ErrorRecorder dialogs(Dialogs::ErrorChoice::Abort);
    bool ran = false;
    EXPECT_TRUE(RunGuarded(dialogs, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.endedWith.empty());
}

} // namespace
} // namespace rm4::test
