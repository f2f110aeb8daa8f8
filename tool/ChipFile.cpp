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

std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// UTF-8 without a control character but tab, CR and LF.
bool IsText(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const TextChar character = CharAt(text, pos);
        if (character.kind == CharKind::Invalid)
            return false;
        if (character.kind == CharKind::Control && character.bytes != "\t" && character.bytes != "\r"
            && character.bytes != "\n")
            return false;
        pos += character.bytes.size();
    }
    return true;
}

// The format whose lines start as the first line that counts does.
std::optional<FileFormat> FirstLineFormat(std::string_view text)
{
    TextLines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        line = TrimStart(TrimEnd(line, " \t\r"), " \t");
        if (line.empty())
            continue;
        if (line.front() == ':')
            return FileFormat::IntelHex;
        if (line.size() >= 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9')
            return FileFormat::SRecord;
        if (line.front() == '#')
            continue; // a comment of glyph text
        const std::string_view word = line.substr(0, line.find_first_of(" \t"));
        if (word == "slot" || word == "tail")
            return FileFormat::Text;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string FormatTitle(FileFormat format)
{
    switch (format) {
    case FileFormat::IntelHex: return "Intel HEX";
    case FileFormat::SRecord: return "S-record";
    case FileFormat::Text: return "glyph text";
    case FileFormat::Bin: break;
    }
    return "binary";
}

bool IsRecordFormat(FileFormat format) { return format == FileFormat::IntelHex || format == FileFormat::SRecord; }

} // namespace

FileFormat ContentFormat(std::span<const std::uint8_t> contents, FileFormat byEnding)
{
    const std::string_view text = AsText(contents);
    const bool isText = IsText(text);
    if (const std::optional<FileFormat> first = FirstLineFormat(text); first && (isText || *first == byEnding))
        return *first;
    if (isText && byEnding != FileFormat::Bin)
        return byEnding;
    return FileFormat::Bin;
}

NotValidFile::NotValidFile(FileFormat format, const std::string& fault)
    : FormatError(Concat("Not a valid ", FormatTitle(format), " file: ", fault))
    , format_(format)
    , fault_(SafeText(fault))
{
}

ChipFile ChipFileFromContents(std::span<const std::uint8_t> contents, FileFormat byEnding)
{
    ChipFile file;
    file.format = ContentFormat(contents, byEnding);
    if (file.format == FileFormat::Bin) {
        if (contents.size() > MaxChipSize)
            throw ImageIoError(io_message::FileTooLarge, EFBIG);
        if (contents.size() < ImageSize)
            throw ImageIoError(io_message::ReadPastEnd);
        file.chip = WholeChip({contents.begin(), contents.end()});
        return file;
    }
    const std::string_view text = AsText(contents);
    try {
        switch (file.format) {
        case FileFormat::IntelHex: file.chip = ReadIntelHex(text, file.layout); break;
        case FileFormat::SRecord: file.chip = ReadSRecord(text, file.layout); break;
        case FileFormat::Text: {
            const TBuf image = ReadGlyphText(text);
            file.chip = WholeChip({image.begin(), image.end()});
            break;
        }
        case FileFormat::Bin: break;
        }
        ChipImage(file.chip); // every byte of the image must be there
    } catch (const FormatError& fault) {
        throw NotValidFile(file.format, fault.what());
    }
    return file;
}

ChipFile ReadChipFileByContents(const std::string& path)
{
    // A device has no end to read up to (/dev/zero): its first 256 bytes
    // are the image, as they always were.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
        const TBuf image = LoadImageFile(path);
        ChipFile file;
        file.chip = WholeChip({image.begin(), image.end()});
        return file;
    }
    return ChipFileFromContents(ReadFileBytes(path, MaxTextFileSize), GuessFormat(path));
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
    switch (format) {
    case FileFormat::Text:
        save.bytesLeftOut = static_cast<std::size_t>(
            std::count(chip.given.begin() + static_cast<std::ptrdiff_t>(ImageSize), chip.given.end(), true));
        save.file.chip = WholeChip({image.begin(), image.end()});
        break;
    case FileFormat::Bin: {
        const auto gap = std::find(chip.given.begin(), chip.given.end(), false);
        save.gapsFilled = chip.missing(0, chip.size());
        save.firstGap = static_cast<std::size_t>(gap - chip.given.begin());
        save.file.chip = WholeChip(FitChip(chip, chip.size(), GapFill));
        break;
    }
    case FileFormat::IntelHex:
    case FileFormat::SRecord:
        save.file.chip = std::move(chip);
        if (held.format == format) {
            save.file.layout = held.layout;
        } else if (IsRecordFormat(held.format)) {
            const std::size_t longest
                = format == FileFormat::IntelHex ? MaxIntelHexData : MaxSRecordData(save.file.layout.dataType);
            save.file.layout.recordLength = std::min(held.layout.recordLength, longest);
            save.file.layout.crLf = held.layout.crLf;
        }
        break;
    }
    save.contents = EncodeChipFile(save.file);
    return save;
}

std::vector<std::uint8_t> EncodeChipFile(const ChipFile& file)
{
    const auto fromText = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    switch (file.format) {
    case FileFormat::IntelHex: return fromText(WriteIntelHex(file.chip, file.layout));
    case FileFormat::SRecord: return fromText(WriteSRecord(file.chip, file.layout));
    case FileFormat::Text: return fromText(WriteGlyphText(ChipImage(file.chip)));
    case FileFormat::Bin: break;
    }
    return FitChip(file.chip, file.chip.size(), GapFill);
}

} // namespace rm4
