/*
 * Checks the Intel HEX and Motorola S-record writers and readers. Random bytes written as text
 * must read back unchanged, and fixed texts pin down the exact records, the gaps, the address
 * bases and the ways a file may end. Reading yields a ChipContents whose given flags tell a byte
 * that some record supplied from one that none did. Faulty texts must raise a FormatError naming
 * the first bad line, or the line after the last when the end record is missing.
 */
#include "tool/HexRecords.h"
#include "tool/ToolErrors.h"

#include "Fixtures.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <random>

namespace rm4 {
namespace {

using test::RandomBytes;

enum class Kind { Intel, Motorola };

// Lets one table of cases drive both readers.
ChipContents Read(Kind kind, const std::string& text)
{
    return kind == Kind::Intel ? ReadIntelHex(text) : ReadSRecord(text);
}

TEST(HexRecords, WritesRecordsWithTheirChecksums)
{
    // Intel stores the two's complement of the sum: 03 + 01 + 02 + 03 = 09 gives F7. Motorola's
    // length also counts the address and the checksum, 2 + 3 + 1 = 06, and the ones' complement is
    // stored: 06 + 01 + 02 + 03 = 0C gives F3.
    const std::vector<std::uint8_t> bytes{0x01, 0x02, 0x03};
    EXPECT_EQ(WriteIntelHex(bytes), ":03000000010203F7\n:00000001FF\n");
    EXPECT_EQ(WriteSRecord(bytes, false), "S00A0000726D34666F6E742B\nS1060000010203F3\nS9030000FC\n");
    // The flag adds the S5 record, which holds the number of data records, here 1, not the number
    // of bytes.
    EXPECT_EQ(WriteSRecord(bytes, true), "S00A0000726D34666F6E742B\nS1060000010203F3\nS5030001FB\nS9030000FC\n");
}

TEST(HexRecords, WritesSixteenBytesToARecordFromAddressZero)
{
    const std::vector<std::uint8_t> bytes = RandomBytes(256, 1);
    const std::string intel = WriteIntelHex(bytes);
    // Nine characters cover the colon, the count $10, the address $0000 and the type $00.
    EXPECT_EQ(intel.substr(0, 9), ":10000000");
    EXPECT_NE(intel.find("\n:100010"), std::string::npos);
    EXPECT_NE(intel.find("\n:1000F000"), std::string::npos);
    const std::string motorola = WriteSRecord(bytes, true);
    // The length $13 is 19: two address bytes, 16 data bytes and the checksum. $F0 is the address
    // of the last of the 16 records.
    EXPECT_NE(motorola.find("\nS11300F0"), std::string::npos);
    EXPECT_NE(motorola.find("\nS5030010EC\n"), std::string::npos); // 16 data records
}

struct RoundTrip {
    Kind kind;
    std::size_t size;
};

void PrintTo(const RoundTrip& trip, std::ostream* os)
{
    *os << (trip.kind == Kind::Intel ? "intel " : "motorola ") << trip.size;
}

class HexRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(HexRoundTrip, ReadsBackWhatItWrote)
{
    const auto [kind, size] = GetParam();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::vector<std::uint8_t> bytes = RandomBytes(size, seed);
        // Only seed 2 asks for the count record, so S-record files are read back both with and
        // without it.
        const std::string text = kind == Kind::Intel ? WriteIntelHex(bytes) : WriteSRecord(bytes, seed % 2 == 0);
        const ChipContents data = Read(kind, text);
        // The lengths are compared too: 300 bytes end in a record of only 12, and the chip must
        // not be rounded up to a fuller size.
        EXPECT_EQ(data.bytes, bytes);
        // Shows that the bytes came from records and do not merely equal whatever fills a gap.
        EXPECT_EQ(data.missing(0, size), 0u);
    }
}

// 65536 bytes use the 16-bit addresses up to $FFFF, the last one a record without an extended base
// can reach.
INSTANTIATE_TEST_SUITE_P(Sizes, HexRoundTrip,
                         testing::Values(RoundTrip{Kind::Intel, 256}, RoundTrip{Kind::Intel, 2048},
                                         RoundTrip{Kind::Intel, 300}, RoundTrip{Kind::Intel, 65536},
                                         RoundTrip{Kind::Motorola, 256}, RoundTrip{Kind::Motorola, 2048},
                                         RoundTrip{Kind::Motorola, 300}, RoundTrip{Kind::Motorola, 65536}),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                             // GoogleTest does not allow blanks in a case name, so this builds
                             // "Intel256" where PrintTo shows "intel 256".
                             return (info.param.kind == Kind::Intel ? "Intel" : "Motorola")
                                 + std::to_string(info.param.size);
                         });

TEST(HexRecords, RefusesToWriteBeyondSixteenBitAddresses)
{
    // One byte over the limit. The writers answer with std::invalid_argument, as there is no text
    // line a FormatError could name.
    const std::vector<std::uint8_t> bytes(MaxChipSize + 1);
    EXPECT_THROW(WriteIntelHex(bytes), std::invalid_argument);
    EXPECT_THROW(WriteSRecord(bytes, false), std::invalid_argument);
}

TEST(HexRecords, GiveTheChipUpToTheLastByteAndMarkWhatNoRecordGives)
{
    // Four bytes at $10, then the end; CR LF line ends and blank lines. The
    // chip is never shorter than the image.
    const ChipContents intel = ReadIntelHex(":040010001122334442\r\n\r\n:00000001FF\r\n");
    // The data ends at $13, yet the size is 256, which leaves 256 - 4 = 252 bytes missing. The
    // flags at $0F and $14, just outside the data, would catch an address that is off by one.
    EXPECT_EQ(intel.size(), 256u);
    EXPECT_EQ(intel.missing(0, 256), 252u);
    EXPECT_FALSE(intel.given[0x0F]);
    EXPECT_TRUE(intel.given[0x10]);
    EXPECT_EQ(intel.bytes[0x10], 0x11);
    EXPECT_EQ(intel.bytes[0x13], 0x44);
    EXPECT_FALSE(intel.given[0x14]);

    // Data past the image makes a larger chip: a 2716 with its last byte.
    const ChipContents motorola = ReadSRecord("S104000055A6\nS10407FF668F\nS9030000FC\n");
    // The last address sets the size, $7FF + 1 = 2048, and two records of one byte each leave 2046
    // missing.
    EXPECT_EQ(motorola.size(), 2048u);
    EXPECT_EQ(motorola.missing(0, 2048), 2046u);
    EXPECT_EQ(motorola.bytes[0x7FF], 0x66);
}

TEST(HexRecords, TakesACountRecordForTheEndOfAnSRecordFile)
{
    // No S9 follows here. The count must come last to serve as the end: MotorolaDataAfterCount
    // below has data after it and is refused.
    const ChipContents data = ReadSRecord("S104000055A6\nS5030001FB\n");
    EXPECT_EQ(data.bytes[0], 0x55);
}

TEST(HexRecords, FollowsExtendedAddressRecords)
{
    // Linear base 0 first, as other tools write it; then segment $0010 = $100.
    const std::string text = ":020000040000FA\n:0100000055AA\n:020000020010EC\n:010000006699\n:00000001FF\n";
    // Both data records carry the address $0000, so without the second base the later one would be
    // refused as given twice.
    const ChipContents data = ReadIntelHex(text);
    EXPECT_EQ(data.bytes[0x000], 0x55);
    EXPECT_EQ(data.bytes[0x100], 0x66);
    // Beyond 256 bytes the size follows the last byte exactly, here $100 + 1.
    EXPECT_EQ(data.size(), 0x101u);
}

struct BadRecord {
    const char* name;
    Kind kind;
    std::string text;
    // Counted from 1; for a missing end record it is one past the last line.
    int line;
    const char* message;
};

void PrintTo(const BadRecord& record, std::ostream* os) { *os << record.name; }

class HexFaults : public testing::TestWithParam<BadRecord> {};

TEST_P(HexFaults, NamesTheLineOfTheFirstFault)
{
    const BadRecord& fault = GetParam();
    try {
        Read(fault.kind, fault.text);
        FAIL() << "accepted " << fault.text;
    } catch (const FormatError& error) {
        EXPECT_EQ(error.line(), fault.line);
        EXPECT_NE(std::string(error.what()).find(fault.message), std::string::npos) << error.what();
        // Searching backwards from position 0 can match only at the very start, so this demands
        // that the message begin with the line number.
        EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(fault.line) + ": ", 0), 0u) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, HexFaults,
    testing::Values(
        BadRecord{"IntelNotHex", Kind::Intel, ":0100000055AA\n:0100010066G8\n:00000001FF\n", 2,
                  "'G' is not a hexadecimal digit"},
        BadRecord{"IntelWrongSum", Kind::Intel, ":0100000055AA\n:010001006699\n:00000001FF\n", 2,
                  "checksum is $99, should be $98"},
        BadRecord{"IntelCutShort", Kind::Intel, ":0100000055AA\n:10001000000102030405\n:00000001FF\n", 2, "cut short"},
        BadRecord{"IntelOddDigits", Kind::Intel, ":0100000055A\n", 1, "cut short"},
        BadRecord{"IntelTooLong", Kind::Intel, ":010000005566AA\n", 1, "longer than its byte count"},
        BadRecord{"IntelNoColon", Kind::Intel, ":0100000055AA\n0100010066 98\n", 2, "no ':'"},
        BadRecord{"IntelUnknownType", Kind::Intel, ":00000006FA\n", 1, "unknown record type $06"},
        BadRecord{"IntelBeyondByBase", Kind::Intel, ":0100000055AA\n:020000040100F9\n:0100000055AA\n:00000001FF\n", 3,
                  "data at $1000000 lies beyond the 16 MiB of the largest chip"},
        BadRecord{"IntelEndWithData", Kind::Intel, ":0100000055AA\n:0100000101FD\n", 2,
                  "record of type $01 must hold 0 bytes"},
        BadRecord{"IntelTwice", Kind::Intel, ":0100000055AA\n:0100000055AA\n:00000001FF\n", 2, "given twice"},
        BadRecord{"IntelEndMissing", Kind::Intel, ":0100000055AA\n:010001006698\n", 3, "no end record"},
        BadRecord{"IntelAfterEnd", Kind::Intel, ":00000001FF\n:0100000055AA\n", 2, "after the end record"},
        BadRecord{"MotorolaNotHex", Kind::Motorola, "S104000055A6\nS10400016Z94\nS9030000FC\n", 2,
                  "'Z' is not a hexadecimal digit"},
        BadRecord{"MotorolaBadSum", Kind::Motorola, "S104000055A6\nS10400016695\nS9030000FC\n", 2,
                  "checksum is $95, should be $94"},
        BadRecord{"MotorolaCutShort", Kind::Motorola, "S104000055A6\nS1130010000102\nS9030000FC\n", 2, "cut short"},
        BadRecord{"MotorolaTinyRecord", Kind::Motorola, "S103\n", 1, "cut short"},
        BadRecord{"MotorolaS4", Kind::Motorola, "S4030000FC\n", 1, "not an S-record"},
        BadRecord{"MotorolaCount", Kind::Motorola, "S104000055A6\nS5030002FA\nS9030000FC\n", 2, "count record says 2"},
        BadRecord{"MotorolaCountOfOne", Kind::Motorola, "S104000055A6\nS10400016694\nS5030001FB\nS9030000FC\n", 3,
                  "count record says 1 data record, the file has 2"},
        BadRecord{"MotorolaBeyond", Kind::Motorola, "S2058000005525\nS306018000005523\nS70500000000FA\n", 2,
                  "data at $1800000 lies beyond the 16 MiB of the largest chip from $800000"},
        BadRecord{"MotorolaCountWithData", Kind::Motorola, "S104000055A6\nS50400010AF0\nS9030000FC\n", 2,
                  "a count record holds nothing but the count"},
        BadRecord{"MotorolaEndMissing", Kind::Motorola, "S00600004844521B\nS104000055A6\n", 3, "no end record"},
        BadRecord{"MotorolaDataAfterCount", Kind::Motorola, "S104000055A6\nS5030001FB\nS10400016694\n", 4,
                  "no end record"},
        BadRecord{"MotorolaAfterEnd", Kind::Motorola, "S9030000FC\nS104000055A6\n", 2, "after the end record"},
        BadRecord{"MotorolaS9WithData", Kind::Motorola, "S104000055A6\nS9060000010203F3\n", 2,
                  "an end record holds nothing but the start address"},
        BadRecord{"MotorolaS8WithData", Kind::Motorola, "S104000055A6\nS805000000AA50\n", 2,
                  "an end record holds nothing but the start address"},
        BadRecord{"MotorolaS7WithData", Kind::Motorola, "S104000055A6\nS70600000000AA4F\n", 2,
                  "an end record holds nothing but the start address"}),
    rm4::test::CaseName());

} // namespace
} // namespace rm4
