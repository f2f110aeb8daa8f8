/*
 * Checks the labels shown for the 28 glyph slots against a table written out by hand, so that the
 * expected texts do not come from the functions under test. A slot number leads to a byte address,
 * to a teleprinter code and to two characters, and the parameterised test also follows the address
 * and the code back to the slot. Separate tests cover codes that have no slot and the address
 * label.
 */
#include "image/CodeLabels.h"
#include "image/FontImage.h"

#include <gtest/gtest.h>

using namespace rm4;

struct SlotLabels {
    int slot;
    // Address of the slot's first byte, nine bytes per slot: slot 5 starts at 5 * 9 = 45 = 0x2D.
    int offset;
    const char* code;
    const char* italian;
    const char* us;
};

// The labels the editor shows for each slot, written out in full.
const SlotLabels AllSlots[] = {
    {0, 0x00, "[00.000] --> 11.100", "U 7", "U 7"},
    {1, 0x09, "00.001", "T 5", "T 5"},
    {2, 0x12, "[00.010] --> 11.101", "Q 1", "Q 1"},
    {3, 0x1B, "00.011", "O 9", "O 9"},
    {4, 0x24, "00.100", "SP", "SP"},
    {5, 0x2D, "00.101", "H ;", "H #"},
    {6, 0x36, "00.110", "N ,", "N ,"},
    {7, 0x3F, "00.111", "M .", "M ."},
    {8, 0x48, "[01.000] --> 11.110", "K (", "K ("},
    {9, 0x51, "01.001", "L )", "L )"},
    {10, 0x5A, "01.010", "R 4", "R 4"},
    {11, 0x63, "01.011", "G %", "G &"},
    {12, 0x6C, "01.100", "I 8", "I 8"},
    {13, 0x75, "01.101", "P 0", "P 0"},
    {14, 0x7E, "01.110", "C :", "C :"},
    {15, 0x87, "01.111", "V =", "V ;"},
    {16, 0x90, "10.000", "E 3", "E 3"},
    {17, 0x99, "10.001", "Z +", "Z \""},
    {18, 0xA2, "10.010", "D WRU", "D $"},
    {19, 0xAB, "10.011", "B ?", "B ?"},
    {20, 0xB4, "10.100", "S '", "S BELL"},
    {21, 0xBD, "10.101", "Y 6", "Y 6"},
    {22, 0xC6, "10.110", "F \xC2\xB0", "F !"},
    {23, 0xCF, "10.111", "X /", "X /"},
    {24, 0xD8, "11.000", "A -", "A -"},
    {25, 0xE1, "11.001", "W 2", "W 2"},
    {26, 0xEA, "11.010", "J BELL", "J '"},
    {27, 0xF3, "11.011", "FIGS", "FIGS"},
};

class SlotLabelTest : public testing::TestWithParam<SlotLabels> {};

TEST_P(SlotLabelTest, MatchesTheTeleprinterCode)
{
    const SlotLabels& s = GetParam();
    EXPECT_EQ(s.offset, s.slot * SlotSize);
    EXPECT_EQ(SlotOfAddr(s.offset), s.slot);
    EXPECT_EQ(CodeLabel(s.slot), s.code);
    EXPECT_EQ(CharItalian(s.slot), s.italian);
    EXPECT_EQ(CharUs(s.slot), s.us);
    EXPECT_EQ(CharNames[static_cast<std::size_t>(SlotCode(s.slot))], s.italian);
    // CharNames holds the Italian names first, indexed by code, and the US names CodeCount entries
    // further on.
    EXPECT_EQ(CharNames[static_cast<std::size_t>(CodeCount + SlotCode(s.slot))], s.us);
    EXPECT_EQ(SlotOfCode(SlotCode(s.slot)), s.slot);
}

INSTANTIATE_TEST_SUITE_P(AllSlots, SlotLabelTest, testing::ValuesIn(AllSlots),
                         [](const auto& info) { return "Slot" + std::to_string(info.param.slot); });

TEST(CodeLabels, CodesWithoutASlot)
{
    // -1 and 32 lie just outside the five-bit range 0 to 31 and must give an empty result too.
    for (int code : {CodeBlank, CodeLineFeed, CodeCarriageReturn, CodeLetters, -1, 32})
        EXPECT_FALSE(SlotOfCode(code).has_value()) << "code " << code;
    // Two high bits, a dot, three low bits: 28 is binary 11100.
    EXPECT_EQ(CodeNotation(28), "11.100");
    EXPECT_EQ(CodeNotation(5), "00.101");
    EXPECT_EQ(CodeNotation(0), "00.000");
    EXPECT_EQ(CodeNotation(31), "11.111");
}

TEST(CodeLabels, AddressLabelMarksUnwrittenEdits)
{
    EXPECT_EQ(AddressLabel(0, false), "$00");
    EXPECT_EQ(AddressLabel(9, false), "$09");
    EXPECT_EQ(AddressLabel(45, true), "$2D *");
    EXPECT_EQ(AddressLabel(243, false), "$F3");
    EXPECT_EQ(AddressLabel(243, true), "$F3 *");
}

TEST(CodeLabels, TitlePrefix) { EXPECT_EQ(TitlePrefix, "RM4/150 Vuda Darad - "); }
