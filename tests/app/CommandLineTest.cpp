// The editor's command line as a terminal sees it, with no display: --help
// and --version are answered whatever Qt's own options stand beside them,
// every text from outside is escaped, the output is checked, and a faulty
// command line fails with the parser's message.
#include "tests/support/CaseName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rm4::test {
namespace {

const std::string Version = std::string("RM4FontZudez ") + RM4_VERSION + "\n";
const std::string Usage = "Usage: " RM4_EDITOR " [options] [FILE]\n";

struct CommandLine {
    const char* name;
    friend void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> arguments;
    const char* output; // where the standard output goes; "" for a file of the test
    int exit;
    std::string out; // the start of the standard output
    std::string err; // in the standard error
};

class EditorCommandLine : public testing::TestWithParam<CommandLine> {};

TEST_P(EditorCommandLine, AnswersOrFailsWithoutADisplay)
{
    const CommandLine& c = GetParam();
    const TempDir dir;
    std::vector<std::string> argv{RM4_EDITOR};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const int exit = RunProgram(argv,
                                {.directory = dir.file(""),
                                 .out = *c.output != '\0' ? c.output : dir.file("out"),
                                 .err = dir.file("err"),
                                 .unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}});
    const std::string out = *c.output != '\0' ? "" : dir.read("out");
    const std::string err = dir.read("err");
    EXPECT_EQ(exit, c.exit) << err;
    EXPECT_EQ(out.substr(0, c.out.size()), c.out);
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EditorCommandLine,
    testing::Values(
        CommandLine{"Version", {"--version"}, "", 0, Version, ""},
        CommandLine{"StyleBeforeVersion", {"-style", "fusion", "--version"}, "", 0, Version, ""},
        CommandLine{"StyleAfterVersion", {"-v", "-style=fusion"}, "", 0, Version, ""},
        CommandLine{"ReverseBeforeVersion", {"-reverse", "--version"}, "", 0, Version, ""},
        CommandLine{"PlatformBeforeHelp", {"-platform", "offscreen", "--help"}, "", 0, Usage, ""},
        CommandLine{"GeometryBeforeHelp", {"-qwindowgeometry", "10x10", "--help"}, "", 0, Usage, ""},
        CommandLine{"HelpBeforeTwoDashPlatform", {"-h", "--platform", "offscreen"}, "", 0, Usage, ""},
        CommandLine{"HelpAndAFile", {"-style", "fusion", "font.bin", "--help"}, "", 0, Usage, ""},
        CommandLine{"UnknownOptionWithVersion",
                    {"-style", "fusion", "--bogus", "--version"},
                    "",
                    1,
                    "",
                    "RM4FontZudez: Unknown option 'bogus'.\n"},
        CommandLine{"UnknownOption",
                    {"-platform", "offscreen", "--bogus"},
                    "",
                    1,
                    "",
                    "RM4FontZudez: Unknown option 'bogus'.\n"},
        CommandLine{
            "TwoFiles", {"-platform", "offscreen", "a.bin", "b.bin"}, "", 1, "", "rm4fontzudez: one FILE at most\n"},
        // What the parser quotes reaches the terminal escaped.
        CommandLine{"EscapeInAnOption",
                    {"-platform", "offscreen", "--\x1b]0;PWNED\x07\u202E"},
                    "",
                    1,
                    "",
                    "RM4FontZudez: Unknown option '\\x1B]0;PWNED\\x07\\u202E'.\n"},
        // A failing standard output fails the run, as in rm4font.
        CommandLine{"HelpToAFullDisk", {"--help"}, "/dev/full", 1, "", "rm4fontzudez: standard output: Disk Full\n"},
        CommandLine{"VersionToAFullDisk",
                    {"-style", "fusion", "--version"},
                    "/dev/full",
                    1,
                    "",
                    "rm4fontzudez: standard output: Disk Full\n"}),
    CaseName());

} // namespace
} // namespace rm4::test
