// The hex dump box: Hexdump appends a dump of the image, a double-click
// empties the box.
#include "tests/editor/EditorTestSupport.h"

#include <QScrollBar>

namespace rm4::test {
namespace {

using HexDump = EditorFixture;

TEST_F(HexDump, ShowsAGlyphWrittenAtOffsetNine)
{
    press("BNEXT");
    click(1, 1);
    press("BWRITE");
    press("BDUMP");

    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], QStringLiteral("00: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[1], QStringLiteral("08: 00 80 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[2], QStringLiteral("10: 00 01 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[31], QStringLiteral("F8: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[32], QString());
}

TEST_F(HexDump, DumpsFollowOneAnotherUntilADoubleClick)
{
    press("BDUMP");
    press("BDUMP");
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 66);
    EXPECT_EQ(lines[32], QString());
    EXPECT_EQ(lines[33], QStringLiteral("00: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[65], QString());
    EXPECT_EQ(memo()->verticalScrollBar()->value(), 33); // the second dump's first line on top

    QTest::mouseDClick(memo()->viewport(), Qt::LeftButton);
    EXPECT_EQ(memo()->toPlainText(), QString());
    press("BDUMP");
    EXPECT_EQ(memoLines().size(), 33);
}

TEST_F(HexDump, ShowsOnlyWrittenGlyphs)
{
    click(1, 1);
    click(2, 3);
    press("BDUMP");
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], QStringLiteral("00: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[1], QStringLiteral("08: 00 00 00 00 00 00 00 00 "));
}

TEST_F(HexDump, IsReadOnlySoTypingChangesNothing)
{
    EXPECT_TRUE(memo()->isReadOnly());
    press("BDUMP");
    memo()->setFocus();
    QTest::keyClicks(memo(), QStringLiteral("FF FF"));
    QTest::keyClick(memo(), Qt::Key_Backspace);
    QTest::keyClick(memo(), Qt::Key_Delete);
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], QStringLiteral("00: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(window.fontBuf(), TBuf{});
}

} // namespace
} // namespace rm4::test
