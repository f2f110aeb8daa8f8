#include "cli/App.h"

#include "cli/Render.h"
#include "image/ImageFile.h"
#include "tool/Commands.h"
#include "tool/HexRecords.h"
#include "tool/ToolErrors.h"

#include <CLI/CLI.hpp>

#include <functional>

#ifndef RM4_VERSION
#define RM4_VERSION "unknown"
#endif

namespace rm4 {

namespace {

constexpr int MinScale = 1;
constexpr int MaxScale = 16;

CLI::Validator SizeValidator()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::optional<std::size_t> size = ParseSize(text);
            if (!size || *size < ImageSize || *size > MaxChipSize)
                return "a chip size from 256 to 64K bytes, e.g. 2048, 2K or $800";
            return {};
        },
        "SIZE");
}

CLI::Validator ByteValidator()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParseByte(text) ? std::string() : "a byte, e.g. 255, $FF or 0xFF";
        },
        "BYTE");
}

CLI::Validator OffsetValidator()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParseSlotOffset(text) ? std::string() : "the offset of a slot: $00, $09, $12, ... $F3";
        },
        "OFFSET");
}

const std::vector<std::string> FormatNames{"bin", "ihex", "srec", "text"};

// Saves a drawing with the file's name on any failure.
void WritePng(const QImage& image, const std::string& path)
{
    try {
        SavePng(image, path);
    } catch (const ImageIoError& error) {
        throw FileError(path, error.what());
    }
}

} // namespace

int RunRm4Font(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app("Check, show, compare, convert and preview RM4/150 character ROM images.\n"
                 "Images are 256 bytes: raw binary (.bin), Intel HEX (.hex), S-record (.srec, .s19)\n"
                 "or glyph text (.txt), told apart by the file's ending.",
                 "rm4font");
    app.set_version_flag("--version", std::string("rm4font ") + RM4_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    app.footer("Exit status: 0 success, 1 problems found or images differ, 2 usage or file error.\n"
               "Run rm4font SUBCOMMAND --help for the options of each.");
    app.fallthrough(false);

    std::function<int()> run;

    // check
    CheckOptions check;
    auto* checkCmd = app.add_subcommand("check", "Check images against the machine's rules");
    checkCmd->footer("Reports two dots side by side in a row, a slot without its end-of-character mark, and\n"
                     "bit 0 set in any of the first eight bytes of a slot. Exit 1 when anything is found.");
    checkCmd->add_option("images", check.files, "Image files")->required()->type_name("IMAGE");
    checkCmd->add_flag("--json", check.json, "Report as JSON");
    checkCmd->add_flag("-q,--quiet", check.quiet, "Say nothing about images without problems");
    checkCmd->callback([&] { run = [&] { return RunCheck(check, out, err); }; });

    // show
    ShowOptions show;
    std::string showOffset;
    int showSlot = -1;
    auto* showCmd = app.add_subcommand("show", "Show the glyphs as text art: all 28, or one slot");
    showCmd->add_option("image", show.file, "Image file")->required()->type_name("IMAGE");
    auto* slotOpt
        = showCmd->add_option("--slot", showSlot, "Show slot N only (0 to 27)")->check(CLI::Range(0, SlotCount - 1));
    showCmd->add_option("--offset", showOffset, "Show the slot at this offset only ($00 to $F3)")
        ->check(OffsetValidator())
        ->excludes(slotOpt);
    showCmd->add_flag("--ascii", show.ascii, "Plain ASCII instead of Unicode dots");
    showCmd->callback([&] {
        if (showSlot >= 0)
            show.slot = showSlot;
        else if (!showOffset.empty())
            show.slot = SlotOfAddr(*ParseSlotOffset(showOffset));
        run = [&] { return RunShow(show, out); };
    });

    // dump
    std::string dumpFile;
    auto* dumpCmd = app.add_subcommand("dump", "Print the image as the editor's hex dump");
    dumpCmd->add_option("image", dumpFile, "Image file")->required()->type_name("IMAGE");
    dumpCmd->callback([&] { run = [&] { return RunDump(dumpFile, out); }; });

    // render
    std::string renderFile;
    std::string renderOut;
    int renderScale = 2;
    auto* renderCmd = app.add_subcommand("render", "Draw all 28 glyphs to a PNG sheet in the editor's colours");
    renderCmd->add_option("image", renderFile, "Image file")->required()->type_name("IMAGE");
    renderCmd->add_option("-o,--output", renderOut, "PNG file to write")->required()->type_name("PNG");
    renderCmd->add_option("--scale", renderScale, "Size: 1 draws dots 11 pixels wide")
        ->check(CLI::Range(MinScale, MaxScale))
        ->capture_default_str();
    renderCmd->callback([&] {
        run = [&] {
            const TBuf image = LoadImageNamed(renderFile);
            // Only drawing starts Qt's GUI part; check and the others never
            // do, which keeps them quick over thousands of files.
            GuiSession gui;
            const QImage sheet = RenderSheet(image, renderFile, renderScale);
            WritePng(sheet, renderOut);
            out << renderOut << ": " << sheet.width() << " x " << sheet.height() << " pixels\n";
            return ExitOk;
        };
    });

    // preview
    PreviewOptions preview;
    std::string figuresFile;
    std::string variant = "it";
    std::string previewOut;
    int previewScale = 2;
    auto* previewCmd
        = app.add_subcommand("preview", "Show the codes a text is sent as and how the teleprinter prints it");
    previewCmd->add_option("image", preview.file, "Image of the letters case")->required()->type_name("IMAGE");
    previewCmd->add_option("--figures", figuresFile, "Image of the figures case (default: the same image)")
        ->type_name("IMAGE");
    previewCmd->add_option("--text", preview.text, "Text to send; a new line sends CR LF")->required();
    previewCmd->footer("Sends LTRS first, FIGS and LTRS where the case changes, CR LF for a new line;\n"
                       "small letters go as capitals.");
    previewCmd->add_option("--variant", variant, "Code variant")
        ->check(CLI::IsMember({"it", "us"}))
        ->capture_default_str();
    previewCmd->add_option("-o,--output", previewOut, "Draw the printed text to this PNG file")->type_name("PNG");
    previewCmd->add_option("--scale", previewScale, "PNG size: 1 draws dots 11 pixels wide")
        ->check(CLI::Range(MinScale, MaxScale))
        ->capture_default_str();
    previewCmd->add_flag("--ascii", preview.ascii, "Plain ASCII instead of Unicode dots");
    previewCmd->callback([&] {
        if (!figuresFile.empty())
            preview.figures = figuresFile;
        preview.variant = variant == "us" ? Variant::Us : Variant::Italian;
        run = [&] {
            const Preview prepared = PreparePreview(preview);
            WritePreview(prepared, preview, previewOut.empty(), out);
            if (!previewOut.empty()) {
                GuiSession gui;
                const QImage page = RenderPrinted(prepared.sent, prepared.letters, prepared.figures, previewScale);
                WritePng(page, previewOut);
                out << '\n' << previewOut << ": " << page.width() << " x " << page.height() << " pixels\n";
            }
            return ExitOk;
        };
    });

    // convert
    ConvertOptions convert;
    std::string from;
    std::string to;
    std::string pad;
    std::string fill = "$FF";
    auto* convertCmd = app.add_subcommand("convert", "Convert between raw binary, Intel HEX, S-record and glyph text");
    convertCmd->footer("Formats follow the file endings: .hex .ihx .ihex Intel HEX; .srec .s19 .s28 .s37 .mot\n"
                       ".mhx S-record; .txt glyph text; anything else raw binary. Record files must hold\n"
                       "nothing beyond the image, or beyond --pad bytes. OUT is replaced only once\n"
                       "everything is written.");
    convertCmd->add_option("in", convert.in, "File to read")->required()->type_name("IN");
    convertCmd->add_option("out", convert.out, "File to write")->required()->type_name("OUT");
    convertCmd->add_option("--from", from, "Format of IN (default: from its ending)")
        ->check(CLI::IsMember(FormatNames));
    convertCmd->add_option("--to", to, "Format of OUT (default: from its ending)")->check(CLI::IsMember(FormatNames));
    convertCmd->add_option("--pad", pad, "Chip size to fill up to, e.g. 2K for a 2716")->check(SizeValidator());
    convertCmd->add_option("--fill", fill, "Byte for padding and for bytes a record file leaves out")
        ->check(ByteValidator())
        ->capture_default_str();
    convertCmd->add_flag("--s5", convert.countRecord, "S-record: add the S5 record count");
    convertCmd->callback([&] {
        if (!from.empty())
            convert.from = ParseFormatName(from);
        if (!to.empty())
            convert.to = ParseFormatName(to);
        if (!pad.empty())
            convert.pad = ParseSize(pad);
        convert.fill = *ParseByte(fill);
        run = [&] { return RunConvert(convert, out, err); };
    });

    // diff
    std::string diffA;
    std::string diffB;
    bool diffAscii = false;
    auto* diffCmd = app.add_subcommand("diff", "Compare two images glyph by glyph (exit 1 when they differ)");
    diffCmd->add_option("a", diffA, "First image")->required()->type_name("IMAGE");
    diffCmd->add_option("b", diffB, "Second image")->required()->type_name("IMAGE");
    diffCmd->add_flag("--ascii", diffAscii, "Plain ASCII instead of Unicode dots");
    diffCmd->callback([&] { run = [&] { return RunDiff(diffA, diffB, diffAscii, out); }; });

    // sum
    SumOptions sum;
    std::string sumPad;
    std::string sumFill = "$FF";
    auto* sumCmd = app.add_subcommand("sum", "Print the byte sum and CRC-32 of the image, and of the padded chip");
    sumCmd->add_option("image", sum.file, "Image file")->required()->type_name("IMAGE");
    sumCmd->add_option("--pad", sumPad, "Chip size, e.g. 2K for a 2716")->check(SizeValidator());
    sumCmd->add_option("--fill", sumFill, "Byte the padding is filled with")
        ->check(ByteValidator())
        ->capture_default_str();
    sumCmd->callback([&] {
        if (!sumPad.empty())
            sum.pad = ParseSize(sumPad);
        sum.fill = *ParseByte(sumFill);
        run = [&] { return RunSum(sum, out); };
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "rm4font: " << e.what() << " (see rm4font --help)\n";
        return ExitError;
    }

    try {
        return run();
    } catch (const FileError& e) {
        err << "rm4font: " << e.what() << '\n';
    } catch (const FormatError& e) {
        err << "rm4font: " << e.what() << '\n';
    }
    return ExitError;
}

} // namespace rm4
