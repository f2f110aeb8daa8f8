// The Intel HEX reader on any text: it either names the faulty line or
// gives a chip image that writes back and reads again unchanged.
#include "FuzzRecords.h"

#include "tool/HexRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rm4::CheckRecordReader(
        data, size, [](std::string_view text, rm4::RecordLayout& layout) { return rm4::ReadIntelHex(text, layout); },
        [](const auto& bytes) { return rm4::WriteIntelHex(bytes); },
        [](const rm4::ChipContents& chip, const rm4::RecordLayout& layout) {
            return rm4::WriteIntelHex(chip, layout);
        });
    return 0;
}
