// The built rm4font, run as a user runs it: exit codes, what goes to
// stdout and the one-line messages on stderr. Runs without a display.
#include "Fixtures.h"
#include "Rm4FontRun.h"

#include "tests/support/CaseName.h"
#include "tool/GlyphText.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace rm4 {
namespace {

// Runs the built program on small files in a scratch folder and compares its exit code, stdout and
// stderr with what a user should see. The fixture adds the faulty inputs to that folder, and the
// tests then either walk a table of calls or chain a few runs whose files feed one another. Later
// tests look at the pictures written, at the libraries the program links, and at a copy of the
// program set beside a missing or unfit drawing module. Across these tests exit code 0 stands for
// success, 1 for flaws or differences found, and 2 for a call that could not be carried out.
class Rm4Font : public test::Rm4Font {
protected:
    void SetUp() override
    {
        // This class hides the base of the same name, so the base set-up has to be called by its
        // qualified name; without the call only the three entries below would be added.
        test::Rm4Font::SetUp();
        // Nine bytes where an image takes 256, so reading it runs past the end of the file.
        dir_.write("short.bin", "too short");
        dir_.write("bad.hex", ":0100000055AB\n:00000001FF\n");
        // A folder stands in for a file both as input (check, dump) and as output (convert), and
        // each use must be refused by name.
        std::filesystem::create_directory(dir_.file("folder"));
    }
};

using test::Call;
using test::Outcome;

TEST_F(Rm4Font, ExitCodesAndMessages)
{
    // Each entry holds the arguments, the exit code, stdout and stderr. Some give only the start
    // of the output: dump lists two rows of the 32 that 256 bytes fill at eight a row, and sum
    // stops before the CRC value. A failure partway keeps what was already printed, as with
    // clean.bin before short.bin. The usage errors pass nullptr for stderr here, since the next
    // test spells out the wording of several of them.
    const Call calls[] = {
        {"--version", 0, "rm4font " RM4_VERSION "\n", ""},
        {"check clean.bin", 0, "clean.bin: ok\n", ""},
        {"check clean.bin flawed.bin", 1,
         "flawed.bin: slot 5 ($2D, 00.101, it H ;, us H #): adjacent dots in row 2, columns 1 and 2\n", ""},
        {"check missing.bin", 2, "", "rm4font: missing.bin: File not found\n"},
        {"check clean.bin short.bin", 2, "clean.bin: ok\n", "rm4font: short.bin: Read past end of file\n"},
        {"dump folder", 2, "", "rm4font: folder: is a folder\n"},
        {"dump clean.bin", 0, "00: 00 00 00 00 00 00 00 00 \n08: 01 00 00 00 00 00 00 00 \n", ""},
        {"show clean.bin --offset $2D --ascii", 0, "slot 5  $2D  00.101  it H ;  us H #\n", ""},
        {"convert bad.hex out.bin", 2, "", "rm4font: bad.hex: line 1: checksum is $AB, should be $AA\n"},
        {"convert clean.bin out.hex --pad 2K", 0, "clean.bin (bin) -> out.hex (ihex), 2048 bytes padded with $FF\n",
         ""},
        {"convert clean.bin folder", 2, "", "rm4font: folder: is a folder\n"},
        {"check --json folder", 2, R"({"file":"folder","error":"is a folder"})", "rm4font: folder: is a folder\n"},
        {"diff clean.bin clean.bin", 0, "", ""},
        {"diff clean.bin flawed.bin", 1, "1 of 28 slots differs\n", ""},
        {"sum clean.bin", 0, "clean.bin: sum 001C  crc32 ", ""},
        {"preview clean.bin --text A#", 2, "",
         "rm4font: cannot send '#' (character 2): the Italian code has no such character\n"},
        {"preview clean.bin --text $ --variant us", 0, "   3  10.010  18  $\n", ""},
        {"render clean.bin -o sheet.png", 0, "sheet.png: 1704 x 1652 pixels\n", ""},
        {"render clean.bin -o folder/none/sheet.png", 2, "", "rm4font: folder/none/sheet.png: File not found\n"},
        // Usage errors.
        {"", 2, "", nullptr},
        {"frobnicate", 2, "", nullptr},
        {"check", 2, "", nullptr},
        {"show clean.bin --slot 28", 2, "", nullptr},
        {"show clean.bin --offset $2E", 2, "", nullptr},
        {"show clean.bin --slot 1 --offset $09", 2, "", nullptr},
        {"convert clean.bin out.bin --pad 100", 2, "", nullptr},
        {"convert clean.bin out.bin --fill 256", 2, "", nullptr},
        {"convert clean.bin out.bin --to elf", 2, "", nullptr},
        {"render clean.bin", 2, "", nullptr},
        {"render clean.bin -o x.png --scale 0", 2, "", nullptr},
        {"preview clean.bin --text A --variant fr", 2, "", nullptr},
    };
    for (const Call& call : calls)
        expect(call);
}

// A refused command line says what was meant or what is missing, in words.
TEST_F(Rm4Font, UsageErrorsSayWhatIsMeant)
{
    // A suggestion is made only for a near miss: 'chek' is a letter short of 'check' and 'con' is
    // the start of 'convert', while 'frobnicate' resembles nothing and gets the whole list
    // instead. Options are matched against those of the subcommand in use, so the message names
    // that subcommand and points to its own help.
    const Call calls[] = {
        {"", 2, "",
         "rm4font: a subcommand is needed: check, show, dump, render, preview, convert, diff, sum or recover (see "
         "rm4font --help)\n"},
        {"chek clean.bin", 2, "", "rm4font: unknown subcommand 'chek'; did you mean 'check'?\n"},
        {"con clean.bin x.hex", 2, "", "rm4font: unknown subcommand 'con'; did you mean 'convert'?\n"},
        {"frobnicate", 2, "",
         "rm4font: unknown subcommand 'frobnicate'; the subcommands are check, show, dump, render, preview, convert, "
         "diff, sum and recover\n"},
        {"--frob check clean.bin", 2, "", "rm4font: unknown option '--frob' (see rm4font --help)\n"},
        {"check --jsno clean.bin", 2, "", "rm4font: unknown option '--jsno' for check; did you mean '--json'?\n"},
        {"convert clean.bin out.bin --form=bin", 2, "",
         "rm4font: unknown option '--form' for convert; did you mean '--from'?\n"},
        {"check -x clean.bin", 2, "", "rm4font: unknown option '-x' for check (see rm4font check --help)\n"},
        {"check", 2, "", "rm4font: check needs at least one image: rm4font check IMAGE...\n"},
        {"convert clean.bin", 2, "", "rm4font: convert needs an output file: rm4font convert IN OUT\n"},
        {"diff clean.bin", 2, "", "rm4font: diff needs two images: rm4font diff A B\n"},
        {"render clean.bin", 2, "", "rm4font: render needs an output file: rm4font render IMAGE -o PNG\n"},
        {"preview clean.bin", 2, "", "rm4font: preview needs a text: rm4font preview IMAGE --text TEXT\n"},
        {"recover", 2, "", "rm4font: recover needs two or more reads: rm4font recover READ... -o OUT\n"},
        {"show clean.bin --slot 28", 2, "",
         "rm4font: --slot: Value 28 not in range 0 to 27 (see rm4font show --help)\n"},
        // An option's value that looks like an option is no misspelt option.
        {"convert clean.bin out.bin --fill -1", 2, "", nullptr},
    };
    for (const Call& call : calls)
        expect(call);
}

TEST_F(Rm4Font, EverySubcommandHasHelp)
{
    // A new subcommand has to be added to this list and to the one below, since neither is read
    // from the program.
    for (const char* command : {"check", "show", "dump", "render", "preview", "convert", "diff", "sum", "recover"}) {
        const Outcome outcome = run(std::string(command) + " --help");
        EXPECT_EQ(outcome.exit, 0) << command;
        // Only the usage name is looked for, so the help text can be reworded without breaking the
        // test.
        EXPECT_NE(outcome.out.find(std::string("rm4font ") + command), std::string::npos) << outcome.out;
        // Help that was asked for is a result, not an error, so it belongs on stdout and leaves
        // stderr empty.
        EXPECT_EQ(outcome.err, "") << command;
    }
    const Outcome top = run("--help");
    for (const char* command : {"check", "show", "dump", "render", "preview", "convert", "diff", "sum", "recover"})
        EXPECT_NE(top.out.find(command), std::string::npos) << command;
}

TEST_F(Rm4Font, WritesFilesThatReadBack)
{
    // Each step reads the file the step before wrote, hence ASSERT: going on after a failure would
    // only report a missing input. The flawed image is used so that its flaw has to survive the
    // trip through text and S-records too.
    ASSERT_EQ(run("convert flawed.bin flawed.txt").exit, 0);
    ASSERT_EQ(run("convert flawed.txt --from text back.s19 --s5").exit, 0);
    ASSERT_EQ(run("convert back.s19 back.bin").exit, 0);
    EXPECT_EQ(dir_.read("back.bin"), dir_.read("flawed.bin"));
    // An S5 record carries the number of data records: $0010 is 16, which is 256 bytes at 16 a
    // record. Its checksum is the complement of 03 + 00 + 10 = $13, so $EC. The leading newline
    // makes sure the match starts a line.
    EXPECT_NE(dir_.read("back.s19").find("\nS5030010EC\n"), std::string::npos);

    ASSERT_EQ(run("preview clean.bin --text A1 -o page.png").exit, 0);
    // QImage comes back null when the data does not decode, so this proves a real PNG and not
    // merely that a file exists.
    EXPECT_FALSE(QImage(QString::fromStdString(dir_.file("page.png")), "PNG").isNull());
}

// A picture that cannot be made fails before anything is written: the old
// file stays as it was and nothing is reported as saved.
TEST_F(Rm4Font, PictureOverTheLimitIsRefusedAndKeepsTheOldFile)
{
    // Not a PNG at all; any bytes will do, because they are only compared afterwards.
    dir_.write("keep.png", "old picture");
    const std::string endless(3500, 'A');
    // Three ways over the limit: one line of 3500 characters, the same text broken into four lines
    // (three of 1000 and one of 500), and the sheet at a large scale. The last entry is wrapped in
    // std::string because a braced list in a range-for needs elements of one type.
    for (const std::string& arguments : {"preview clean.bin -o keep.png --text " + endless,
                                         "preview clean.bin -o keep.png --width 1000 --text " + endless,
                                         std::string("render clean.bin -o keep.png --scale 10")}) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exit, 2) << arguments;
        EXPECT_EQ(outcome.out, "") << arguments;
        EXPECT_NE(outcome.err.find("over the limit of 64 million pixels\n"), std::string::npos) << outcome.err;
        // One newline in all of stderr means one message, with no second complaint from a later
        // step.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_EQ(dir_.read("keep.png"), "old picture");
    }
}

TEST_F(Rm4Font, PreviewPrintsLinesOfTheGivenWidth)
{
    // Width 3 splits ABCD into ABC and D.
    ASSERT_EQ(run("preview clean.bin --text ABCD --width 3 -o page.png").exit, 0);
    // The picture is loaded before the next run, which writes over the same page.png.
    const QImage three(QString::fromStdString(dir_.file("page.png")), "PNG");
    ASSERT_EQ(run("preview clean.bin --text ABCD -o page.png").exit, 0);
    const QImage one(QString::fromStdString(dir_.file("page.png")), "PNG");
    // Two lines of up to three characters, against one line of four.
    EXPECT_LT(three.width(), one.width());
    EXPECT_GT(three.height(), one.height());
    // Without -o the preview goes to stdout as text, where the break between the two lines shows
    // up as CR.
    EXPECT_NE(run("preview clean.bin --text ABCD --width 3").out.find("CR\n"), std::string::npos);
    // A line of no characters could never hold the text, so width 0 is refused.
    EXPECT_EQ(run("preview clean.bin --text A --width 0").exit, 2);
}

// Qt is loaded only to draw: the other subcommands start without it.
TEST_F(Rm4Font, LinksNoQtLibrary)
{
    const Outcome outcome = runShell("ldd \"$R\"");
    ASSERT_EQ(outcome.exit, 0) << outcome.err;
    // A positive check first: if ldd printed nothing useful, the search for libQt below would pass
    // for the wrong reason.
    EXPECT_NE(outcome.out.find("libc.so"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("libQt"), std::string::npos) << outcome.out;
}

// rm4font without its drawing module, or beside one it must refuse: render
// and preview -o fail in one line, exit 2 and write nothing; the other
// subcommands never load it and work as ever.
struct ModuleCase {
    const char* name;
    const char* module; // the file where rm4font looks for its module; nullptr: none, "": not a library
    const char* says; // the end of the message
};

// Being built on the fixture above, each module case starts in a folder of its own, so a module
// placed for one case cannot be found by another.
class DrawModuleMissing : public Rm4Font, public testing::WithParamInterface<ModuleCase> {};

TEST_P(DrawModuleMissing, OnlyDrawingFailsAndSaysWhy)
{
    namespace fs = std::filesystem;
    const ModuleCase& c = GetParam();
    // A copy of rm4font, and the place of its module as the build lays it out.
    const fs::path program(RM4_RM4FONT);
    const fs::path module(RM4_DRAW_MODULE);
    const fs::path bin(dir_.file("bin"));
    // The module keeps its position relative to the program. If the build had tool/rm4font and
    // lib/librm4draw.so, the relative part would be ../lib and the copy would go to
    // bin/../lib/librm4draw.so.
    const fs::path place = bin / fs::relative(module.parent_path(), program.parent_path()) / module.filename();
    // This also makes bin itself, since the path runs through it; copy_file below creates no
    // folders and would fail without it.
    fs::create_directories(place.parent_path());
    fs::copy_file(program, bin / "rm4font");
    // The null test comes first because the second half reads through the pointer. The 4096 bytes
    // are far more than an ELF header needs, so the loader complains about the header's contents
    // and not about a file that is too short. The temporary stream closes at the end of the
    // statement, so the file is complete before the program runs.
    if (c.module != nullptr && *c.module == '\0')
        std::ofstream(place) << std::string(4096, 'x');
    else if (c.module != nullptr)
        fs::copy_file(c.module, place);

    for (const char* line :
         {"bin/rm4font render clean.bin -o out.png", "bin/rm4font preview clean.bin --text A -o out.png"}) {
        const Outcome outcome = runShell(line);
        EXPECT_EQ(outcome.exit, 2) << line;
        EXPECT_EQ(outcome.out, "") << line;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with these words.
        EXPECT_EQ(outcome.err.rfind("rm4font: cannot load the PNG drawing module: ", 0), 0u) << outcome.err;
        // Only the end is compared, because the loader's text may carry the path of the scratch
        // folder in between.
        EXPECT_TRUE(outcome.err.ends_with(std::string(c.says) + "\n")) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_FALSE(fs::exists(dir_.file("out.png"))) << line;
    }
    // With the same unfit module still in place, check and a preview printed as text must succeed,
    // which shows that they do not depend on it.
    EXPECT_EQ(runShell("bin/rm4font check clean.bin").exit, 0);
    EXPECT_EQ(runShell("bin/rm4font preview clean.bin --text A").exit, 0);
}

// The cases fail one step later each time: the file cannot be opened, its header is not ELF, it
// loads but lacks the entry point, and it has the entry point but belongs to another build. The
// first three endings are the dynamic loader's own words, so they depend on the C library; the
// last is rm4font's.
INSTANTIATE_TEST_SUITE_P(
    Modules, DrawModuleMissing,
    testing::Values(ModuleCase{"Missing", nullptr,
                               "librm4draw.so: cannot open shared object file: No such file or directory"},
                    ModuleCase{"NotALibrary", "", "librm4draw.so: invalid ELF header"},
                    ModuleCase{"WithoutTheEntryPoint", RM4_SOME_LIBRARY, "undefined symbol: Rm4DrawFunctions"},
                    ModuleCase{"OfAnotherVersion", RM4_STALE_DRAW_MODULE,
                               "librm4draw.so was built for another version of rm4font"}),
    test::CaseName());

} // namespace
} // namespace rm4
