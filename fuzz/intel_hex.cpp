// The Intel HEX reader on any text: it either names the faulty line or
// gives a chip image that writes back and reads again unchanged.
#include "FuzzRecords.h"

#include "tool/HexRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rm4::CheckRecordReader(data, size, rm4::ReadIntelHex, [](const auto& bytes) { return rm4::WriteIntelHex(bytes); });
    return 0;
}
