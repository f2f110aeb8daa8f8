// Chip dumps and programmer files through File > Load and File > Save: the
// file saved back is the one loaded with the new image at its start, byte
// for byte, in the layout the programmer's software gave it; rm4font check
// and srec_cat read it. Record files are made by srec_cat, as programmer
// software writes them, so that the layout kept is not only our own.
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tool/ChipFile.h"
#include "tool/GlyphText.h"
#include "tool/ImageFormats.h"

#include <QAction>
#include <QProcess>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rm4::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Call = ScriptedDialogs::Call;
using Calls = std::vector<Call>;
using Kind = ScriptedDialogs::Kind;

const Call OpenDialog{Kind::Open, {}, {}};

Call SaveDialog(const std::string& preset) { return {Kind::Save, {}, QString::fromStdString(preset)}; }
Call Question(const QString& text) { return {Kind::YesNo, QStringLiteral("Warning"), text}; }
Call ErrorDialog(const QString& message) { return {Kind::Error, {}, message}; }
Call Note(const char* text) { return {Kind::Note, {}, QString::fromLatin1(text)}; }

// Every slot empty with its end mark: an image rm4font check passes.
TBuf CleanImage()
{
    TBuf image{};
    for (int slot = 0; slot < SlotCount; ++slot)
        image[static_cast<std::size_t>(slot * SlotSize + SlotSize - 1)] = 0x01;
    return image;
}

bool HaveSrecCat() { return RunProgram({"srec_cat", "-VERSion"}, {.out = "/dev/null", .err = "/dev/null"}) == 0; }
bool HaveObjcopy() { return RunProgram({"objcopy", "--version"}, {.out = "/dev/null", .err = "/dev/null"}) == 0; }

// A clean image: on a 2716 (2 KiB), padded with $FF as an erased EPROM,
// with $42 at $0400 that no save may lose.
Bytes Chip(std::size_t size)
{
    const TBuf image = CleanImage();
    Bytes chip(size, 0xFF);
    std::copy(image.begin(), image.end(), chip.begin());
    if (size > 0x400)
        chip[0x400] = 0x42;
    return chip;
}

// Writes a chip's bytes to `name` in the folder the way a user's tools do.
using Maker = void (*)(const TempDir& dir, const Bytes& chip, const std::string& name);

void Raw(const TempDir& dir, const Bytes& chip, const std::string& name) { dir.writeBytes(name, chip); }

void RunSrecCat(const TempDir& dir, const Bytes& chip, const std::string& name, std::vector<std::string> output,
                std::optional<bool> intelAsked = std::nullopt)
{
    const std::string bin = dir.writeBytes("srec_cat-input.bin", chip);
    std::vector<std::string> arguments{"srec_cat", bin, "-binary"};
    arguments.insert(arguments.end(), output.begin(), output.end());
    arguments.insert(arguments.end(), {"-o", dir.file(name)});
    const bool intel = intelAsked.value_or(name.ends_with(".hex"));
    arguments.emplace_back(intel ? "-intel" : "-motorola");
    if (intel)
        arguments.emplace_back("-output_block_size=16");
    ASSERT_EQ(RunProgram(arguments, {.err = "/dev/null"}), 0) << name;
    std::filesystem::remove(bin);
}

void SrecCat(const TempDir& dir, const Bytes& chip, const std::string& name) { RunSrecCat(dir, chip, name, {}); }

// Records for the image alone, none for the rest of the chip.
void SrecCatImageOnly(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    RunSrecCat(dir, chip, name, {"-crop", "0", "0x100"});
}

// Intel HEX whatever the name: a programmer's file saved as .bin.
void SrecCatIntelHex(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    RunSrecCat(dir, chip, name, {}, true);
}

// The chip as a ROM at $8000 on its board, as srec_cat writes it.
void SrecCatAt8000(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    RunSrecCat(dir, chip, name, {"-offset", "0x8000"});
}

// The same with CR LF line ends and the DOS end of file after the end
// record, as old programmer software writes them.
void SrecCatDosAt8000(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    RunSrecCat(dir, chip, name, {"-offset", "0x8000"});
    std::string text = dir.read(name);
    std::string dos;
    for (const char c : text)
        dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir.write(name, dos + "\x1A");
}

// The same without the DOS end of file: what a save writes.
void SrecCatCrLfAt8000(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    RunSrecCat(dir, chip, name, {"-offset", "0x8000", "-crlf"});
}

// The chip as a ROM at $8000, as GNU objcopy writes it.
void ObjcopyAt8000(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    const std::string bin = dir.writeBytes("objcopy-input.bin", chip);
    ASSERT_EQ(RunProgram({"objcopy", "-I", "binary", "-O", name.ends_with(".hex") ? "ihex" : "srec",
                          "--change-addresses", "0x8000", bin, dir.file(name)},
                         {.err = "/dev/null"}),
              0)
        << name;
    std::filesystem::remove(bin);
}

// srec_cat's records with the data records last to first, as a tool that
// writes its sections in another order may give them.
void SrecCatBackwards(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    SrecCat(dir, chip, name);
    std::vector<std::string> lines;
    std::string line;
    for (const char c : dir.read(name)) {
        line += c;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    ASSERT_GT(lines.size(), 3u);
    std::reverse(lines.begin() + 1, lines.end() - 1); // the first and the end record stay
    std::string text;
    for (const std::string& each : lines)
        text += each;
    dir.write(name, text);
}

// What `rm4font convert` writes.
void Converted(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    dir.writeBytes(name, EncodeChip(GuessFormat(name), chip, {}));
}

void Text(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    TBuf image{};
    std::copy_n(chip.begin(), ImageSize, image.begin());
    dir.write(name, WriteGlyphText(image));
}

bool IsRecordFile(const std::string& name)
{
    const FileFormat format = GuessFormat(name);
    return format == FileFormat::IntelHex || format == FileFormat::SRecord;
}

class ChipFiles : public EditorFixture {
protected:
    void trigger(const char* item)
    {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    void load(const std::string& name)
    {
        dialogs.answerOpen(QString::fromStdString(dir_.file(name)));
        trigger("MLOAD");
    }

    // Sets the top-left dot of slot 0 and writes the glyph; the image
    // edited, to compare the saved file with.
    TBuf edit()
    {
        const TBuf before = window.fontBuf();
        click(1, 1);
        press("BWRITE");
        EXPECT_NE(window.fontBuf(), before);
        return window.fontBuf();
    }

    void save(const std::string& name)
    {
        dialogs.answerSave(QString::fromStdString(dir_.file(name)));
        trigger("MSAVE");
    }

    TempDir dir_{"rm4chipfiles"};
};

// ---- Loaded and saved back ----

struct RoundTripCase {
    const char* name;
    friend void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }
    std::size_t chipSize;
    const char* loaded;
    Maker makeLoaded;
    const char* saved;
    Maker makeSaved; // how the expected file is made, from the edited chip
    bool imageOnly; // only the image reaches the saved file
    const char* question; // asked before saving, answered Yes
    const char* note = nullptr; // shown once loaded
    const char* base = "0"; // where the records lie
};

class RoundTrip : public ChipFiles, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, SavesTheChipLoadedWithTheNewImageByteForByte)
{
    const RoundTripCase& c = GetParam();
    if ((IsRecordFile(c.loaded) || IsRecordFile(c.saved)) && !HaveSrecCat())
        GTEST_SKIP() << "srec_cat (package srecord) is not installed";
    if (c.makeLoaded == ObjcopyAt8000 && !HaveObjcopy())
        GTEST_SKIP() << "objcopy (package binutils) is not installed";
    const Bytes chip = Chip(c.chipSize);
    c.makeLoaded(dir_, chip, c.loaded);
    load(c.loaded);
    Calls loaded{OpenDialog};
    if (c.note != nullptr)
        loaded.push_back(Note(c.note));
    ASSERT_EQ(dialogs.calls(), loaded);
    EXPECT_EQ(window.fileName().toStdString(), c.loaded);
    EXPECT_TRUE(std::equal(window.fontBuf().begin(), window.fontBuf().end(), chip.begin()));

    const TBuf image = edit();
    if (c.question != nullptr)
        dialogs.answerYesNo(true);
    dialogs.clearCalls();
    save(c.saved);
    Calls asked{SaveDialog(c.loaded)};
    if (c.question != nullptr)
        asked.push_back(Question(QString::fromLatin1(c.question)));
    EXPECT_EQ(dialogs.calls(), asked);
    EXPECT_FALSE(window.hasUnsavedChanges());

    Bytes edited = chip;
    std::copy(image.begin(), image.end(), edited.begin());
    if (c.imageOnly)
        edited.resize(ImageSize);
    const std::string expected = "expected-" + std::string(c.saved);
    c.makeSaved(dir_, edited, expected);
    EXPECT_EQ(dir_.read(c.saved), dir_.read(expected));

    EXPECT_EQ(RunProgram({RM4_RM4FONT, "check", dir_.file(c.saved)}, {.out = "/dev/null"}), 0);
    if (const FileFormat format = ContentFormat(dir_.readBytes(c.saved), EndingFormat(c.saved));
        FormatRowOf(format).hasRecordLayout) {
        const bool intel = format == FileFormat::IntelHex;
        ASSERT_EQ(RunProgram({"srec_cat", dir_.file(c.saved), intel ? "-intel" : "-motorola", "-offset",
                              std::string("-") + c.base, "-o", dir_.file("back.bin"), "-binary"}),
                  0);
        EXPECT_EQ(dir_.readBytes("back.bin"), edited);
    }
}

const char* const ChipTailLost = "The file will hold the 256-byte image only: 1,792 bytes of the chip after it are not "
                                 "saved. Save?";

INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrip,
    testing::Values(
        RoundTripCase{"PlainImage", 256, "font.bin", Raw, "font.bin", Raw, false, nullptr},
        RoundTripCase{"ChipDump", 2048, "chip.bin", Raw, "chip.bin", Raw, false, nullptr},
        RoundTripCase{"IntelHex", 2048, "chip.hex", SrecCat, "chip.hex", SrecCat, false, nullptr},
        RoundTripCase{"SRecord", 2048, "chip.s19", SrecCat, "chip.s19", SrecCat, false, nullptr},
        RoundTripCase{"SparseIntelHex", 2048, "image.hex", SrecCatImageOnly, "image.hex", SrecCatImageOnly, true,
                      nullptr},
        RoundTripCase{"SparseIntelHexAsBinary", 2048, "image.hex", SrecCatImageOnly, "image.bin", Raw, true, nullptr},
        RoundTripCase{"GlyphText", 256, "font.txt", Text, "font.txt", Text, false, nullptr},
        RoundTripCase{"IntelHexAsSRecord", 2048, "chip.hex", SrecCat, "chip.s19", Converted, false, nullptr},
        RoundTripCase{"ChipDumpAsIntelHex", 2048, "chip.bin", Raw, "chip.hex", Converted, false, nullptr},
        RoundTripCase{"IntelHexAsBinary", 2048, "chip.hex", SrecCat, "chip.rom", Raw, false, nullptr},
        RoundTripCase{"ChipDumpAsGlyphText", 2048, "chip.bin", Raw, "chip.txt", Text, true, ChipTailLost},
        // Programmer files as the tools write a ROM at its board address.
        RoundTripCase{"ObjcopyIntelHexAtABase", 2048, "rom.hex", ObjcopyAt8000, "rom.hex", ObjcopyAt8000, false,
                      nullptr, "rom.hex: records start at $8000.", "0x8000"},
        RoundTripCase{"SrecCatIntelHexAtABase", 2048, "rom.hex", SrecCatAt8000, "rom.hex", SrecCatAt8000, false,
                      nullptr, "rom.hex: records start at $8000.", "0x8000"},
        RoundTripCase{"SrecCatSRecordsAtABase", 2048, "rom.s19", SrecCatAt8000, "rom.s19", SrecCatAt8000, false,
                      nullptr, "rom.s19: records start at $8000.", "0x8000"},
        RoundTripCase{"DosEndOfFileAfterTheEndRecord", 2048, "dos.hex", SrecCatDosAt8000, "dos.hex", SrecCatCrLfAt8000,
                      false, nullptr, "dos.hex: records start at $8000.", "0x8000"},
        RoundTripCase{"RecordsOutOfAddressOrder", 2048, "chip.hex", SrecCatBackwards, "chip.hex", SrecCatBackwards,
                      false, nullptr},
        // Read by its contents, and saved so under its own name.
        RoundTripCase{"IntelHexNamedBin", 2048, "prog.bin", SrecCatIntelHex, "prog.bin", SrecCatIntelHex, false,
                      nullptr, "prog.bin: read as Intel HEX by its contents."},
        RoundTripCase{"RawBeyond64KiB", 0x10001, "big.bin", Raw, "big.bin", Raw, false, nullptr}),
    CaseName());

// ---- Saves that would lose bytes ----

// Records for the image and for $0400 alone.
void SrecCatWithGap(const TempDir& dir, const Bytes& chip, const std::string& name)
{
    RunSrecCat(dir, chip, name, {"-crop", "0", "0x100", "0x400", "0x401"});
}

struct LossCase {
    const char* name;
    friend void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }
    const char* loaded;
    Maker makeLoaded;
    const char* saved;
    const char* question;
    bool yes;
    Bytes (*written)(const TBuf& image); // the file once saved, for Yes
};

class Loss : public ChipFiles, public testing::WithParamInterface<LossCase> {};

TEST_P(Loss, AsksFirstAndNoWritesNothing)
{
    const LossCase& c = GetParam();
    if (IsRecordFile(c.loaded) && !HaveSrecCat())
        GTEST_SKIP() << "srec_cat (package srecord) is not installed";
    c.makeLoaded(dir_, Chip(2048), c.loaded);
    load(c.loaded);
    const TBuf image = edit();
    dialogs.clearCalls();
    dialogs.answerYesNo(c.yes);
    save(c.saved);

    EXPECT_EQ(dialogs.calls(), (Calls{SaveDialog(c.loaded), Question(QString::fromLatin1(c.question))}));
    EXPECT_EQ(window.hasUnsavedChanges(), !c.yes);
    EXPECT_EQ(window.fileName().toStdString(), c.yes ? c.saved : c.loaded);
    if (c.yes)
        EXPECT_EQ(dir_.readBytes(c.saved), c.written(image));
    else
        EXPECT_FALSE(std::filesystem::exists(dir_.file(c.saved)));
}

Bytes GapsFilled(const TBuf& image)
{
    Bytes chip(0x401, 0xFF);
    std::copy(image.begin(), image.end(), chip.begin());
    chip[0x400] = 0x42;
    return chip;
}

const char* const GapsFilledQuestion = "A raw binary file cannot leave addresses out: 768 bytes the file left out, "
                                       "the first at $0100, are saved as $FF. Save?";

INSTANTIATE_TEST_SUITE_P(Answers, Loss,
                         testing::Values(LossCase{"ChipDumpAsGlyphTextNo", "chip.bin", Raw, "chip.txt", ChipTailLost,
                                                  false, nullptr},
                                         LossCase{"RecordsWithGapsAsBinaryNo", "chip.hex", SrecCatWithGap, "chip.bin",
                                                  GapsFilledQuestion, false, nullptr},
                                         LossCase{"RecordsWithGapsAsBinaryYes", "chip.hex", SrecCatWithGap, "chip.bin",
                                                  GapsFilledQuestion, true, GapsFilled}),
                         CaseName());

// ---- Files refused ----

struct RefusedCase {
    const char* name;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
    const char* file;
    std::string contents;
    const char* message;
};

class Refused : public ChipFiles, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, ShowsTheErrorAndChangesNothing)
{
    const RefusedCase& c = GetParam();
    Raw(dir_, Chip(2048), "chip.bin");
    load("chip.bin");
    edit();
    const TBuf image = window.fontBuf();
    dialogs.clearCalls();

    dir_.write(c.file, c.contents);
    dialogs.answerYesNo(false); // the image edited is not saved first
    dialogs.answerError(Dialogs::ErrorChoice::Ok);
    load(c.file);

    const Call savePrompt{Kind::YesNo, QStringLiteral("Confirmation"),
                          QStringLiteral("Font buffer modified but not saved. Save?")};
    EXPECT_EQ(dialogs.calls(), (Calls{savePrompt, OpenDialog, ErrorDialog(QString::fromLatin1(c.message))}));
    EXPECT_EQ(window.fontBuf(), image);
    EXPECT_EQ(window.fileName(), QStringLiteral("chip.bin"));
    EXPECT_TRUE(window.hasUnsavedChanges());

    // What is saved is still the chip loaded before.
    dialogs.clearCalls();
    save("chip.bin");
    Bytes expected = Chip(2048);
    std::copy(image.begin(), image.end(), expected.begin());
    EXPECT_EQ(dir_.readBytes("chip.bin"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Refused,
    testing::Values(RefusedCase{"IntelHexCutShort", "font.hex", ":020000040000FA\n:10000000F8040200\n:00000001FF\n",
                                "Not a valid Intel HEX file: line 2: record cut short (8 of 21 bytes)."},
                    RefusedCase{"SRecordWithABadChecksum", "font.s19", "S10500000102F0\nS9030000FC\n",
                                "Not a valid S-record file: line 1: checksum is $F0, should be $F7."},
                    RefusedCase{"IntelHexWithoutTheWholeImage", "font.hex", ":0400000001020304F2\n:00000001FF\n",
                                "Not a valid Intel HEX file: the records give only 4 of the 256 bytes of the image."},
                    // Not valid records: raw bytes, too few of them.
                    RefusedCase{"BadRecordsUnderAnotherEnding", "font.bin", ":0400000001020304F3\n:00000001FF\n",
                                "Read past end of file."},
                    RefusedCase{"RawOneByteShort", "short.bin", std::string(255, '\x55'), "Read past end of file."},
                    RefusedCase{"RecordsBeforeTheImage", "font.hex", ":020000040000FA\n:01008000552A\n:00000001FF\n",
                                "Not a valid Intel HEX file: the records give only 1 of the 256 bytes of the "
                                "image."}),
    CaseName());

// ---- Files read as the one rule says ----

struct ReadCase {
    const char* name;
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }
    const char* file;
    std::string contents;
    const char* note; // shown once loaded, or none
};

class ReadByTheRule : public ChipFiles, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadByTheRule, LoadsTheImageAtTheStartOfTheBytes)
{
    const ReadCase& c = GetParam();
    dir_.write(c.file, c.contents);
    load(c.file);
    Calls shown{OpenDialog};
    if (c.note != nullptr)
        shown.push_back(Note(c.note));
    EXPECT_EQ(dialogs.calls(), shown);
    EXPECT_EQ(window.fileName().toStdString(), c.file);
    EXPECT_TRUE(std::equal(window.fontBuf().begin(), window.fontBuf().end(), c.contents.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

std::string ColonLine()
{
    std::string text(ImageSize, 'A');
    text[0] = ':';
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadByTheRule,
    testing::Values(ReadCase{"RawThatStartsLikeARecord", "font.bin", ColonLine(), nullptr},
                    ReadCase{"RawWithoutAnEnding", "FONT", ColonLine(), nullptr},
                    ReadCase{"RawBeyondTheLargestChip", "huge.bin", std::string((16U << 20) + 1, '\x55'),
                             "huge.bin: only the image of its 16777217 bytes is held: more than the 16 MiB of the "
                             "largest chip."}),
    CaseName());

// A FIFO whose writer gives a byte now and then and never ends: the load
// stops after the core's limit for a whole input, and the window goes on
// meanwhile.
TEST_F(ChipFiles, TrickleThroughAFifoTimesOutWithTheWindowResponsive)
{
    const std::string fifo = dir_.file("trickle.hex");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a writer reads as empty: the load waits until the
    // writer is there, which this reader lets it be, and has given a byte.
    const int held = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    QProcess writer;
    writer.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 3>\"$1\"; while printf : >&3; do "
                                 "sleep 0.2; done"),
                  QStringLiteral("sh"), QString::fromStdString(fifo)});
    ASSERT_TRUE(writer.waitForStarted());
    pollfd first{held, POLLIN, 0};
    ASSERT_EQ(::poll(&first, 1, 10000), 1);
    const TBuf image = window.fontBuf();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);

    dialogs.answerError(Dialogs::ErrorChoice::Ok);
    load("trickle.hex");

    EXPECT_EQ(dialogs.calls(), (Calls{OpenDialog, ErrorDialog(QStringLiteral("Timed out."))}));
    EXPECT_EQ(window.fontBuf(), image);
    EXPECT_EQ(window.fileName(), QStringLiteral("NoName"));
    EXPECT_GT(ticks, 10); // the load waited about 10 s with the events going on
    writer.kill();
    writer.waitForFinished();
    ::close(held);
}

} // namespace
} // namespace rm4::test
