// The examples of the user's guide (README.md) and of the manual pages, run
// as a reader runs them. Every code block whose first line is a command
// ("$ rm4font ...") is an example: its commands run one after another in
// bash, in a fresh copy of docs/, and each must print exactly the lines
// shown below it (standard output and error together, as on a terminal).
// A blank line just before a command only separates; `$?` is the status of
// the command before. The manual pages are read as man shows them, so that
// a command on the page is one that can be typed as it reads.
#include "tests/support/CaseName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rm4 {
namespace {

struct Example {
    std::string name; // Document_Section, with _2, _3 ... for the second and later
    std::string where; // file:line of the first command
    std::vector<std::string> lines;
};

// Shown where a case fails, instead of the bytes of the struct.
void PrintTo(const Example& example, std::ostream* out) { *out << example.where; }

// A code block with a command in it, indented or not, that is not its
// first line: not run, so not allowed.
struct Stray {
    std::string where;
    std::string line;
};

struct Examples {
    std::vector<Example> examples;
    std::vector<Stray> strays;
};

bool IsCommand(const std::string& line) { return line.starts_with("$ "); }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::size_t Indent(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

bool Blank(const std::string& line) { return Indent(line) == line.size(); }

// "### 3. See all glyphs" -> "3SeeAllGlyphs"
std::string Identifier(const std::string& heading)
{
    std::string name;
    bool upper = true;
    for (const char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name.empty() ? "Top" : name;
}

// Collects the code blocks of one document, naming each after its section.
class Collector {
public:
    Collector(std::string document, std::string file, Examples& into)
        : document_(std::move(document))
        , file_(std::move(file))
        , into_(into)
    {
    }

    void section(const std::string& heading) { section_ = Identifier(heading); }

    // A block whose lines start at line `first` (counted from 1) of the file.
    void block(std::vector<std::string> lines, std::size_t first)
    {
        while (!lines.empty() && Blank(lines.back()))
            lines.pop_back();
        if (lines.empty())
            return;
        const std::string where = file_ + ":" + std::to_string(first);
        if (!IsCommand(lines.front())) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (IsCommand(lines[i].substr(Indent(lines[i]))))
                    into_.strays.push_back({file_ + ":" + std::to_string(first + i), lines[i]});
            }
            return;
        }
        std::string name = document_ + "_" + section_;
        if (const int count = ++counts_[name]; count > 1)
            name += "_" + std::to_string(count);
        into_.examples.push_back({name, where, std::move(lines)});
    }

private:
    std::string document_;
    std::string file_;
    Examples& into_;
    std::string section_ = "Top";
    std::map<std::string, int> counts_;
};

// Fenced blocks (``` or ~~~) and indented blocks (four spaces after a blank
// line) of a Markdown file.
void CollectMarkdown(const std::string& document, const std::string& path, Examples& into)
{
    Collector collect(document, path, into);
    const std::vector<std::string> lines = Lines(ReadFile(path));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t indent = Indent(line);
        const std::string text = line.substr(indent);
        if (indent < 4 && (text.starts_with("```") || text.starts_with("~~~"))) {
            const std::string fence = text.substr(0, 3);
            std::vector<std::string> block;
            const std::size_t first = i + 2;
            for (++i; i < lines.size() && !lines[i].substr(Indent(lines[i])).starts_with(fence); ++i)
                block.push_back(lines[i].substr(std::min(indent, Indent(lines[i]))));
            collect.block(block, first);
        } else if (indent == 0 && line.starts_with('#')) {
            collect.section(line);
        } else if (indent >= 4 && !Blank(line) && (i == 0 || Blank(lines[i - 1]))) {
            std::vector<std::string> block;
            const std::size_t first = i + 1;
            for (; i < lines.size() && (Blank(lines[i]) || Indent(lines[i]) >= 4); ++i)
                block.push_back(Blank(lines[i]) ? "" : lines[i].substr(4));
            --i;
            collect.block(block, first);
        }
    }
}

// A manual page as man shows it: the lines from one that starts with a
// command to the first that is indented less than it.
void CollectManPage(const std::string& document, const std::string& page, const test::TempDir& work, Examples& into)
{
    const std::string shown = work.file(document + ".txt");
    const int exit = test::RunProgram({"groff", "-man", "-Tutf8", "-P-cbou", "-rLL=200n", page}, {.out = shown});
    if (exit != 0) {
        into.strays.push_back({page, "groff cannot show the page"});
        return;
    }
    Collector collect(document, page, into);
    const std::vector<std::string> lines = Lines(ReadFile(shown));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t indent = Indent(lines[i]);
        if (indent == 0 && !Blank(lines[i]))
            collect.section(lines[i]);
        if (Blank(lines[i]) || !IsCommand(lines[i].substr(indent)))
            continue;
        std::vector<std::string> block;
        const std::size_t first = i + 1;
        for (; i < lines.size() && (Blank(lines[i]) || Indent(lines[i]) >= indent); ++i)
            block.push_back(Blank(lines[i]) ? "" : lines[i].substr(indent));
        --i;
        collect.block(block, first);
    }
}

const Examples& AllExamples()
{
    static const Examples All = [] {
        Examples found;
        const test::TempDir work;
        CollectMarkdown("Guide", RM4_SOURCE_DIR "/README.md", found);
        // Built unless the build leaves the manual pages out.
        if (const std::string page = RM4_MAN_RM4FONT; !page.empty())
            CollectManPage("ManRm4font", page, work, found);
        if (const std::string page = RM4_MAN_RM4FONTZUDEZ; !page.empty())
            CollectManPage("ManRm4fontzudez", page, work, found);
        return found;
    }();
    return All;
}

// One command of an example and the lines it must print.
struct Step {
    std::string command;
    std::string expected;
};

std::vector<Step> Steps(const std::vector<std::string>& lines)
{
    std::vector<Step> steps;
    for (const std::string& line : lines) {
        if (IsCommand(line))
            steps.push_back({line.substr(2), ""});
        else
            steps.back().expected += line + "\n";
    }
    for (Step& step : steps) {
        while (step.expected.ends_with("\n\n"))
            step.expected.pop_back(); // a blank line before the next command
        if (step.expected == "\n")
            step.expected.clear();
    }
    return steps;
}

// A line that no command prints, to tell where each one's output begins.
const std::string Marker = "\x01rm4-example\x01";

class GuideExample : public testing::TestWithParam<Example> {};

TEST_P(GuideExample, PrintsWhatTheDocumentShows)
{
    const Example& example = GetParam();
    const std::vector<Step> steps = Steps(example.lines);
    // Each command runs in the same shell; its status is put back after the
    // marker is printed, for `$?` in the next one.
    std::string script = "exec 2>&1\nstatus=0\n";
    for (const Step& step : steps)
        script += "printf '%s\\n' \"$1\"\n(exit $status)\n" + step.command + "\nstatus=$?\n";

    const test::TempDir docs;
    std::filesystem::copy(RM4_SOURCE_DIR "/docs", docs.path(), std::filesystem::copy_options::recursive);
    const test::TempDir work;
    const char* const systemPath = std::getenv("PATH");
    const std::string path = RM4_PROGRAM_DIRS ":" + std::string(systemPath != nullptr ? systemPath : "/usr/bin:/bin");
    const int exit = test::RunProgram(
        {"env", "PATH=" + path, "LC_ALL=C.UTF-8", "bash", "--norc", "--noprofile", "-c", script, "bash", Marker},
        {.directory = docs.file(""), .out = work.file("out.txt"), .unset = {"DISPLAY", "WAYLAND_DISPLAY"}});
    ASSERT_NE(exit, 127) << "cannot run bash";

    std::vector<std::string> printed;
    const std::string out = work.read("out.txt");
    for (std::size_t at = 0; (at = out.find(Marker + "\n", at)) != std::string::npos;) {
        at += Marker.size() + 1;
        printed.push_back(out.substr(at, out.find(Marker + "\n", at) - at));
    }
    ASSERT_EQ(printed.size(), steps.size()) << example.where << "\n" << out;
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(printed[i], steps[i].expected) << example.where << ": $ " << steps[i].command;
}

INSTANTIATE_TEST_SUITE_P(Documents, GuideExample, testing::ValuesIn(AllExamples().examples), test::CaseName());

// Every command shown with its output is an example that runs.
TEST(GuideExamples, EveryCommandShownRuns)
{
    EXPECT_GE(AllExamples().examples.size(), 1u);
    for (const Stray& stray : AllExamples().strays)
        ADD_FAILURE() << stray.where << ": a command inside a code block that does not start with one: " << stray.line;
}

} // namespace
} // namespace rm4
