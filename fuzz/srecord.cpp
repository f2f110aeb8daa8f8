// The S-record reader on any text, as the Intel HEX target.
#include "FuzzRecords.h"

#include "tool/HexRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rm4::CheckRecordReader(
        data, size, [](std::string_view text, rm4::RecordLayout& layout) { return rm4::ReadSRecord(text, layout); },
        [](const auto& bytes) { return rm4::WriteSRecord(bytes, (bytes.size() & 1) != 0); },
        [](const rm4::ChipContents& chip, const rm4::RecordLayout& layout) { return rm4::WriteSRecord(chip, layout); });
    return 0;
}
