/*
 * Runs throwing commands through RunGuarded, with an ErrorRecorder standing in for the dialogs,
 * and compares the recorded messages and exit statuses with the expected ones. Every failure in
 * the table is tried twice, answered once with Ok and once with Abort. A separate test covers a
 * command that returns normally.
 */
#include "editor/CommandGuard.h"
#include "image/ImageFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/ErrorRecorder.h"
#include "tool/ToolErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace rm4::test {
namespace {

struct FailureCase {
    const char* name;
    // Must throw: a plain return would let the command set ranOn and fail the test.
    std::function<void()> fail;
    const char* shown;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class GuardedFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(GuardedFailure, StopsTheCommandAndShowsOneErrorDialog)
{
    for (const auto choice : {Dialogs::ErrorChoice::Ok, Dialogs::ErrorChoice::Abort}) {
        // A new recorder for each choice, since exactly one message is expected per run.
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
        // Abort ends with AbortExitStatus exactly once; Ok must record no ending at all.
        EXPECT_EQ(dialogs.endedWith, aborted ? std::vector<int>{AbortExitStatus} : std::vector<int>{});
    }
}

// The exception's type decides the wording: out_of_range("slot 28") gains the "Internal error: "
// prefix, while a thrown int has no what() to append.
INSTANTIATE_TEST_SUITE_P(
    Failures, GuardedFailure,
    testing::Values(FailureCase{"IoErrorGetsFullStop", [] { throw ImageIoError(io_message::ReadPastEnd); },
                                "Read past end of file."},
                    FailureCase{"FullStopNotDoubled", [] { throw ImageIoError("No space left on device."); },
                                "No space left on device."},
                    // A file read as rm4font reads it, in rm4font's words.
                    FailureCase{"FileReadAsRm4fontReadsIt", [] { throw FileError("read3.hex", "line 2: bad"); },
                                "read3.hex: line 2: bad."},
                    FailureCase{"OtherExceptionIsInternal", [] { throw std::out_of_range("slot 28"); },
                                "Internal error: slot 28."},
                    FailureCase{"NonStandardException", [] { throw 42; }, "Internal error."}),
    CaseName());

TEST(Guard, CommandThatSucceedsShowsNothing)
{
    // With Abort, a dialog shown by mistake would show up in endedWith too.
    ErrorRecorder dialogs(Dialogs::ErrorChoice::Abort);
    bool ran = false;
    EXPECT_TRUE(RunGuarded(dialogs, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.endedWith.empty());
}

} // namespace
} // namespace rm4::test
