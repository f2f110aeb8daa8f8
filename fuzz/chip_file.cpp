// The editor's reading of a file by its contents, and its saving in every
// format: the first input byte picks the format the file's ending names,
// the rest is the file. It is either refused (too short or too large raw
// binary, a record or glyph-text file that is not valid) or held; saved
// again in its own format it reads back the same, and saved in any format
// the file reads back to what that format can hold of it.
#include "tool/ChipFile.h"

#include <cstdlib>

namespace {

bool SameChip(const rm4::ChipContents& a, const rm4::ChipContents& b)
{
    return a.bytes == b.bytes && a.given == b.given;
}

// Layouts alike; records written in address order read back as such.
bool SameLayout(rm4::RecordLayout read, const rm4::RecordLayout& written)
{
    if (written.records.empty())
        read.records.clear();
    return read == written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rm4::FileFormat;
    const auto formats = rm4::Formats();
    if (size == 0)
        return 0;
    rm4::ChipFile held;
    try {
        held = rm4::ChipFileFromContents({data + 1, size - 1}, formats[data[0] % formats.size()].format);
    } catch (const rm4::ImageIoError&) {
        return 0;
    } catch (const rm4::NotValidFile&) {
        return 0;
    }
    const rm4::TBuf image = rm4::ChipImage(held.chip);
    for (const rm4::FormatRow& row : formats) {
        const FileFormat format = row.format;
        const rm4::ChipFileSave save = rm4::PrepareChipFileSave(held, image, format);
        // Raw bytes that are a valid record or text file are read as one:
        // an edge no chip dump reaches.
        if (format == FileFormat::Bin && rm4::ContentFormat(save.contents, format) != format)
            continue;
        const rm4::ChipFile again = rm4::ChipFileFromContents(save.contents, format);
        if (again.format != format || !SameChip(again.chip, save.file.chip)
            || !SameLayout(again.layout, save.file.layout))
            std::abort();
        const bool records = row.hasRecordLayout;
        if (records && !SameChip(save.file.chip, held.chip))
            std::abort();
        if (format == held.format && !(save.file.layout == held.layout) && records)
            std::abort();
        if (!row.holdsWholeChip && save.bytesLeftOut == 0 && held.chip.size() > rm4::ImageSize
            && held.chip.missing(rm4::ImageSize, held.chip.size()) != held.chip.size() - rm4::ImageSize)
            std::abort();
    }
    return 0;
}
