/*
 * Turns rm4font's command line into one call of a Run function and that call's result into an exit
 * status. Each Add function declares a subcommand on the parser and returns it with a closure that
 * does the work; the values parsed later reach the closure through shared ownership. RunRm4Font
 * adds them all, parses, then runs the closure of the subcommand that was named. The validators
 * test a text with the same Parse functions that later convert it, so a bad value is a usage error
 * before any work starts. Usage errors and ToolErrors each end as a line on the error stream and
 * ExitError.
 */
#include "cli/App.h"

#include "cli/Render.h"
#include "cli/UsageErrors.h"
#include "image/ImageFile.h"
#include "tool/Commands.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>

#include <unistd.h>

#ifndef RM4_VERSION
// Stands in when the build does not define the version. It has to be a string literal or something
// else that can be appended to a std::string, as the version flag does below.
#define RM4_VERSION "unknown"
#endif

namespace rm4 {

namespace {

// The bounds are part of the check, not only the syntax: 2K gives 2048 and passes, while 128 is a
// readable number but smaller than one image and is refused.
CLI::Validator SizeValidator()
{
    // A validator answers with an empty string to accept and with a message to refuse. It may also
    // rewrite the text it is handed; these leave it as typed, because the option's own callback
    // parses it again.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::optional<std::size_t> size = ParseSize(text);
            if (!size || *size < ImageSize || *size > MaxChipSize)
                return "a chip size from 256 bytes to 16M, e.g. 2048, 2K or $800";
            return {};
        },
        "SIZE");
}

// Accepts exactly what ParseByte can convert. AddFillOption relies on that when it dereferences
// the parsed value without a test.
CLI::Validator ByteValidator()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParseByte(text) ? std::string() : "a byte, e.g. 255, $FF or 0xFF";
        },
        "BYTE");
}

// Slots are nine bytes long, so the valid offsets are multiples of 9: $12 is 18, the start of slot
// 2, and $F3 is 243, the start of slot 27.
CLI::Validator OffsetValidator()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParseSlotOffset(text) ? std::string() : "the offset of a slot: $00, $09, $12, ... $F3";
        },
        "OFFSET");
}

// Tests the address by itself only. Whether the chip or its records fit from there on cannot be
// known until the file is read.
CLI::Validator AddressValidator()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParseAddress(text) ? std::string() : "an address below 4G, e.g. 32768, $8000 or 0x8000";
        },
        "ADDRESS");
}

// The names --from and --to take, from the table of formats.
std::vector<std::string> FormatNames()
{
    // A row added to the table is accepted by --from and --to, and listed in their help, with no
    // change here.
    std::vector<std::string> names;
    for (const FormatRow& row : Formats())
        names.emplace_back(row.name);
    return names;
}

// --base ADDRESS, parsed into the read choice.
void AddBaseOption(CLI::App* command, ReadChoice& read)
{
    // The callback writes through a reference, so read must live until parsing is over; callers
    // pass a field of their shared values. Without --base the callback does not run and read.base
    // keeps its initial value.
    command
        ->add_option_function<std::string>(
            "--base", [&read](const std::string& text) { read.base = ParseAddress(text); },
            "Address where the chip starts in a record file (default: the lowest its records give)")
        ->check(AddressValidator());
}

// --fill BYTE, parsed into fill.
void AddFillOption(CLI::App* command, std::uint8_t& fill, const std::string& help)
{
    // The parser runs the check before the callback, although it is attached after it, so
    // ParseByte has a value to dereference here. The default string is text for the help alone:
    // without --fill, fill keeps what the options structure gave it, and the two must be kept in
    // step.
    command
        ->add_option_function<std::string>(
            "--fill", [&fill](const std::string& text) { fill = *ParseByte(text); }, help)
        ->check(ByteValidator())
        ->default_str("$FF");
}

// --size SIZE (or --pad SIZE), parsed into size.
void AddSizeOption(CLI::App* command, std::optional<std::size_t>& size, const std::string& help)
{
    // Both spellings are one option and set the same value. Without either, size is left
    // untouched, so an empty optional tells the run function that no size was asked for.
    command
        ->add_option_function<std::string>(
            "--size,--pad", [&size](const std::string& text) { size = ParseSize(text); }, help)
        ->check(SizeValidator());
}

// Where a subcommand that writes a file reports what it did: nowhere when
// that file is the standard output, which then carries the data alone.
std::ostream& ReportStream(const std::string& output, std::ostream& out)
{
    // A stream without a buffer drops whatever is written to it. It is static because the function
    // returns a reference, which the run functions use after this call has ended.
    static std::ostream nowhere(nullptr);
    // The comparison is on the descriptor the name stands for, not on the text of the name, so the
    // rule for such names stays in DescriptorNamed.
    return DescriptorNamed(output) == STDOUT_FILENO ? nowhere : out;
}

// Holds references, so copying it into a closure copies no stream. The caller's streams must
// outlive every closure that has a copy.
struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// A subcommand and what it runs when the command line names it. Each Add
// function below declares one subcommand's options; the values the parser
// fills in belong to its run function.
struct Subcommand {
    // Belongs to the CLI::App it was added to and is valid only while that object lives.
    CLI::App* command;
    // Returns the exit status of the program. Call it only after parsing has succeeded, since
    // until then the values it reads are just the defaults.
    std::function<int()> run;
};

// Shows the pattern the other Add functions follow: the values live on the heap, the parser's
// options refer to their fields, and the returned closure shares ownership. As locals they would
// be gone before the parser wrote to them.
Subcommand AddCheck(CLI::App& app, const Streams& io)
{
    auto options = std::make_shared<CheckOptions>();
    auto* command = app.add_subcommand("check", "Check images against the machine's rules");
    command->footer("Reports two dots side by side in a row, a slot without its end-of-character mark, and\n"
                    "bit 0 set in any of the first eight bytes of a slot. Exit 1 when anything is found.");
    command->add_option("images", options->files, "Image files")->required()->type_name("IMAGE");
    command->add_flag("--json", options->json, "Report as JSON");
    command->add_flag("-q,--quiet", options->quiet, "Say nothing about images without problems");
    AddFillOption(command, options->fill, "Note bytes past the image of a larger chip that are not this byte");
    AddBaseOption(command, options->read);
    return {command, [options, io] { return RunCheck(*options, io.out, io.err); }};
}

// One slot can be named by number or by offset. Both end in options.slot, and when neither is
// given it stays as it was, which shows all the glyphs.
Subcommand AddShow(CLI::App& app, const Streams& io)
{
    struct Values {
        ShowOptions options;
        // Minus one means that --slot was not given. The range check admits 0 to 27 only, so no
        // user can enter it, and slot 0 remains distinct from no slot.
        int slot = -1;
        std::string offset;
    };
    auto values = std::make_shared<Values>();
    auto* command = app.add_subcommand("show", "Show the glyphs as text art: all 28, or one slot");
    command->add_option("image", values->options.file, "Image file")->required()->type_name("IMAGE");
    auto* slot = command->add_option("--slot", values->slot, "Show slot N only (0 to 27)")
                     ->check(CLI::Range(0, SlotCount - 1));
    // Excluding --slot makes giving both a usage error, so the closure never has to weigh one
    // against the other.
    command->add_option("--offset", values->offset, "Show the slot at this offset only ($00 to $F3)")
        ->check(OffsetValidator())
        ->excludes(slot);
    command->add_flag("--ascii", values->options.ascii, "Plain ASCII instead of Unicode dots");
    AddFillOption(command, values->options.fill, "Note bytes past the image of a larger chip that are not this byte");
    AddBaseOption(command, values->options.read);
    return {command, [values, io] {
                // Works on a copy, so the values the parser filled in stay as they were parsed.
                ShowOptions options = values->options;
                // The test is for zero or more because slot 0 is a valid choice. Otherwise an
                // offset such as $12 goes through SlotOfAddr to its slot number; the validator has
                // already made sure that it parses.
                if (values->slot >= 0)
                    options.slot = values->slot;
                else if (!values->offset.empty())
                    options.slot = SlotOfAddr(*ParseSlotOffset(values->offset));
                return RunShow(options, io.out, io.err);
            }};
}

// The dump itself is the output, so it goes straight to io.out. There is no file to write and
// hence no need of ReportStream.
Subcommand AddDump(CLI::App& app, const Streams& io)
{
    struct Values {
        std::string file;
        ReadChoice read;
    };
    auto values = std::make_shared<Values>();
    auto* command = app.add_subcommand("dump", "Print the image as the editor's hex dump");
    command->add_option("image", values->file, "Image file")->required()->type_name("IMAGE");
    AddBaseOption(command, values->read);
    return {command, [values, io] { return RunDump(values->file, values->read, io.out, io.err); }};
}

Subcommand AddRender(CLI::App& app, const Streams& io)
{
    struct Values {
        std::string file;
        ReadChoice read;
        PngOptions png;
    };
    auto values = std::make_shared<Values>();
    auto* command = app.add_subcommand("render", "Draw all 28 glyphs to a PNG sheet in the editor's colours");
    command->footer("Marks the slots that break a rule. A picture may have at most 64 million pixels\n"
                    "(up to --scale 9).");
    command->add_option("image", values->file, "Image file")->required()->type_name("IMAGE");
    command->add_option("-o,--output", values->png.file, "PNG file to write; - for the standard output")
        ->required()
        ->type_name("PNG");
    // The range limits the factor only; the limit on pixels named in the footer is not tested
    // here. The default shown in the help is read from the field at this moment, so the field
    // needs its initial value before this call.
    command->add_option("--scale", values->png.scale, "Size: 1 draws dots 11 pixels wide")
        ->check(CLI::Range(MinScale, MaxScale))
        ->capture_default_str();
    AddBaseOption(command, values->read);
    return {command, [values, io] {
                // With - as the PNG name the report is dropped, because text mixed into the
                // standard output would spoil the picture. Errors still go to io.err.
                return RunRender(values->file, values->read, values->png, ReportStream(values->png.file, io.out),
                                 io.err);
            }};
}

// The codes and the printed text are reported as text, and a PNG is drawn as well when -o names a
// file.
Subcommand AddPreview(CLI::App& app, const Streams& io)
{
    struct Values {
        PreviewOptions options;
        std::string figures;
        // The initial value doubles as the default shown in the help and must be one of the names
        // the check on --variant allows.
        std::string variant = "it";
        PngOptions png;
    };
    auto values = std::make_shared<Values>();
    auto* command = app.add_subcommand("preview", "Show the codes a text is sent as and how the teleprinter prints it");
    command->add_option("image", values->options.file, "Image of the letters case")->required()->type_name("IMAGE");
    command->add_option("--figures", values->figures, "Image of the figures case (default: the same image)")
        ->type_name("IMAGE");
    command->add_option("--text", values->options.text, "Text to send; a new line sends CR LF")->required();
    command->footer("Sends LTRS first, FIGS and LTRS where the case changes, CR LF for a new line;\n"
                    "small letters go as capitals. Lines are kept to --width characters: CR LF is\n"
                    "sent before a word that does not fit. A picture may have at most 64 million pixels.");
    command->add_option("--variant", values->variant, "Code variant")
        ->check(CLI::IsMember({"it", "us"}))
        ->capture_default_str();
    command->add_option("--width", values->options.width, "Characters to a printed line")
        ->check(CLI::Range(1, MaxLineWidth))
        ->capture_default_str();
    command
        ->add_option("-o,--output", values->png.file,
                     "Draw the printed text to this PNG file; - for the standard output, which then holds it alone")
        ->type_name("PNG");
    command->add_option("--scale", values->png.scale, "PNG size: 1 draws dots 11 pixels wide")
        ->check(CLI::Range(MinScale, MaxScale))
        ->capture_default_str();
    command->add_flag("--ascii", values->options.ascii, "Plain ASCII instead of Unicode dots");
    AddBaseOption(command, values->options.read);
    return {command, [values, io] {
                PreviewOptions options = values->options;
                // An empty string means that --figures was not given; options.figures is then left
                // alone, and the letters image serves for both cases.
                if (!values->figures.empty())
                    options.figures = values->figures;
                // The check has let through only it and us, so anything but us is it. A third
                // variant would need a name in that check and a case here; otherwise it would
                // silently become Italian.
                options.variant = values->variant == "us" ? Variant::Us : Variant::Italian;
                return RunPreview(options, values->png, ReportStream(values->png.file, io.out), io.err);
            }};
}

// The format names and the base are kept optional so that RunConvert can tell a choice made by the
// user from one it has to work out from the file or its ending.
Subcommand AddConvert(CLI::App& app, const Streams& io)
{
    struct Values {
        ConvertOptions options;
        std::string from;
        std::string to;
    };
    auto values = std::make_shared<Values>();
    auto* command = app.add_subcommand("convert", "Convert between raw binary, Intel HEX, S-record and glyph text");
    command->footer(Concat("The formats and the endings that name them:\n", DescribeEndings(),
                           "IN is read as every file is (see rm4font --help); OUT is written in the format its\n"
                           "ending names, raw binary for any other. Every byte of IN goes to OUT, a whole chip\n"
                           "too, record files at IN's base; --size pads it, or cuts off bytes that are all the\n"
                           "fill byte. OUT is replaced only once everything is written; - writes to the\n"
                           "standard output."));
    command->add_option("in", values->options.in, "File to read")->required()->type_name("IN");
    command->add_option("out", values->options.out, "File to write")->required()->type_name("OUT");
    // Membership is tested against the table of formats, so an unknown name is refused by the
    // parser and does not reach ParseFormatName in the closure.
    command->add_option("--from", values->from, "Format of IN (default: by the reading rule)")
        ->check(CLI::IsMember(FormatNames()));
    command->add_option("--to", values->to, "Format of OUT (default: from its ending)")
        ->check(CLI::IsMember(FormatNames()));
    AddSizeOption(command, values->options.size, "Size of OUT, e.g. 2K for a 2716 (default: as IN)");
    AddFillOption(command, values->options.fill, "Byte for padding and for bytes a record file leaves out");
    command->add_flag("--s5", values->options.countRecord, "S-record: add the S5 record count");
    // Declared here and not through AddBaseOption because this base also sets the addresses
    // written to OUT, which the help has to say. The callback holds the shared values themselves,
    // so they live as long as the option does.
    command
        ->add_option_function<std::string>(
            "--base", [values](const std::string& text) { values->options.base = ParseAddress(text); },
            "Address where the chip starts in IN's records and in OUT's (default: IN's own)")
        ->check(AddressValidator());
    return {command, [values, io] {
                ConvertOptions options = values->options;
                // Empty means the option was not given. The format then stays unset, and the
                // reading rule or the ending of OUT decides.
                if (!values->from.empty())
                    options.from = ParseFormatName(values->from);
                if (!values->to.empty())
                    options.to = ParseFormatName(values->to);
                return RunConvert(options, ReportStream(options.out, io.out), io.err);
            }};
}

// A single --base serves both images, since the same read choice is passed for the two. Files
// whose records need different bases cannot be given them in one call.
Subcommand AddDiff(CLI::App& app, const Streams& io)
{
    struct Values {
        std::string a;
        std::string b;
        bool ascii = false;
        ReadChoice read;
    };
    auto values = std::make_shared<Values>();
    auto* command = app.add_subcommand("diff", "Compare two images glyph by glyph (exit 1 when they differ)");
    command->add_option("a", values->a, "First image")->required()->type_name("IMAGE");
    command->add_option("b", values->b, "Second image")->required()->type_name("IMAGE");
    command->add_flag("--ascii", values->ascii, "Plain ASCII instead of Unicode dots");
    AddBaseOption(command, values->read);
    return {command,
            [values, io] { return RunDiff(values->a, values->b, values->ascii, values->read, io.out, io.err); }};
}

// Without --size the optional stays empty and the whole file is summed. With it, a smaller file is
// padded with the fill byte first, so the fill affects the chip's sum and CRC.
Subcommand AddSum(CLI::App& app, const Streams& io)
{
    auto options = std::make_shared<SumOptions>();
    auto* command = app.add_subcommand("sum", "Print the byte sum and CRC-32 of the image and of the whole chip");
    command->add_option("image", options->file, "Image file")->required()->type_name("IMAGE");
    AddSizeOption(command, options->size, "Chip size to sum, e.g. 2K for a 2716 (default: the whole file)");
    AddFillOption(command, options->fill, "Byte for padding and for bytes a record file leaves out");
    AddBaseOption(command, options->read);
    return {command, [options, io] { return RunSum(*options, io.out, io.err); }};
}

Subcommand AddRecover(CLI::App& app, const Streams& io)
{
    struct Values {
        RecoverOptions options;
        // Has to match a name in the check on --rule; it is also the default that the help shows.
        std::string rule = "and";
    };
    auto values = std::make_shared<Values>();
    auto* command = app.add_subcommand(
        "recover", "Combine several reads of a fading chip into one image; report the bits in doubt");
    command->footer("A programmed cell (0) that fades reads 1, now and then and later always; an erased\n"
                    "cell (1) never reads 0. --rule and takes a bit as 0 when any read gives 0: right for\n"
                    "fading. --rule vote takes what most reads give, a tie as 0: for a chip whose bits\n"
                    "may flip either way. The reads may be in any format rm4font reads and must all be\n"
                    "of the same size; bytes a record file leaves out count as the fill byte. OUT gets\n"
                    "every byte of the chip, in the format its ending says; with - the report goes to\n"
                    "the standard error. The report lists each bit the reads disagree on (past the\n"
                    "image, up to 16 of them), each problem check finds in the result and what the\n"
                    "reads gave for its dots, each dot on in every read that yet breaks a rule (likely\n"
                    "faded for good), and the totals. Exit 0 when the reads agree and the result\n"
                    "passes check, 1 when something needs review, 2 on a usage or file error.");
    command->add_option("reads", values->options.reads, "Two or more reads of the same chip")
        ->required()
        ->type_name("READ");
    command
        ->add_option("-o,--output", values->options.out,
                     "File to write the result to, in the format its ending says; - for the standard output")
        ->required()
        ->type_name("OUT");
    command
        ->add_option("--rule", values->rule,
                     "and: a bit is 0 when any read gives 0; vote: what most reads give, a tie as 0")
        ->check(CLI::IsMember({"and", "vote"}))
        ->capture_default_str();
    command->add_flag("--json", values->options.json, "Report as JSON, every bit with its address and bit number");
    // The one fill value has two uses, so changing it alters both the bytes assumed for gaps in
    // record files and which bytes past the image are worth a note.
    AddFillOption(command, values->options.fill,
                  "Byte for bytes a record file leaves out, and for the note on bytes past the image");
    AddBaseOption(command, values->options.read);
    return {command, [values, io] {
                RecoverOptions options = values->options;
                // Three reads that give 0, 1 and 1 for a bit make it 0 under and, but 1 under
                // vote. With two reads that differ, both rules give 0, since a tie counts as 0.
                options.rule = values->rule == "vote" ? RecoverRule::Vote : RecoverRule::And;
                // With the result on the standard output, the report goes
                // to the standard error rather than be lost.
                const bool toStdout = DescriptorNamed(options.out) == STDOUT_FILENO;
                return RunRecover(options, toStdout ? io.err : io.out, io.err);
            }};
}

} // namespace

// Returns the exit status instead of ending the process, so it can be called with any pair of
// streams. The exception is a closed pipe, where SIGPIPE may end the process from inside.
int RunRm4Font(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app("Check, show, compare, convert and preview RM4/150 character ROM images.\n"
                 "An image is 256 bytes, the start of a whole chip of up to 16M. Every file is read\n"
                 "by one rule: an ending that names a record or text format (.hex, .s19, .txt ...;\n"
                 "see rm4font convert --help) is read strictly as that format; .bin, no ending or\n"
                 "any other is read as Intel HEX, S-records or glyph text when it is a valid file of\n"
                 "one (a note says so), and as raw bytes otherwise. Records may start at any\n"
                 "address: the chip starts at the lowest one they give (a note names it) unless\n"
                 "--base says where.",
                 "rm4font");
    app.set_version_flag("--version", std::string("rm4font ") + RM4_VERSION, "Print the version and exit");
    // Exactly one subcommand must be named. None at all, or a second one, is a usage error, and
    // the loop that runs the closures depends on this.
    app.require_subcommand(1);
    app.footer("Exit status: 0 success, 1 problems found or images differ, 2 usage or file error,\n"
               "a write error on the standard output among them.\n"
               "Run rm4font SUBCOMMAND --help for the options of each.");
    // An option a subcommand does not know is refused there and not passed up, so --version works
    // only before the subcommand's name. Subcommands copy this setting when they are added, so it
    // must be set before the Add calls.
    app.fallthrough(false);

    const Streams io{out, err};
    // This array keeps the parsed values alive through its closures, so it must exist before
    // parsing starts and last until the run is over. Its order is also the order of the
    // subcommands in the help.
    const Subcommand subcommands[] = {
        AddCheck(app, io),   AddShow(app, io), AddDump(app, io), AddRender(app, io),  AddPreview(app, io),
        AddConvert(app, io), AddDiff(app, io), AddSum(app, io),  AddRecover(app, io),
    };

    try {
        // Fills in the shared values through the options' references and callbacks. Help and
        // version requests also leave it as exceptions.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are derived from ParseError in the parser library, so their
        // handlers must come before the general one. Otherwise asking for help would be reported
        // as an error. Here exit prints the text to out and gives status 0.
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // The parser quotes the arguments it refuses, bytes and all.
        err << "rm4font: " << SafeText(UsageErrorMessage(app, argc, argv, e)) << '\n';
        // The parser has its own numbers for each kind of error; they are dropped in favour of the
        // single status the footer promises for usage errors.
        return ExitError;
    }

    // Kept apart from the parsing so that an error in the work is not taken for a usage error.
    // Only ToolError is turned into a message here; any other exception passes on to the caller.
    try {
        for (const Subcommand& subcommand : subcommands) {
            // True for the one subcommand the command line named. Its status is returned
            // unchanged, which is how check and diff report 1 for problems or differences.
            if (subcommand.command->parsed())
                return subcommand.run();
        }
    } catch (const ToolError& e) {
        // A reader that went away before the end ends rm4font as it ends
        // any command: quietly, by SIGPIPE, unless the signal is ignored.
        if (e.code() == EPIPE)
            (void)std::raise(SIGPIPE);
        // After a closed pipe this is reached only when the signal did not end the process, and
        // the failure is then reported like any other.
        err << "rm4font: " << e.what() << '\n';
    }
    // Reached after a ToolError. The loop cannot run out without a match, because parsing demands
    // a subcommand, but falling through would still count as an error.
    return ExitError;
}

} // namespace rm4
