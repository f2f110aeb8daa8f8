#include "tool/ChipFile.h"

#include "image/ImageFile.h"
#include "tool/GlyphText.h"
#include "tool/Text.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <sys/stat.h>

namespace rm4 {

namespace {

// Bytes past the image a format that holds the image alone leaves out.
std::size_t GivenPastImage(const ChipContents& chip)
{
    if (chip.size() <= ImageSize)
        return 0;
    return static_cast<std::size_t>(
        std::count(chip.given.begin() + static_cast<std::ptrdiff_t>(ImageSize), chip.given.end(), true));
}

// The format read strictly: the one chosen, or the record or text format
// the ending names.
std::optional<FileFormat> StrictFormat(std::optional<FileFormat> byEnding, const ReadChoice& choice)
{
    if (choice.format)
        return choice.format;
    if (byEnding && FormatRowOf(*byEnding).recognisedByContents)
        return byEnding;
    return std::nullopt;
}

// The contents read in a format, the image whole, or a FormatError.
ChipFile ReadAs(const FormatRow& row, std::span<const std::uint8_t> contents, const ReadChoice& choice)
{
    ChipFile file;
    file.format = row.format;
    file.chip = row.read(contents, choice.base, file.layout);
    if (!choice.partialImage)
        ChipImage(file.chip); // every byte of the image must be there
    file.fileSize = contents.size();
    return file;
}

// The image alone of a file too large to keep whole.
ChipFile ImageOnly(std::span<const std::uint8_t> start, std::uint64_t fileSize)
{
    ChipFile file;
    file.chip = WholeChip({start.begin(), start.begin() + static_cast<std::ptrdiff_t>(ImageSize)});
    file.imageOnly = true;
    file.fileSize = fileSize;
    return file;
}

} // namespace

NotValidFile::NotValidFile(FileFormat format, const std::string& fault)
    : FormatError(Concat("Not a valid ", FormatTitle(format), " file: ", fault))
    , format_(format)
    , fault_(SafeText(fault))
{
}

ChipFile ChipFileFromContents(std::span<const std::uint8_t> contents, std::optional<FileFormat> byEnding,
                              const ReadChoice& choice)
{
    if (const std::optional<FileFormat> strict = StrictFormat(byEnding, choice)) {
        const FormatRow& row = FormatRowOf(*strict);
        if (!row.recognisedByContents && contents.size() > MaxChipSize)
            return ImageOnly(contents, contents.size());
        try {
            return ReadAs(row, contents, choice);
        } catch (const FormatError& fault) {
            throw NotValidFile(row.format, fault.what());
        }
    }
    for (const FormatRow& row : Formats()) {
        if (!row.recognisedByContents)
            continue;
        try {
            ChipFile file = ReadAs(row, contents, choice);
            file.byContents = true;
            return file;
        } catch (const FormatError&) {
            // not this format
        }
    }
    if (contents.size() > MaxChipSize)
        return ImageOnly(contents, contents.size());
    return ReadAs(FormatRowOf(FileFormat::Bin), contents, choice);
}

FileFormat ContentFormat(std::span<const std::uint8_t> contents, std::optional<FileFormat> byEnding)
{
    if (const std::optional<FileFormat> strict = StrictFormat(byEnding, {}))
        return *strict;
    for (const FormatRow& row : Formats()) {
        if (!row.recognisedByContents)
            continue;
        try {
            return ReadAs(row, contents, {}).format;
        } catch (const FormatError&) {
            // not this format
        }
    }
    return FileFormat::Bin;
}

ChipFile ReadChipFileByRule(const std::string& path, const ReadChoice& choice)
{
    // A device has no end to read up to (/dev/zero): its first 256 bytes
    // are the image, as they always were.
    struct stat info {};
    const bool known = ::stat(path.c_str(), &info) == 0;
    if (known && S_ISCHR(info.st_mode)) {
        const TBuf image = LoadImageFile(path);
        ChipFile file;
        file.chip = WholeChip({image.begin(), image.end()});
        file.fileSize = ImageSize;
        return file;
    }
    const std::optional<FileFormat> byEnding = EndingFormat(path);
    try {
        return ChipFileFromContents(ReadFileBytes(path, MaxTextFileSize), byEnding, choice);
    } catch (const ImageIoError& error) {
        // Larger than any record or text file: raw bytes, of which the
        // image is kept, when the rule reads them so and the file can be
        // read again from its start.
        if (error.code() != EFBIG || StrictFormat(byEnding, choice).value_or(FileFormat::Bin) != FileFormat::Bin
            || !known || !S_ISREG(info.st_mode))
            throw;
        const TBuf image = LoadImageFile(path);
        return ImageOnly(image, static_cast<std::uint64_t>(info.st_size));
    }
}

ChipFile ReadChipFileByContents(const std::string& path) { return ReadChipFileByRule(path); }

TBuf ReadImage(const std::string& path, const ReadChoice& choice)
{
    return ChipImage(ReadChipFileByRule(path, choice).chip);
}

std::vector<std::string> ReadingNotes(const ChipFile& file)
{
    std::vector<std::string> notes;
    if (file.byContents)
        notes.push_back(Concat("read as ", FormatTitle(file.format), " by its contents"));
    if (FormatRowOf(file.format).hasRecordLayout && file.layout.base != 0)
        notes.push_back(Concat("records start at ", ChipAddress(static_cast<std::size_t>(file.layout.base))));
    if (file.imageOnly) {
        notes.push_back(Concat("only the image of its ", std::to_string(file.fileSize),
                               " bytes is held: more than the 16 MiB of the largest chip"));
    }
    return notes;
}

FileFormat SaveFormat(const std::string& path, const ChipFile& held)
{
    if (const std::optional<FileFormat> named = EndingFormat(path); named && FormatRowOf(*named).recognisedByContents)
        return *named;
    return held.byContents ? held.format : FileFormat::Bin;
}

ChipFileSave PrepareChipFileSave(const ChipFile& held, const TBuf& image, FileFormat format)
{
    ChipContents chip = held.chip;
    if (chip.size() < ImageSize) {
        chip.bytes.resize(ImageSize, 0);
        chip.given.resize(ImageSize, false);
    }
    std::copy(image.begin(), image.end(), chip.bytes.begin());
    std::fill_n(chip.given.begin(), ImageSize, true);

    ChipFileSave save;
    save.file.format = format;
    const FormatRow& row = FormatRowOf(format);
    if (!row.holdsWholeChip) {
        save.bytesLeftOut = GivenPastImage(chip);
        save.file.chip = WholeChip({image.begin(), image.end()});
    } else if (!row.hasRecordLayout) {
        // Every address is in the file: those left out get the fill byte.
        const auto gap = std::find(chip.given.begin(), chip.given.end(), false);
        save.gapsFilled = chip.missing(0, chip.size());
        save.firstGap = static_cast<std::size_t>(gap - chip.given.begin());
        save.file.chip = WholeChip(FitChip(chip, chip.size(), GapFill));
    } else {
        save.file.chip = std::move(chip);
        if (held.format == format) {
            save.file.layout = held.layout;
        } else if (FormatRowOf(held.format).hasRecordLayout) {
            // The writer keeps a record within its format's longest.
            save.file.layout.recordLength = held.layout.recordLength;
            save.file.layout.crLf = held.layout.crLf;
            save.file.layout.base = held.layout.base;
        }
    }
    save.contents = EncodeChipFile(save.file);
    save.file.fileSize = save.contents.size();
    return save;
}

std::vector<std::uint8_t> EncodeChipFile(const ChipFile& file)
{
    return FormatRowOf(file.format).write(file.chip, file.layout);
}

} // namespace rm4
