// rm4font's bash completion, asked as bash asks it when Tab is pressed: the
// words it offers for a command line, and that it knows every subcommand
// and option the built rm4font lists in its help.
#include "tests/support/CaseName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rm4 {
namespace {

using Words = std::set<std::string>;

// Loads bash-completion and rm4font's completion, sets the line as bash
// would with the cursor at its end, and prints the words offered; the
// command completed is the built rm4font.
const char* const Complete = R"(
source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<< "$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_rm4font "$3" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

Words SplitLines(const std::string& text)
{
    Words words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            words.insert(line);
    }
    return words;
}

class Completion : public testing::Test {
protected:
    void SetUp() override
    {
        files_.write("font.bin", "");
        files_.write("sheet.png", "");
        files_.write("notes.md", "");
    }

    Words complete(const std::string& line) const
    {
        const int exit = test::RunProgram({"bash", "-c", Complete, "bash", RM4_COMPLETION, line, RM4_RM4FONT},
                                          {.directory = files_.file(""), .out = dir_.file("out.txt")});
        EXPECT_EQ(exit, 0) << line;
        return SplitLines(dir_.read("out.txt"));
    }

    std::string help(const std::string& subcommand) const
    {
        std::vector<std::string> argv{RM4_RM4FONT};
        if (!subcommand.empty())
            argv.push_back(subcommand);
        argv.emplace_back("--help");
        EXPECT_EQ(test::RunProgram(argv, {.out = dir_.file("help.txt")}), 0) << subcommand;
        return dir_.read("help.txt");
    }

    test::TempDir files_; // the folder completed in
    test::TempDir dir_;
};

struct Case {
    const char* name;
    const char* line;
    Words offered;
};

const Case Cases[] = {
    {"SubcommandFromItsStart", "rm4font con", {"convert"}},
    {"EverySubcommand",
     "rm4font ",
     {"check", "show", "dump", "render", "preview", "convert", "diff", "sum", "recover"}},
    {"TopOptions", "rm4font --", {"--help", "--version"}},
    {"OptionOfTheSubcommand", "rm4font check --j", {"--json"}},
    {"OptionAfterFiles", "rm4font diff a.bin b.bin --a", {"--ascii"}},
    {"Variants", "rm4font preview font.bin --variant ", {"it", "us"}},
    {"Rules", "rm4font recover a.bin b.bin -o font.bin --rule ", {"and", "vote"}},
    {"ChipSizes", "rm4font sum font.bin --size 3", {"32K"}},
    {"Slots", "rm4font show font.bin --slot 2", {"2", "20", "21", "22", "23", "24", "25", "26", "27"}},
    {"PngOutput", "rm4font render font.bin -o ", {"sheet.png"}},
    {"ImageFiles", "rm4font check ", {"font.bin", "sheet.png", "notes.md"}},
    {"FreeValue", "rm4font preview font.bin --text ", {}},
};

class CompletionCase : public Completion, public testing::WithParamInterface<Case> {};

TEST_P(CompletionCase, OffersTheWordsThatFit) { EXPECT_EQ(complete(GetParam().line), GetParam().offered); }

INSTANTIATE_TEST_SUITE_P(Lines, CompletionCase, testing::ValuesIn(Cases), test::CaseName());

// A subcommand or an option added to rm4font fails here until the
// completion learns it.
TEST_F(Completion, KnowsEverySubcommandAndOptionTheHelpLists)
{
    const std::string top = help("");
    const std::string listed = top.substr(top.find("Subcommands:"));
    Words subcommands;
    // QRegularExpression rather than std::regex: GCC 12 warns inside
    // <regex> when optimising with the sanitizers, and warnings are errors.
    const QRegularExpression subcommand(R"(\n  ([a-z][a-z0-9-]*) )");
    for (const auto& match : subcommand.globalMatch(QString::fromStdString(listed)))
        subcommands.insert(match.captured(1).toStdString());
    ASSERT_FALSE(subcommands.empty()) << top;
    EXPECT_EQ(complete("rm4font "), subcommands);

    const QRegularExpression optionLine(R"(\n  (-[^ ]*))");
    const QRegularExpression name(R"(--?[a-z0-9][a-z0-9-]*)");
    for (const std::string& command : subcommands) {
        const std::string text = help(command);
        Words options;
        for (const auto& line : optionLine.globalMatch(QString::fromStdString(text)))
            for (const auto& n : name.globalMatch(line.captured(1)))
                options.insert(n.captured(0).toStdString());
        ASSERT_FALSE(options.empty()) << text;
        const Words offered = complete("rm4font " + command + " -");
        for (const std::string& option : options)
            EXPECT_TRUE(offered.contains(option)) << "rm4font " << command << " " << option;
    }
}

// The format names --from and --to take are the ones rm4font's help lists.
TEST_F(Completion, OffersTheFormatsTheHelpLists)
{
    const std::string text = help("convert");
    for (const char* option : {"--from", "--to"}) {
        const QRegularExpression listed(QStringLiteral("\\n  %1 [A-Z]+:\\{([a-z0-9,]+)\\}").arg(QLatin1String(option)));
        const QRegularExpressionMatch match = listed.match(QString::fromStdString(text));
        ASSERT_TRUE(match.hasMatch()) << option << "\n" << text;
        Words formats;
        for (const QString& name : match.captured(1).split(u','))
            formats.insert(name.toStdString());
        EXPECT_GE(formats.size(), 2u);
        EXPECT_EQ(complete(std::string("rm4font convert font.bin font.hex ") + option + " "), formats) << option;
    }
}

} // namespace
} // namespace rm4
