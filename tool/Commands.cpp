/*
 * Turns a subcommand's options into its work: read the files as chips, compute, write the result
 * and return an exit code. Reading goes through ReadChipNoted and ReadChipNamed down to ReadChip;
 * RunCheck calls ReadChip itself, because it carries on after a file that fails, where the other
 * commands let the exception end them. Results go to the output stream and notes on how a file was
 * read to the error stream, so the output can be piped. RunConvert and RunRecover finish their
 * checks and encoding before they save, so a refusal comes before the output file is touched.
 */
#include "tool/Commands.h"

#include "image/ImageFile.h"
#include "tool/Check.h"
#include "tool/Checksums.h"
#include "tool/Diff.h"
#include "tool/GlyphArt.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

namespace rm4 {

namespace {

// The file read by the rule, a record or text file's fault in rm4font's
// words.
ChipFile ReadChip(const std::string& path, const ReadChoice& choice)
{
    try {
        return ReadChipFileByRule(path, choice);
    } catch (const NotValidFile& error) {
        throw FormatError(error.fault());
    }
}

// A command that carries every byte of a chip cannot take a file of which
// only the image is held.
void RequireWholeChip(const std::string& path, const ChipFile& file)
{
    // Such a file has a chip of just 256 bytes, so without this test a command would take it for a
    // bare image and quietly ignore the rest.
    if (file.imageOnly) {
        throw FileError(path,
                        Concat(std::to_string(file.fileSize),
                               " bytes, more than the 16 MiB of the largest chip rm4font carries whole"));
    }
}

} // namespace

// The suffix is taken off before the number is parsed and multiplied back in at the end: "2K"
// becomes 2 with a factor of 1024, giving 2048. A number without a suffix keeps the factor 1.
std::optional<std::size_t> ParseSize(std::string_view text)
{
    unsigned long factor = 1;
    if (text.ends_with('K') || text.ends_with('k')) {
        text.remove_suffix(1);
        factor = 1024;
    } else if (text.ends_with('M') || text.ends_with('m')) {
        text.remove_suffix(1);
        factor = 1024UL * 1024UL;
    }
    const std::optional<unsigned long> value = ParseNumber(text);
    if (!value || *value > (1UL << 30))
        return std::nullopt;
    return static_cast<std::size_t>(*value * factor);
}

std::optional<std::uint8_t> ParseByte(std::string_view text)
{
    // The range is tested on the wide value, since the cast would otherwise turn 256 into 0.
    const std::optional<unsigned long> value = ParseNumber(text);
    if (!value || *value > 0xFF)
        return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::optional<std::uint64_t> ParseAddress(std::string_view text)
{
    const std::optional<unsigned long> value = ParseNumber(text);
    if (!value || *value > 0xFFFFFFFFUL)
        return std::nullopt;
    return *value;
}

std::optional<int> ParseSlotOffset(std::string_view text)
{
    const std::optional<unsigned long> value = ParseNumber(text);
    // The upper bound comes first, so that the cast to int for IsSlotAddr sees a small number; a
    // value within range that is no slot's address is still refused.
    if (!value || *value > static_cast<unsigned long>(LastSlotAddr) || !IsSlotAddr(static_cast<int>(*value)))
        return std::nullopt;
    return static_cast<int>(*value);
}

ChipFile ReadChipNamed(const std::string& path, const ReadChoice& choice)
{
    return WithFileName(path, [&] { return ReadChip(path, choice); });
}

TBuf LoadImageNamed(const std::string& path, const ReadChoice& choice)
{
    // The chip is gone after this, so a caller that also needs the bytes past the image has to use
    // ReadChipNamed instead.
    return ChipImage(ReadChipNamed(path, choice).chip);
}

void WriteReadingNotes(std::ostream& err, const std::string& path, const ChipFile& file)
{
    for (const std::string& note : ReadingNotes(file))
        err << "rm4font: note: " << FileError(path, note).what() << '\n';
}

ChipFile ReadChipNoted(const std::string& path, const ReadChoice& choice, std::ostream& err)
{
    // Notes follow a successful read; a file that cannot be read throws first and leaves none.
    ChipFile file = ReadChipNamed(path, choice);
    WriteReadingNotes(err, path, file);
    return file;
}

ChipContents LoadChipNamed(const std::string& path, FileFormat format)
{
    // Here the caller fixes the format, and neither the reading rule nor its notes take part.
    return WithFileName(path, [&] { return ReadChipFile(path, format); });
}

namespace {

TBuf ImageNamed(const std::string& path, const ChipContents& chip)
{
    return WithFileName(path, [&] { return ChipImage(chip); });
}

} // namespace

int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err)
{
    // These two flags gather over all the files and decide the exit code at the end, so one bad
    // file does not hide the results of those after it.
    bool problems = false;
    bool failed = false;
    if (options.json)
        out << "{\"files\":[";
    bool first = true;
    for (const std::string& file : options.files) {
        // The separator goes out before the file is read, so an entry for a failed read is set
        // apart just like one for a good read and the array stays valid JSON.
        if (options.json)
            out << (first ? "\n" : ",\n"); // a file to a line
        first = false;
        const std::string name = SafeText(file);
        ChipFile read;
        TBuf image{};
        try {
            // The name is not added to the error here, as the handler needs the bare message: the
            // text line puts the name in front, while the JSON object has a field of its own for
            // it.
            read = ReadChip(file, options.read);
            image = ChipImage(read.chip);
        } catch (const std::runtime_error& error) { // ImageIoError, FormatError
            failed = true;
            err << "rm4font: " << FileError(file, error.what()).what() << '\n';
            if (options.json)
                WriteCheckJsonError(out, file, SafeText(FileProblem(file, error.what())));
            continue;
        }
        WriteReadingNotes(err, file, read);
        const std::vector<Problem> found = CheckImage(image);
        // Bytes past the image are reported but leave the exit code alone; only problems in the
        // image's slots set the flag below.
        const PastImage past = BytesPastImage(read.chip, options.fill);
        problems = problems || !found.empty();
        if (options.json) {
            WriteCheckJson(out, file, found, past);
            continue;
        }
        // Quiet silences the "ok" line alone; problems and the note on bytes past the image still
        // appear.
        if (found.empty() && !options.quiet)
            out << name << ": ok\n";
        for (const Problem& problem : found)
            out << name << ": " << DescribeProblem(problem) << '\n';
        if (const std::string note = DescribePastImage(past); !note.empty())
            out << name << ": note: " << note << '\n';
    }
    if (options.json)
        out << "\n]}\n";
    // A file that could not be read outranks problems found in others: with one of each, the
    // result is ExitError.
    return failed ? ExitError : (problems ? ExitProblems : ExitOk);
}

int RunShow(const ShowOptions& options, std::ostream& out, std::ostream& err)
{
    // No whole chip is demanded here, since the image is all that gets drawn. For a file held as
    // its image alone, the note below has no bytes to describe and is left out.
    const ChipContents chip = ReadChipNoted(options.file, options.read, err).chip;
    const TBuf image = ImageNamed(options.file, chip);
    out << (options.slot ? ShowSlot(image, *options.slot, options.ascii) : ShowImage(image, options.ascii));
    // This note goes to err, unlike the one in RunCheck, so that the drawing stays by itself on
    // out.
    if (const std::string note = DescribePastImage(BytesPastImage(chip, options.fill)); !note.empty())
        err << "rm4font: note: " << FileError(options.file, note).what() << '\n';
    return ExitOk;
}

int RunDump(const std::string& file, std::ostream& out)
{
    // A stream without a buffer discards what is written to it, so this overload drops the reading
    // notes; errors still reach the caller as exceptions.
    std::ostream nowhere(nullptr);
    return RunDump(file, {}, out, nowhere);
}

int RunDump(const std::string& file, const ReadChoice& read, std::ostream& out, std::ostream& err)
{
    for (const std::string& line : HexDumpLines(ChipImage(ReadChipNoted(file, read, err).chip)))
        out << line << '\n';
    return ExitOk;
}

namespace {

// "the 256 bytes of the image" or "the 2048 bytes up to $07FF".
std::string BytesUpTo(std::size_t size)
{
    if (size == ImageSize)
        return "the 256 bytes of the image";
    return Concat("the ", std::to_string(size), " bytes up to ", ChipAddress(size - 1));
}

// The chip as `size` bytes, with the file's name on a refusal.
std::vector<std::uint8_t> FitChipNamed(const std::string& path, const ChipContents& chip, std::size_t size,
                                       std::uint8_t fill)
{
    return WithFileName(path, [&] { return FitChip(chip, size, fill); });
}

} // namespace

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err)
{
    // The last field, partialImage, lets a record file leave out bytes of the image, because
    // FitChip fills them further down.
    const ChipFile in = ReadChipNoted(options.in, {options.from, options.base, true}, err);
    RequireWholeChip(options.in, in);
    const FileFormat from = in.format;
    const FileFormat to = options.to.value_or(GuessFormat(options.out));
    const ChipContents& chip = in.chip;
    // Going to a format for the image alone, a 2048-byte chip is refused unless the user gives
    // size 256. Even then FitChip refuses if a byte being dropped is given and is not the fill
    // byte.
    if (!FormatRowOf(to).holdsWholeChip) {
        if (options.size && *options.size != ImageSize)
            throw FormatError(Concat(FormatTitle(to), " holds the 256-byte image alone; no other size applies"));
        if (!options.size && chip.size() > ImageSize)
            throw FileError(options.in,
                            Concat(FormatTitle(to), " holds the 256-byte image alone; --size 256 leaves out the ",
                                   Counted(chip.size() - ImageSize, "byte"), " after it"));
    }
    const std::size_t size = options.size.value_or(chip.size());
    const std::vector<std::uint8_t> bytes = FitChipNamed(options.in, chip, size, options.fill);
    // Gaps are counted only in the part that is kept. Cutting 2048 bytes to 256 ignores gaps from
    // address 256 on, while padding 256 to 2048 does not count the padding as left out by the
    // file.
    const std::size_t kept = std::min(size, chip.size());
    if (const std::size_t left = chip.missing(0, kept); left != 0) {
        err << "rm4font: note: " << SafeText(options.in) << " gives " << kept - left << " of " << BytesUpTo(kept)
            << "; the others are $" << HexText(options.fill, 2) << '\n';
    }
    // A base the user chose serves both the reading and the writing; without one, the records
    // start where the input's did.
    const std::vector<std::uint8_t> encoded
        = EncodeChip(to, bytes, {options.countRecord, options.base.value_or(in.layout.base)});
    WithFileName(options.out, [&] { SaveFileBytes(options.out, encoded); });
    out << SafeText(options.in) << " (" << FormatName(from) << ") -> " << SafeText(options.out) << " ("
        << FormatName(to) << "), " << size << " bytes";
    // For 2048 bytes cut to 256 this adds "of 2048, the rest all $FF", which holds because FitChip
    // has thrown otherwise.
    if (size > chip.size())
        out << " padded with $" << HexText(options.fill, 2);
    else if (size < chip.size())
        out << " of " << chip.size() << ", the rest all $" << HexText(options.fill, 2);
    out << '\n';
    return ExitOk;
}

int RunDiff(const std::string& a, const std::string& b, bool ascii, std::ostream& out)
{
    std::ostream nowhere(nullptr);
    return RunDiff(a, b, ascii, {}, out, nowhere);
}

int RunDiff(const std::string& a, const std::string& b, bool ascii, const ReadChoice& read, std::ostream& out,
            std::ostream& err)
{
    // The first file is read and checked in full before the second is opened, so when both are bad
    // the error names the first.
    const ChipFile fileA = ReadChipNoted(a, read, err);
    RequireWholeChip(a, fileA);
    const ChipContents& chipA = fileA.chip;
    const TBuf imageA = ImageNamed(a, chipA);
    const ChipFile fileB = ReadChipNoted(b, read, err);
    RequireWholeChip(b, fileB);
    const ChipContents& chipB = fileB.chip;
    const TBuf imageB = ImageNamed(b, chipB);
    const std::string text
        = FormatDiff(SafeText(a), imageA, SafeText(b), imageB, ascii, CompareBytesPastImage(chipA, chipB));
    out << text;
    // An empty text means no difference, in the images or after them, so the exit code needs no
    // comparison of its own.
    return text.empty() ? ExitOk : ExitProblems;
}

int RunSum(const SumOptions& options, std::ostream& out)
{
    std::ostream nowhere(nullptr);
    return RunSum(options, out, nowhere);
}

int RunSum(const SumOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string& file = options.file;
    const ChipFile read = ReadChipNoted(file, options.read, err);
    RequireWholeChip(file, read);
    const ChipContents& chip = read.chip;
    const TBuf image = ImageNamed(file, chip);
    const auto line = [&](std::span<const std::uint8_t> bytes, const std::string& what) {
        out << SafeText(file) << ": sum " << HexText(ByteSum(bytes), 4) << "  crc32 " << HexText(Crc32(bytes), 8)
            << "  (" << what << ")\n";
    };

    const std::size_t size = options.size.value_or(chip.size());
    // Counting from the end of the image is enough, as ImageNamed has already thrown if the image
    // itself has a gap.
    const std::size_t left = chip.missing(ImageSize, chip.size());
    // A sum over gaps would depend on a byte the file does not give, so the user must agree to the
    // fill byte by naming a size, which may be the chip's own.
    if (!options.size && left != 0) {
        throw FileError(file,
                        Concat("the records leave out ", std::to_string(left), " of ", BytesUpTo(chip.size()),
                               "; --size ", std::to_string(chip.size()), " sums them as the fill byte"));
    }
    // A smaller size is refused here if it would cut off a given byte other than the fill byte, so
    // the sum cannot silently skip data.
    const std::vector<std::uint8_t> bytes = FitChipNamed(file, chip, size, options.fill);
    std::string what;
    if (size == chip.size() && left == 0) {
        if (size == ImageSize) {
            line(bytes, "whole file, 256 bytes"); // the image is all there is
            return ExitOk;
        }
        what = Concat("whole file, ", std::to_string(size), " bytes");
    } else if (size < chip.size()) {
        what = Concat("first ", std::to_string(size), " of ", std::to_string(chip.size()), " bytes, the rest all $",
                      HexText(options.fill, 2));
    } else {
        // This case covers a larger size and also an equal one with gaps. A chip of 2048 bytes
        // with 48 left out, summed at size 2048, reads "2000 bytes padded with $FF to 2048".
        const std::size_t kept = std::min(size, chip.size());
        what = Concat(std::to_string(kept - chip.missing(0, kept)), " bytes padded with $", HexText(options.fill, 2),
                      " to ", std::to_string(size));
    }
    line(image, "image, 256 bytes");
    line(bytes, what);
    return ExitOk;
}

int RunRecover(const RecoverOptions& options, std::ostream& report, std::ostream& err)
{
    if (options.reads.size() < 2) {
        throw ToolError(Concat("recover needs two or more reads of the same chip, ",
                               std::to_string(options.reads.size()), " given"));
    }
    const FileFormat to = GuessFormat(options.out);
    // Empty until the first read is in, because the stack is made to that read's size; every later
    // read must match it.
    std::optional<ReadStack> stack;
    std::uint64_t base = 0; // the first read's: records are written again there
    // One read in memory at a time: only the counts of its bits stay.
    ReadChoice choice = options.read;
    choice.partialImage = true; // what a read leaves out counts as the fill byte
    for (const std::string& path : options.reads) {
        const ChipFile read = ReadChipNoted(path, choice, err);
        RequireWholeChip(path, read);
        const ChipContents& chip = read.chip;
        if (!stack) {
            base = read.layout.base;
            // Tested at the first read, so an output format that cannot hold the chip is refused
            // before the remaining reads are loaded.
            if (!FormatRowOf(to).holdsWholeChip && chip.size() != ImageSize) {
                throw FileError(options.out,
                                Concat(FormatTitle(to), " holds the 256-byte image alone; the reads hold ",
                                       std::to_string(chip.size()), " bytes"));
            }
            stack.emplace(chip.size());
        } else if (chip.size() != stack->size()) {
            throw ToolError(Concat("the reads differ in size: ", SafeText(options.reads.front()), " has ",
                                   std::to_string(stack->size()), " bytes, ", SafeText(path), " ",
                                   std::to_string(chip.size()), "; all must be reads of the same chip"));
        }
        // Only a record file can leave bytes out.
        const bool records = FormatRowOf(read.format).hasRecordLayout;
        if (const std::size_t left = records ? chip.missing(0, chip.size()) : 0; left != 0) {
            err << "rm4font: note: " << SafeText(path) << " gives " << chip.size() - left << " of "
                << BytesUpTo(chip.size()) << "; the others are taken as $" << HexText(options.fill, 2) << '\n';
            // With the size unchanged nothing can be cut off, so this call just puts the fill byte
            // into the gaps. The stack then counts those bits like bits actually read.
            stack->add(FitChip(chip, chip.size(), options.fill));
        } else {
            stack->add(chip.bytes);
        }
    }
    const Recovery recovery = Recover(*stack, options.rule, options.fill);
    const std::vector<std::uint8_t> encoded = EncodeChip(to, recovery.chip, {false, base});
    // The chip is saved before the report is written, so a failed save throws and leaves no report
    // of a recovery that was not stored.
    WithFileName(options.out, [&] { SaveFileBytes(options.out, encoded); });
    const RecoverFiles files{options.reads, options.out, to};
    if (options.json)
        WriteRecoverJson(report, recovery, files);
    else
        WriteRecoverReport(report, recovery, files);
    // The output file exists in both cases; ExitProblems tells a script that the result needs a
    // look.
    return recovery.needsReview() ? ExitProblems : ExitOk;
}

Preview PreparePreview(const PreviewOptions& options)
{
    std::ostream nowhere(nullptr);
    return PreparePreview(options, nowhere);
}

Preview PreparePreview(const PreviewOptions& options, std::ostream& err)
{
    Preview preview;
    preview.letters = ChipImage(ReadChipNoted(options.file, options.read, err).chip);
    // Kept apart from the images, since the letters are copied into figures below and WritePreview
    // could not tell a copy from a second file.
    preview.oneImage = !options.figures;
    preview.figures
        = options.figures ? ChipImage(ReadChipNoted(*options.figures, options.read, err).chip) : preview.letters;
    preview.sent = EncodeText(options.text, options.variant, options.width);
    return preview;
}

void WritePreview(const Preview& preview, const PreviewOptions& options, bool art, std::ostream& out)
{
    out << "Codes sent (" << (options.variant == Variant::Italian ? "Italian" : "US") << " variant):\n"
        << CodeListing(preview.sent);
    // The note appears only when the text prints figures; with letters alone, the missing second
    // image makes no difference.
    if (preview.oneImage && PrintsFigures(preview.sent))
        out << "\nNote: no --figures image given; " << SafeText(options.file) << " serves both cases.\n";
    if (art)
        out << '\n' << PrintedArt(preview.sent, preview.letters, preview.figures, options.ascii);
}

} // namespace rm4
