// The built rm4font, run as a user runs it, in a test folder of its own:
// straight, or from a shell line for redirections and pipes.
#pragma once

#include "Fixtures.h"

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace rm4::test {

struct Outcome {
    int exit;
    std::string out;
    std::string err;
};

// A call and what it must give.
struct Call {
    const char* arguments;
    int exit;
    const char* out; // contained in stdout
    const char* err; // stderr exactly; nullptr: one line starting "rm4font: "
};

class Rm4Font : public testing::Test {
protected:
    // clean.bin, a clean image, and flawed.bin, the same with two dots side
    // by side in slot 5.
    void SetUp() override
    {
        TBuf flawed = CleanImage();
        flawed[45] = flawed[46] = 0x40;
        dir_.writeBytes("clean.bin", CleanImage());
        dir_.writeBytes("flawed.bin", flawed);
    }

    // Runs in the test folder with no display and no Qt platform chosen.
    Outcome run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), RM4_RM4FONT);
        return launch(std::move(arguments));
    }

    // The arguments separated by spaces; none holds one.
    Outcome run(const std::string& arguments)
    {
        std::vector<std::string> words;
        std::istringstream split(arguments);
        for (std::string word; split >> word;)
            words.push_back(word);
        return run(std::move(words));
    }

    // A line of sh in the test folder, with "$R" naming rm4font; stdout and
    // stderr are the shell's.
    Outcome runShell(const std::string& line) { return launch({"sh", "-c", "R=\"$1\"; " + line, "sh", RM4_RM4FONT}); }

    // Checks one call against what it must give.
    void expect(const Call& call)
    {
        const Outcome outcome = run(call.arguments);
        EXPECT_EQ(outcome.exit, call.exit) << call.arguments << "\n" << outcome.err;
        EXPECT_NE(outcome.out.find(call.out), std::string::npos) << call.arguments << "\n" << outcome.out;
        if (call.err != nullptr) {
            EXPECT_EQ(outcome.err, call.err) << call.arguments;
        } else {
            EXPECT_EQ(outcome.err.rfind("rm4font: ", 0), 0u) << call.arguments << "\n" << outcome.err;
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << call.arguments << "\n"
                                                                                   << outcome.err;
        }
    }

    TempDir dir_;

private:
    Outcome launch(std::vector<std::string> argv)
    {
        const int exit = RunProgram(std::move(argv),
                                    {.directory = dir_.file(""),
                                     .out = dir_.file("stdout.txt"),
                                     .err = dir_.file("stderr.txt"),
                                     .unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}});
        return {exit, dir_.read("stdout.txt"), dir_.read("stderr.txt")};
    }
};

} // namespace rm4::test
