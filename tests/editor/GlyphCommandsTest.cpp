// Write, Clear, Next and Previous, and the question that protects unwritten
// edits.
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <optional>
#include <utility>
#include <vector>

namespace rm4::test {
namespace {

using Clicks = std::vector<std::pair<int, int>>; // (row, column)

// Nine zero bytes, the state of a slot that has never been written. Even an empty glyph stores
// 0x01 in its last byte once written, so NoBytes also proves that no write took place.
constexpr GlyphBytes NoBytes{};
// Byte n holds column n + 1, with row 1 in the top bit: the dot at (1, 1) is 0x80 in byte 0. The
// mark at (8, 9) is the lowest bit of byte 8, hence the closing 0x01.
constexpr GlyphBytes TopLeftGlyph{0x80, 0, 0, 0, 0, 0, 0, 0, 0x01};
// TopLeftGlyph as grid() shows it. In the bottom row the first eight places are dashes and the
// ninth is the mark, B when set and a full stop when not.
constexpr GridPicture TopLeftPicture{
    "#........", ".........", ".........", ".........", ".........", ".........", ".........", "--------B",
};
// Two neighbours in row 3, at columns 4 and 5, break the spacing rule and show as R. The mark is
// unset because this glyph was never written.
constexpr GridPicture PairPicture{
    ".........", ".........", "...RR....", ".........", ".........", ".........", ".........", "--------.",
};

// ---- Write ----

struct WriteCase {
    const char* name;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case by its name,
    // not as a dump of its raw bytes.
    friend void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }
    Clicks clicks;
    GlyphBytes bytes;
};

class Write : public EditorFixture, public testing::WithParamInterface<WriteCase> {};

TEST_P(Write, StoresTheGridWithItsMarkAtTheSlot)
{
    // Starting away from slot 0 shows that the write follows the current address.
    press("BNEXT"); // slot 1, offset 9
    for (const auto& [row, column] : GetParam().clicks)
        click(row, column);
    press("BWRITE");

    // The whole image is compared, not just the slot, so a write that spills into a neighbouring
    // slot fails too.
    TBuf expected{};
    StoreGlyph(expected, 9, GetParam().bytes);
    EXPECT_EQ(window.fontBuf(), expected);
    // Writing sets the mark by itself. Most cases never click (8, 9), yet the dot must turn B and
    // its state must be on.
    EXPECT_EQ(DotSymbol(dot(8, 9)->colour()), 'B');
    EXPECT_TRUE(window.dots()(8, 9));
    EXPECT_EQ(text("LERROR"), QString());
    EXPECT_EQ(text("Laddr"), QStringLiteral("$09"));
    // The first flag is true while edits are unwritten. The second turns true on a write and drops
    // at the next edit or move, while the third stays true once the image has changed.
    EXPECT_EQ(currentFlags(), (Flags{false, true, true, false}));
    EXPECT_TRUE(dialogs.calls().empty());
}

// In DotsInSeveralColumns, (2, 2) gives 0x40 in byte 1, (4, 5) gives 0x10 in byte 4, and (7, 9)
// gives 0x02, which joins the mark to make 0x03. BarInColumn1 shows that dots touching vertically
// are allowed. MarkDrawnByHand must store the same bytes as EmptyGrid, so a write sets the mark
// and does not toggle it.
INSTANTIATE_TEST_SUITE_P(Glyphs, Write,
                         testing::Values(WriteCase{"EmptyGrid", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
                                         WriteCase{"TopLeftDot", {{1, 1}}, TopLeftGlyph},
                                         WriteCase{"BarInColumn1",
                                                   {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
                                                   {0xFE, 0, 0, 0, 0, 0, 0, 0, 0x01}},
                                         WriteCase{"MarkDrawnByHand", {{8, 9}}, {0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
                                         WriteCase{"DotsInSeveralColumns",
                                                   {{1, 1}, {2, 2}, {7, 9}, {4, 5}},
                                                   {0x80, 0x40, 0, 0, 0x10, 0, 0, 0, 0x03}}),
                         CaseName());

using GlyphCommands = EditorFixture;

TEST_F(GlyphCommands, WriteRefusesAGlyphThatBreaksTheSpacingRule)
{
    press("BWRITE"); // the image now has unsaved changes
    click(3, 4);
    click(3, 5);
    // Both copies are taken after the clicks, so any difference later comes from the refused write
    // alone.
    const TBuf image = window.fontBuf();
    const Flags flags = currentFlags();

    // Called directly because press() would not give the result, and false is what tells a caller
    // that nothing was stored.
    EXPECT_FALSE(window.BWRITEClick());
    EXPECT_EQ(window.fontBuf(), image);
    EXPECT_EQ(currentFlags(), flags);
    EXPECT_EQ(flags, (Flags{true, false, true, false}));
    // A refusal leaves the edits on the grid to be corrected. The B comes from the first write,
    // not from this attempt.
    EXPECT_EQ(grid(),
              JoinRows({".........", ".........", "...RR....", ".........", ".........", ".........", ".........",
                        "--------B"}));
    EXPECT_EQ(text("LERROR"), SpacingErrorText);
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00 *"));
}

// The second write starts with the mark already on, so toggling it or adding to the old bytes
// would show up here.
TEST_F(GlyphCommands, WritingTwiceStoresTheSameBytes)
{
    click(1, 1);
    EXPECT_TRUE(window.BWRITEClick());
    EXPECT_TRUE(window.BWRITEClick());
    EXPECT_EQ(slotBytes(0), TopLeftGlyph);
    EXPECT_EQ(currentFlags(), (Flags{false, true, true, false}));
    EXPECT_EQ(grid(), JoinRows(TopLeftPicture));
}

// ---- Next and Previous ----

struct MoveCase {
    const char* name;
    friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
    // Each press moves nine bytes, so 26 presses reach 234 and 27 reach 243.
    int nextPresses; // to reach the starting slot
    const char* button;
    // Expected address after the one press of button, not the starting address.
    int addr;
    const char* addrLabel;
};

class Move : public EditorFixture, public testing::WithParamInterface<MoveCase> {};

TEST_P(Move, StepsNineBytesAndStopsAtTheEnds)
{
    for (int i = 0; i < GetParam().nextPresses; ++i)
        press("BNEXT");
    press(GetParam().button);
    EXPECT_EQ(window.addr(), GetParam().addr);
    EXPECT_EQ(text("Laddr"), QString::fromLatin1(GetParam().addrLabel));
    EXPECT_TRUE(dialogs.calls().empty());
}

// There are 28 slots, and the last starts at 27 * 9 = 243, or $F3. At either end a further press
// must leave the address where it is, without wrapping round.
INSTANTIATE_TEST_SUITE_P(Ends, Move,
                         testing::Values(MoveCase{"NextFrom0", 0, "BNEXT", 9, "$09"},
                                         MoveCase{"NextFrom234", 26, "BNEXT", 243, "$F3"},
                                         MoveCase{"NextFrom243", 27, "BNEXT", 243, "$F3"},
                                         MoveCase{"PreviousFrom9", 1, "BPREV", 0, "$00"},
                                         MoveCase{"PreviousFrom0", 0, "BPREV", 0, "$00"},
                                         MoveCase{"PreviousFrom243", 27, "BPREV", 234, "$EA"}),
                         CaseName());

// This case has no name field, so its suite is instantiated without CaseName() and GoogleTest
// numbers the tests by index.
struct LabelCase {
    friend void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.addr; }
    int nextPresses;
    const char* addr;
    // The slot number in binary, two digits and then three: slot 22 is 10.110. Slot 2 is the
    // exception here, showing its own code in brackets and an arrow to another.
    const char* code;
    const char* italian;
    const char* us;
};

class SlotLabels : public EditorFixture, public testing::WithParamInterface<LabelCase> {};

TEST_P(SlotLabels, FollowTheSlot)
{
    for (int i = 0; i < GetParam().nextPresses; ++i)
        press("BNEXT");
    // The degree sign in the $C6 case lies outside ASCII. Decoding it as Latin-1 would split its
    // UTF-8 bytes into two characters.
    EXPECT_EQ(text("Laddr"), QString::fromUtf8(GetParam().addr));
    EXPECT_EQ(text("LCODE"), QString::fromUtf8(GetParam().code));
    EXPECT_EQ(text("LCHIT"), QString::fromUtf8(GetParam().italian));
    EXPECT_EQ(text("LCHUS"), QString::fromUtf8(GetParam().us));
}

// Slots 5, 11 and 22 have different Italian and US characters, so swapping the two labels would
// fail there; the other slots read the same in both.
INSTANTIATE_TEST_SUITE_P(Slots, SlotLabels,
                         testing::Values(LabelCase{1, "$09", "00.001", "T 5", "T 5"},
                                         LabelCase{2, "$12", "[00.010] --> 11.101", "Q 1", "Q 1"},
                                         LabelCase{5, "$2D", "00.101", "H ;", "H #"},
                                         LabelCase{11, "$63", "01.011", "G %", "G &"},
                                         LabelCase{22, "$C6", "10.110", "F \u00B0", "F !"},
                                         LabelCase{27, "$F3", "11.011", "FIGS", "FIGS"}));

TEST_F(GlyphCommands, UnwrittenEditsMarkTheAddress)
{
    for (int i = 0; i < 5; ++i)
        press("BNEXT");
    click(2, 2);
    EXPECT_EQ(text("Laddr"), QStringLiteral("$2D *"));
}

// ---- The write question in Next and Previous ----

struct PromptCase {
    const char* name;
    friend void PrintTo(const PromptCase& c, std::ostream* out) { *out << c.name; }
    const char* button;
    Clicks clicks;
    // Presence and value mean different things: false is a question answered No, while an empty
    // optional means that no question may appear.
    std::optional<bool> answer; // none: no question expected
    int addr;
    // Bytes at offset 9, the slot being left, whatever address the move ends on.
    GlyphBytes storedAt9;
    GridPicture grid;
    const char* addrLabel;
    Flags flags;
};

class WritePromptOnMove : public EditorFixture, public testing::WithParamInterface<PromptCase> {};

TEST_P(WritePromptOnMove, AsksOnlyForUnwrittenEdits)
{
    const PromptCase& c = GetParam();
    press("BNEXT"); // slot 1, offset 9
    for (const auto& [row, column] : c.clicks)
        click(row, column);
    // The answer has to be queued before the press, since the question is asked and answered while
    // the button's handler runs.
    if (c.answer)
        dialogs.answerYesNo(*c.answer);
    press(c.button);

    // Comparing the full list of calls catches a question asked twice as well as one that is
    // missing.
    EXPECT_EQ(dialogs.calls(), c.answer ? std::vector{WritePrompt} : std::vector<ScriptedDialogs::Call>{});
    EXPECT_EQ(window.addr(), c.addr);
    EXPECT_EQ(slotBytes(9), c.storedAt9);
    EXPECT_EQ(grid(), JoinRows(c.grid));
    EXPECT_EQ(text("Laddr"), QString::fromLatin1(c.addrLabel));
    EXPECT_EQ(currentFlags(), c.flags);
}

// Clicking (1, 1) twice restores the grid but still counts as an edit, so the question comes. Yes
// with a spacing error refuses the write and cancels the move, keeping address 9 and the red pair.
// No leaves even then, because nothing has to be stored.
INSTANTIATE_TEST_SUITE_P(
    Answers, WritePromptOnMove,
    testing::Values(
        PromptCase{"NoEditsNoQuestion",
                   "BNEXT",
                   {},
                   std::nullopt,
                   18,
                   NoBytes,
                   EmptyGrid,
                   "$12",
                   {false, false, false, false}},
        PromptCase{"EditsUndoneByHandStillAsk",
                   "BNEXT",
                   {{1, 1}, {1, 1}},
                   false,
                   18,
                   NoBytes,
                   EmptyGrid,
                   "$12",
                   {false, false, false, false}},
        PromptCase{"YesWritesThenMovesOn",
                   "BNEXT",
                   {{1, 1}},
                   true,
                   18,
                   TopLeftGlyph,
                   EmptyGrid,
                   "$12",
                   {false, false, true, false}},
        PromptCase{"YesWritesThenMovesBack",
                   "BPREV",
                   {{1, 1}},
                   true,
                   0,
                   TopLeftGlyph,
                   EmptyGrid,
                   "$00",
                   {false, false, true, false}},
        PromptCase{"YesWithASpacingErrorStays",
                   "BNEXT",
                   {{3, 4}, {3, 5}},
                   true,
                   9,
                   NoBytes,
                   PairPicture,
                   "$09 *",
                   {true, false, false, false}},
        PromptCase{
            "NoDropsTheEdits", "BNEXT", {{1, 1}}, false, 18, NoBytes, EmptyGrid, "$12", {false, false, false, false}},
        PromptCase{"NoWithASpacingErrorDropsItToo",
                   "BPREV",
                   {{3, 4}, {3, 5}},
                   false,
                   0,
                   NoBytes,
                   EmptyGrid,
                   "$00",
                   {false, false, false, false}}),
    CaseName());

TEST_F(GlyphCommands, WrittenGlyphAsksNothing)
{
    click(1, 1);
    press("BWRITE");
    press("BNEXT");
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(window.addr(), 9);
}

// Reuses MoveCase, with addr serving as both the starting slot and the expected one, since the
// move cannot go further.
class EndOfImage : public EditorFixture, public testing::WithParamInterface<MoveCase> {};

TEST_P(EndOfImage, ReloadsTheSlotFromTheImage)
{
    for (int i = 0; i < GetParam().nextPresses; ++i)
        press("BNEXT");
    click(1, 1);
    press("BWRITE");
    // The dot at (2, 2) only touches (1, 1) diagonally, which the spacing rule allows, so the edit
    // is dropped because of the answer No and not because of an error.
    click(2, 2); // an edit that is never written
    dialogs.answerYesNo(false);
    press(GetParam().button);

    EXPECT_EQ(window.addr(), GetParam().addr);
    EXPECT_EQ(grid(), JoinRows(TopLeftPicture));
    EXPECT_EQ(text("Laddr"), QString::fromLatin1(GetParam().addrLabel));
    // Reloading clears the second flag although this slot was written. The third stays true
    // because the image still differs from its saved state.
    EXPECT_EQ(currentFlags(), (Flags{false, false, true, false}));
}

INSTANTIATE_TEST_SUITE_P(Ends, EndOfImage,
                         testing::Values(MoveCase{"NextOnTheLastSlot", 27, "BNEXT", 243, "$F3"},
                                         MoveCase{"PreviousOnTheFirstSlot", 0, "BPREV", 0, "$00"}),
                         CaseName());

// ---- Clear ----

TEST_F(GlyphCommands, ClearAnsweredNoChangesNothing)
{
    // The pair in row 3 puts up the spacing error as well, so the test can show that a declined
    // Clear keeps the message along with the dots.
    click(1, 1);
    click(3, 4);
    click(3, 5);
    const std::string before = grid();
    dialogs.answerYesNo(false);
    press("BCLEAR");

    EXPECT_EQ(dialogs.calls(), std::vector{ClearPrompt});
    EXPECT_EQ(grid(), before);
    EXPECT_EQ(text("LERROR"), SpacingErrorText);
    EXPECT_EQ(currentFlags(), (Flags{true, false, false, false}));
}

TEST_F(GlyphCommands, ClearEmptiesTheGridButNotTheImage)
{
    click(1, 1);
    press("BWRITE");
    click(3, 4);
    click(3, 5);
    dialogs.answerYesNo(true);
    press("BCLEAR");

    // EmptyGrid has no B, so Clear takes the mark away along with the dots.
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
    EXPECT_EQ(text("LERROR"), QString());
    EXPECT_EQ(currentFlags(), (Flags{true, false, true, false})); // the image still has unsaved changes
    EXPECT_EQ(slotBytes(0), TopLeftGlyph);

    // Away without writing, and back: the slot's old glyph again.
    dialogs.answerYesNo(false);
    // Clearing counts as an unwritten edit, so Next asks and gets No. Previous then leaves an
    // untouched slot and asks nothing, which is why just one WritePrompt follows the ClearPrompt.
    press("BNEXT");
    press("BPREV");
    EXPECT_EQ(grid(), JoinRows(TopLeftPicture));
    EXPECT_EQ(dialogs.calls(), (std::vector{ClearPrompt, WritePrompt}));
}

TEST_F(GlyphCommands, ClearLeavesTheLabelsToTheNextRefresh)
{
    press("BWRITE");
    dialogs.answerYesNo(true);
    press("BCLEAR");
    // The edit is already recorded at this point even though the address label shows no star. Code
    // that needs to know about unwritten edits must ask the window and not read the label.
    EXPECT_TRUE(window.hasUnwrittenEdits());
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00"));
    click(1, 1);
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00 *"));
}

} // namespace
} // namespace rm4::test
