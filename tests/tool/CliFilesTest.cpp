// rm4font's files and streams as a shell hands them over: FIFOs that would
// hang a careless reader, outputs that name a descriptor, a standard output
// that fails, hostile bytes in names and files, and whole chip dumps.
#include "Fixtures.h"
#include "Rm4FontRun.h"

#include "tool/GlyphText.h"
#include "tool/HexRecords.h"
#include "tool/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace rm4 {
namespace {

using test::Call;
using test::Outcome;

// Adds a deadline to the tool's test fixture, for calls that could block for good. The other tests
// of this file call run(), runShell() and expect() of the base class directly.
class Rm4FontFiles : public test::Rm4Font {
protected:
    // Runs a call under a deadline far beyond what it needs, so that a
    // hang fails the one call with exit 124 instead of the whole test.
    void expectWithin(const Call& call)
    {
        // The shell finds the program in $R, quoted so that a path with blanks stays one word. The
        // arguments are pasted in unquoted, so the shell splits them and acts on characters such
        // as $ or *. When the time is up, timeout ends the program and returns 124 itself, a
        // status that none of the calls expects.
        const Outcome outcome = runShell(std::string("timeout 20 \"$R\" ") + call.arguments);
        EXPECT_EQ(outcome.exit, call.exit) << call.arguments << "\n" << outcome.err;
        // Both streams are compared whole, so a message too many fails a call just as a missing
        // one does.
        EXPECT_EQ(outcome.out, call.out) << call.arguments;
        EXPECT_EQ(outcome.err, call.err) << call.arguments;
    }
};

TEST_F(Rm4FontFiles, AFifoNeverHangsAnySubcommand)
{
    // Two names for the same kind of FIFO, because the ending .hex has the input read as Intel HEX
    // and leads to a different message.
    for (const char* name : {"fifo", "fifo.hex"})
        ASSERT_EQ(::mkfifo(dir_.file(name).c_str(), 0666), 0);
    // Opening a FIFO for reading without waiting succeeds even if nobody writes, and the first
    // read then returns zero bytes. A blocking open would wait here for a writer that does not
    // come.
    const char* const empty = "rm4font: fifo: Read past end of file\n";
    // Opening for writing without waiting is different: with no reader on the FIFO the system
    // refuses with ENXIO, whose text this is.
    const char* const noReader = "rm4font: fifo: No such device or address\n";
    // The second call has a good file on both sides of the FIFO: the unreadable one costs the run
    // its exit 0, but not the check of the file after it. fifo.hex yields no bytes either, yet
    // what is missed there is the end record that closes an Intel HEX file. The last three calls
    // use the FIFO as the output.
    const Call calls[] = {
        {"check fifo", 2, "", empty},
        {"check clean.bin fifo clean.bin", 2, "clean.bin: ok\nclean.bin: ok\n", empty},
        {"show fifo", 2, "", empty},
        {"dump fifo", 2, "", empty},
        {"render fifo -o sheet.png", 2, "", empty},
        {"preview fifo --text A", 2, "", empty},
        {"preview clean.bin --figures fifo --text 1", 2, "", empty},
        {"convert fifo out.bin", 2, "", empty},
        {"convert fifo.hex out.bin", 2, "", "rm4font: fifo.hex: line 1: no end record: the file is cut short\n"},
        {"diff clean.bin fifo", 2, "", empty},
        {"sum fifo", 2, "", empty},
        {"convert clean.bin fifo", 2, "", noReader},
        {"render clean.bin -o fifo", 2, "", noReader},
        {"preview clean.bin --text A -o fifo", 2, "", noReader},
    };
    for (const Call& call : calls)
        expectWithin(call);
    // The conversions from fifo and from fifo.hex both name out.bin. A read that fails must leave
    // no output behind, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("out.bin")));

    // A writer that keeps the FIFO open and says nothing.
    const Outcome silent = runShell("exec 3<> fifo; timeout 20 \"$R\" check fifo");
    // Descriptor 3 is opened for reading and writing, so the open does not wait and the shell
    // itself counts as a writer. A read then finds neither data nor an end of file, and one that
    // may not wait fails with EAGAIN, whose text is expected next. A program that waited would end
    // with 124 instead.
    EXPECT_EQ(silent.exit, 2);
    EXPECT_EQ(silent.err, "rm4font: fifo: Resource temporarily unavailable\n");
}

TEST_F(Rm4FontFiles, AnOutputNamingADescriptorWritesThroughIt)
{
    struct Output {
        const char* name;
        const char* command; // OUT stands for the output
    };
    // The conversion names its format with --to, since neither reference nor /dev/stdout has an
    // ending that could give it.
    const Output outputs[] = {
        {"convert", "convert clean.bin OUT --to ihex"},
        {"render", "render clean.bin -o OUT"},
        {"preview", "preview clean.bin --text A1 -o OUT"},
    };
    // One manner of handing over an open descriptor. Its line redirects into the file log, which
    // must then hold the text of before, followed by the data and nothing else.
    struct Way {
        const char* name;
        const char* out; // what OUT becomes
        const char* line; // the shell line, CMD standing for the command
        const char* before; // what the log held before
    };
    // The append row is the delicate one: opening /dev/stdout by its path as a new file could cut
    // log to nothing or start again at its beginning, and the two lines already there would be
    // lost. Its raw string passes \n to printf as two characters, while before holds real
    // newlines. In the pipe row the shell returns the status of cat, so there the log and the
    // standard error tell how the program fared.
    const Way ways[] = {
        {"append redirect", "/dev/stdout", R"(printf 'a\nb\n' > log; "$R" CMD >> log)", "a\nb\n"},
        {"pipe", "/dev/stdout", "\"$R\" CMD | cat > log", ""},
        {"descriptor 3", "/dev/fd/3", "\"$R\" CMD 3> log", ""},
        {"dash", "-", "\"$R\" CMD > log", ""},
    };
    // Replaces the first occurrence and needs one to exist: replace() throws when find() returns
    // npos. For example, "render clean.bin -o OUT" with "-" for OUT becomes "render clean.bin -o
    // -".
    const auto with = [](std::string text, const std::string& placeholder, const std::string& value) {
        return text.replace(text.find(placeholder), placeholder.size(), value);
    };
    for (const Output& output : outputs) {
        // An ordinary file written by the same command is the standard that the descriptors are
        // measured against.
        ASSERT_EQ(run(with(output.command, "OUT", "reference")).exit, 0) << output.name;
        const std::string reference = dir_.read("reference");
        // Without this, a command that wrote nothing at all would pass below, as an empty log
        // equals an empty reference.
        ASSERT_FALSE(reference.empty());
        for (const Way& way : ways) {
            // A log left by the previous way must not stand in for one that this way failed to
            // write.
            std::filesystem::remove(dir_.file("log"));
            // The output name goes into the command first and the finished command into the shell
            // line, giving for example "$R" render clean.bin -o /dev/fd/3 3> log.
            const Outcome outcome = runShell(with(way.line, "CMD", with(output.command, "OUT", way.out)));
            EXPECT_EQ(outcome.exit, 0) << output.name << ", " << way.name << ": " << outcome.err;
            // Equality also keeps out the line that render prints about its output, such as
            // "sheet.png: 1704 x 1652 pixels": on a shared descriptor it would spoil the data.
            EXPECT_EQ(dir_.read("log"), way.before + reference) << output.name << ", " << way.name;
            EXPECT_EQ(outcome.err, "") << output.name << ", " << way.name;
        }
    }
}

TEST_F(Rm4FontFiles, AWriteErrorOnTheStandardOutputFailsTheRun)
{
    // Most of these print little, and little text can sit in a buffer until the program ends. The
    // error then appears at the last flush and not at the print, so that flush has to be checked
    // too. The conversion prints just its report, its data going to out.hex.
    const char* const commands[] = {
        "dump clean.bin",
        "show clean.bin",
        "check clean.bin",
        "check --json clean.bin",
        "diff clean.bin flawed.bin",
        "sum clean.bin",
        "preview clean.bin --text A",
        "--help",
        "convert clean.bin out.hex",
    };
    // /dev/full can be opened, but a write to it fails for lack of space. With >&- the program
    // starts without a descriptor 1 at all.
    const std::pair<const char*, const char*> ways[] = {
        {"> /dev/full", "rm4font: standard output: Disk Full\n"},
        {">&-", "rm4font: standard output: Bad file descriptor\n"},
    };
    // The order of both tables matters: the conversion with the standard output closed runs last,
    // so the out.hex compared after the loops comes from that run. A new file gets the lowest free
    // descriptor, which is 1 once the standard output is closed, and a report printed to
    // descriptor 1 would then end up inside the file.
    for (const char* command : commands) {
        for (const auto& [redirect, message] : ways) {
            const Outcome outcome = runShell(std::string("\"$R\" ") + command + " " + redirect);
            // A lost output outranks the command's own verdict: diff, which returns 1 for files
            // that differ, has to return 2 here as well.
            EXPECT_EQ(outcome.exit, 2) << command << " " << redirect;
            EXPECT_EQ(outcome.err, message) << command << " " << redirect;
        }
    }
    // With the standard output closed, the report of convert did not land
    // in the file it wrote.
    EXPECT_EQ(dir_.read("out.hex"), WriteIntelHex(test::CleanImage()));

    // A reader that stops early ends the program as usual, without a word:
    // by SIGPIPE (status 141 in a shell), also when the output is data
    // written through the descriptor, here more than a pipe holds.
    EXPECT_EQ(runShell("\"$R\" show clean.bin | head -1 > /dev/null").err, "");
    // As Intel HEX, 65536 bytes take at least 131072 digits, so the program is still writing when
    // head has taken its 10 bytes and gone.
    dir_.writeBytes("chip.bin", std::vector<std::uint8_t>(65536, 0x5A));
    for (const char* command : {"convert chip.bin - --to ihex", "render clean.bin -o -"}) {
        // The status is saved in a file inside the braces, because the pipeline as a whole returns
        // the status of head.
        const Outcome outcome
            = runShell(std::string("{ \"$R\" ") + command + "; echo $? > status; } | head -c 10 > /dev/null");
        EXPECT_EQ(outcome.err, "") << command;
        // A shell reports death by a signal as 128 plus its number, and SIGPIPE is 13. An exit 2
        // with a message would mean that the program had treated the closed pipe as a write error.
        EXPECT_EQ(dir_.read("status"), "141\n") << command;
    }
}

TEST_F(Rm4FontFiles, BytesFromNamesAndFilesAreShownEscaped)
{
    struct Hostile {
        const char* name;
        std::string file; // created with the contents below, unless empty
        // When a file is named but this is empty, a clean image is written instead.
        std::string contents;
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
    };
    const Hostile cases[] = {
        {"terminal title in glyph text",
         "title.txt",
         "tail $FC: \x1b]2;PWNED\x07 00 00 00\n",
         {"check", "title.txt"},
         "",
         "rm4font: title.txt: line 1: '\\x1B]2;PWNED\\x07' is not a byte in two hexadecimal digits\n"},
        {"NUL in a glyph row",
         "nul.txt",
         std::string("slot $00\n#\0.......\n", 19),
         {"show", "nul.txt"},
         "",
         "rm4font: nul.txt: line 2: '\\x00' cannot stand in row 1, column 2 of a glyph\n"},
        {"lone CR in a record",
         "cr.hex",
         ":0100\r00055AA\n:00000001FF\n",
         {"dump", "cr.hex"},
         "",
         "rm4font: cr.hex: line 1: '\\x0D' is not a hexadecimal digit\n"},
        {"half a character in a record",
         "half.hex",
         ":01000000\u00E95AA\n",
         {"sum", "half.hex"},
         "",
         "rm4font: half.hex: line 1: '\\xC3' is not a hexadecimal digit\n"},
        {"escape in a name", "", "", {"check", "\x1b[31mred.bin"}, "", "rm4font: \\x1B[31mred.bin: File not found\n"},
        {"invalid UTF-8 in a name",
         "",
         "",
         {"dump",
          "a\xff"
          "b.bin"},
         "",
         "rm4font: a\\xFFb.bin: File not found\n"},
        {"CR in a name on stdout", "ok\rfake.bin", "", {"check", "ok\rfake.bin"}, "ok\\x0Dfake.bin: ok\n", ""},
        {"escape in an output name",
         "",
         "",
         {"render", "clean.bin", "-o", "\x1b[31m.png"},
         "\\x1B[31m.png: 1704 x 1652 pixels\n",
         ""},
        {"C1 control in a text",
         "",
         "",
         {"preview", "clean.bin", "--text", "\u009B"},
         "",
         "rm4font: cannot send '\\xC2\\x9B' (character 1): the Italian code has no such character\n"},
        {"bidirectional override in a name",
         "",
         "",
         {"check", "a\u202Eb.bin"},
         "",
         "rm4font: a\\u202Eb.bin: File not found\n"},
        {"line separator in a text",
         "",
         "",
         {"preview", "clean.bin", "--text", "A\u2028B"},
         "",
         "rm4font: cannot send '\\u2028' (character 2): the Italian code has no such character\n"},
        {"surrogate in a text",
         "",
         "",
         {"preview", "clean.bin", "--text", "A\xed\xa0\x80"},
         "",
         "rm4font: the text is not valid UTF-8 at character 2\n"},
    };
    for (const Hostile& hostile : cases) {
        // Rows without a file are about the argument itself, or about a name that must not be
        // found.
        if (!hostile.file.empty()) {
            if (hostile.contents.empty())
                dir_.writeBytes(hostile.file, test::CleanImage());
            else
                dir_.write(hostile.file, hostile.contents);
        }
        const Outcome outcome = run(hostile.arguments);
        // The status follows from the row: an expected message means 2, silence means 0.
        EXPECT_EQ(outcome.exit, hostile.err.empty() ? 0 : 2) << hostile.name;
        EXPECT_EQ(outcome.out, hostile.out) << hostile.name;
        EXPECT_EQ(outcome.err, hostile.err) << hostile.name;
    }

    // What the argument parser says about an argument it refuses quotes the
    // argument escaped too, whatever its wording.
    const std::vector<std::string> refused[] = {
        {"check", "clean.bin", "--\x1b]0;PWNED\x07.bin"},
        {"show", "clean.bin", "--slot", "\x1b[2J"},
        {"preview", "clean.bin", "--text", "A", "--variant", "\x1b[31m\u202E"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exit, 2) << arguments.back();
        EXPECT_NE(outcome.err.find("\\x1B"), std::string::npos) << outcome.err;
        // Escaping the message once more must change nothing, which shows that no raw control
        // character is left in it. The final newline is taken off first, as it ends the line and
        // is not part of the quoted text. An empty message fails here without throwing, since
        // substr() then takes the whole empty string.
        EXPECT_EQ(SafeText(outcome.err.substr(0, outcome.err.size() - 1)) + '\n', outcome.err) << outcome.err;
    }

    // JSON stays valid for any name: the exact name when it is UTF-8, the
    // bytes as the messages show them when it is not.
    const std::string names[] = {"a\xff"
                                 "b.bin",
                                 "\x1b[2J.bin", "q\"\\\n.bin"};
    // The second name alone gets a file, so one run yields both an entry with an error and one
    // with a result.
    dir_.writeBytes(names[1], test::CleanImage());
    const Outcome json = run({"check", "--json", names[0], names[1], names[2]});
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &parseError);
    // The third name holds a quote, a backslash and a newline, and each of them would break the
    // document if it were copied in as it is.
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json.out;
    const QJsonArray files = document.object()["files"].toArray();
    ASSERT_EQ(files.size(), 3);
    // The byte $FF cannot stand in a JSON string, so the name has the four characters \xFF in its
    // place. The other two names are valid UTF-8 and must come back unchanged.
    EXPECT_EQ(files[0].toObject()["file"].toString(), QString("a\\xFFb.bin"));
    EXPECT_EQ(files[0].toObject()["error"].toString(), QString("File not found"));
    EXPECT_EQ(files[1].toObject()["file"].toString(), QString::fromStdString(names[1]));
    EXPECT_TRUE(files[1].toObject()["problems"].toArray().isEmpty());
    EXPECT_EQ(files[2].toObject()["file"].toString(), QString::fromStdString(names[2]));
}

TEST_F(Rm4FontFiles, AWholeChipDumpIsReadInEveryFormat)
{
    // A 2716 read by the programmer: the image, then $FF but for two bytes.
    std::vector<std::uint8_t> chip(2048, 0xFF);
    const TBuf clean = test::CleanImage();
    std::copy(clean.begin(), clean.end(), chip.begin());
    // These two are what the notes below count: of the 2048 - 256 = 1792 bytes past the image, 2
    // are not $FF, the first at $0400.
    chip[0x400] = 0x12;
    chip[0x401] = 0x34;
    dir_.writeBytes("chip.bin", chip);
    dir_.write("chip.hex", WriteIntelHex(chip));
    dir_.write("chip.s19", WriteSRecord(chip, false));
    // Done after the three files are written, so that they keep the two bytes and erased.bin alone
    // lacks them.
    chip[0x400] = chip[0x401] = 0xFF;
    dir_.writeBytes("erased.bin", chip);
    // The image and sixteen bytes at $0700, the rest left out.
    const std::string image = WriteIntelHex(clean);
    // The last colon begins the end record, and the new record has to go before it. Its checksum
    // is $71: the length, address and data bytes add up to $8F, and $8F + $71 is $100. The file
    // then gives 256 + 16 = 272 of the 1808 bytes up to $070F, which leaves 1536 out.
    dir_.write("holes.hex",
               image.substr(0, image.rfind(':')) + ":10070000000102030405060708090A0B0C0D0E0F71\n"
                   + image.substr(image.rfind(':')));
    dir_.write("empty.hex", ":00000001FF\n");
    std::vector<std::uint8_t> odd(clean.begin(), clean.end());
    odd.push_back(0x12);
    dir_.writeBytes("odd.bin", odd); // one byte past the image

    const std::string note = "2 of the 1792 bytes past the image are not $FF, the first at $0400\n";
    const std::string checkHex = "chip.hex: ok\nchip.hex: note: " + note;
    // The same note takes another path here: check prints it as part of its result, while show
    // keeps its output for the glyphs and sends the note to the standard error.
    const std::string showNote = "rm4font: note: chip.s19: " + note;
    // Cutting is allowed where the lost bytes equal the fill byte. erased.bin can be cut to 256,
    // but chip.bin cannot be cut to 1K, because 1024 is $0400 and the first byte lost would be
    // $12. A difference past the image alone still makes diff return 1, with 0 of 28 slots
    // differing.
    const Call calls[] = {
        {"check chip.bin chip.hex erased.bin", 0, checkHex.c_str(), ""},
        {"check chip.bin --fill 0", 0, "chip.bin: ok\nchip.bin: note: none of the 1792 bytes past the image is $00\n",
         ""},
        {"check empty.hex", 2, "", "rm4font: empty.hex: the records give only 0 of the 256 bytes of the image\n"},
        {"check odd.bin", 0, "odd.bin: ok\nodd.bin: note: the one byte past the image is not $FF\n", ""},
        {"convert odd.bin out.txt", 2, "",
         "rm4font: odd.bin: glyph text holds the 256-byte image alone; --size 256 leaves out the 1 byte after it\n"},
        {"show chip.s19 --slot 0", 0, "slot 0  $00", showNote.c_str()},
        {"dump chip.hex", 0, "08: 01 00 00 00 00 00 00 00 \n", ""},
        {"sum chip.bin", 0, "  (image, 256 bytes)\n", ""},
        {"sum chip.hex", 0, "  (whole file, 2048 bytes)\n", ""},
        {"sum erased.bin --size 256", 0, "  (first 256 of 2048 bytes, the rest all $FF)\n", ""},
        {"sum chip.bin --size 1K", 2, "",
         "rm4font: chip.bin: cutting it to 1024 bytes would lose the byte $12 at $0400 (only $FF may be left out)\n"},
        {"sum holes.hex", 2, "",
         "rm4font: holes.hex: the records leave out 1536 of the 1808 bytes up to $070F; --size 1808 sums them as "
         "the fill byte\n"},
        {"sum holes.hex --size 2K --fill 0", 0, "  (272 bytes padded with $00 to 2048)\n", ""},
        {"sum empty.hex", 2, "", "rm4font: empty.hex: the records give only 0 of the 256 bytes of the image\n"},
        {"convert chip.s19 out.bin", 0, "chip.s19 (srec) -> out.bin (bin), 2048 bytes\n", ""},
        {"convert chip.hex out.txt", 2, "",
         "rm4font: chip.hex: glyph text holds the 256-byte image alone; --size 256 leaves out the 1792 bytes after "
         "it\n"},
        {"convert erased.bin out.txt --size 256", 0, "(text), 256 bytes of 2048, the rest all $FF\n", ""},
        {"convert holes.hex out.hex", 0, "(ihex), 1808 bytes\n",
         "rm4font: note: holes.hex gives 272 of the 1808 bytes up to $070F; the others are $FF\n"},
        {"diff chip.bin chip.hex", 0, "", ""},
        {"diff chip.bin erased.bin", 1,
         "\npast the image: 2 bytes differ, the first at $0400\n\n0 of 28 slots differ; the bytes past the image "
         "differ too\n",
         ""},
        {"diff clean.bin chip.s19", 1, "past the image: A has 256 bytes, B 2048\n", ""},
        {"preview chip.hex --text A", 0, "  2  11.000  24  A\n", ""},
        {"render chip.s19 -o sheet.png", 0, "sheet.png: 1704 x 1652 pixels\n", ""},
    };
    for (const Call& call : calls)
        expect(call);
    // The conversion from chip.s19 wrote out.bin. It is compared with the file because chip itself
    // has been changed since.
    EXPECT_EQ(dir_.readBytes("out.bin"), dir_.readBytes("chip.bin"));
}

// Files from tools nobody here wrote, read by the one rule every input
// follows: records at the address the ROM has on its board, the DOS end of
// file, records under a raw ending, raw bytes that look like a record, and
// raw files of any length.
TEST_F(Rm4FontFiles, ProgrammerFilesAreReadByTheOneRule)
{
    const auto have = [](std::vector<std::string> probe) {
        return test::RunProgram(std::move(probe), {.out = "/dev/null", .err = "/dev/null"}) == 0;
    };
    // Both tools are needed to make the inputs, so a machine that lacks one skips the test and
    // does not fail it.
    if (!have({"objcopy", "--version"}) || !have({"srec_cat", "-VERSion"}))
        GTEST_SKIP() << "objcopy (binutils) or srec_cat (srecord) is not installed";
    std::vector<std::uint8_t> chip(2048, 0xFF);
    const TBuf clean = test::CleanImage();
    std::copy(clean.begin(), clean.end(), chip.begin());
    chip[0x400] = 0x12;
    dir_.writeBytes("chip.bin", chip);
    // An ASSERT needs a function that returns void and leaves that function alone, here the
    // lambda.
    const auto made = [&](const std::string& line) { ASSERT_EQ(runShell(line).exit, 0) << line; };
    made("objcopy -I binary -O ihex --change-addresses 0x8000 chip.bin rom.hex");
    made("objcopy -I binary -O srec --change-addresses 0x8000 chip.bin rom.s19");
    made("srec_cat chip.bin -binary -offset 0x18000 -o cat.hex -intel");
    made("srec_cat chip.bin -binary -offset 0x8000 -o cat.s28 -motorola -address-length=3");
    // C++ has already turned \r and \032 into the bytes $0D and $1A when the shell sees this line.
    // dos.hex thus gets CR LF line ends and a closing Ctrl-Z. prog.bin holds the records of
    // rom.hex under an ending that promises raw bytes.
    made("cp rom.hex prog.bin && sed 's/$/\r/' rom.hex > dos.hex && printf '\032' >> dos.hex");
    // Begins like an Intel HEX record and goes on in hexadecimal digits, but has the length of an
    // image and must be taken as raw bytes.
    std::string colon(ImageSize, 'A');
    colon[0] = ':';
    dir_.write("colon.bin", colon);
    // One byte more than 64 KiB, then further down one more than 16 MiB: each size lies just past
    // a round limit. The first is still handled like a smaller chip, the second is not.
    std::vector<std::uint8_t> big(0x10001, 0xFF);
    std::copy(clean.begin(), clean.end(), big.begin());
    dir_.writeBytes("big.bin", big);
    big.resize((16U << 20) + 1, 0xFF);
    dir_.writeBytes("huge.bin", big);

    const std::string past = "note: 1 of the 1792 bytes past the image is not $FF: the one at $0400\n";
    const auto checked = [&](const char* name) { return std::string(name) + ": ok\n" + name + ": " + past; };
    const std::string romOk = checked("rom.hex"), s19Ok = checked("rom.s19"), catOk = checked("cat.hex"),
                      s28Ok = checked("cat.s28"), dosOk = checked("dos.hex"), progOk = checked("prog.bin");
    // Without --base the first record's address becomes the start of the chip. With --base 0x7F00
    // the data at $8000 lies at offset 256, right behind the image, so the image gets 0 of its
    // bytes. With --base 0x8100 it lies before the chip and is refused. For huge.bin the image is
    // still enough for dump, but not for convert, which carries the whole chip.
    const Call calls[] = {
        {"check rom.hex", 0, romOk.c_str(), "rm4font: note: rom.hex: records start at $8000\n"},
        {"check rom.s19", 0, s19Ok.c_str(), "rm4font: note: rom.s19: records start at $8000\n"},
        {"check cat.hex", 0, catOk.c_str(), "rm4font: note: cat.hex: records start at $18000\n"},
        {"check cat.s28", 0, s28Ok.c_str(), "rm4font: note: cat.s28: records start at $8000\n"},
        {"convert rom.hex out.bin", 0, "rom.hex (ihex) -> out.bin (bin), 2048 bytes\n",
         "rm4font: note: rom.hex: records start at $8000\n"},
        {"convert chip.bin at8000.s19 --base $8000", 0, "(srec), 2048 bytes\n", ""},
        {"check dos.hex", 0, dosOk.c_str(), "rm4font: note: dos.hex: records start at $8000\n"},
        {"check prog.bin", 0, progOk.c_str(),
         "rm4font: note: prog.bin: read as Intel HEX by its contents\nrm4font: note: prog.bin: records start at "
         "$8000\n"},
        {"check prog.bin --base 0x8000", 0, progOk.c_str(),
         "rm4font: note: prog.bin: read as Intel HEX by its contents\nrm4font: note: prog.bin: records start at "
         "$8000\n"},
        {"dump rom.hex --base 0x8100", 2, "",
         "rm4font: rom.hex: line 1: data at $8000 lies before $8100, where the chip starts\n"},
        {"check rom.hex --base 0x7F00", 2, "",
         "rm4font: rom.hex: the records give only 0 of the 256 bytes of the image\n"},
        {"dump colon.bin", 0, "00: 3A 41 41 41 41 41 41 41 \n", ""},
        {"check big.bin", 0, "big.bin: ok\n", ""},
        {"dump huge.bin", 0, "08: 01 00 00 00 00 00 00 00 \n",
         "rm4font: note: huge.bin: only the image of its 16777217 bytes is held: more than the 16 MiB of the largest "
         "chip\n"},
        {"convert huge.bin out.hex", 2, "",
         "rm4font: note: huge.bin: only the image of its 16777217 bytes is held: more than the 16 MiB of the largest "
         "chip\nrm4font: huge.bin: 16777217 bytes, more than the 16 MiB of the largest chip rm4font carries whole\n"},
    };
    for (const Call& call : calls)
        expect(call);
    // The offset of $8000 is gone: out.bin has the 2048 bytes of the chip and no padding in front.
    EXPECT_EQ(dir_.readBytes("out.bin"), chip);
    // Written where the ROM lies, as objcopy writes it.
    EXPECT_EQ(dir_.read("at8000.s19").substr(0, 27), "S00A0000726D34666F6E742B\nS1");
    // The count $13 is 19 bytes: 2 of address, 16 of data and the checksum. The newline ties the
    // match to the start of a record.
    EXPECT_NE(dir_.read("at8000.s19").find("\nS1138000"), std::string::npos);
}

} // namespace
} // namespace rm4
