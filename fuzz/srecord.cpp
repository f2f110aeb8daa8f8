// The S-record reader on any text, as the Intel HEX target.
#include "FuzzRecords.h"

#include "tool/HexRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rm4::CheckRecordReader(data, size, rm4::ReadSRecord,
                           [](const auto& bytes) { return rm4::WriteSRecord(bytes, (bytes.size() & 1) != 0); });
    return 0;
}
