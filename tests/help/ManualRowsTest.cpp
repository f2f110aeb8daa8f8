// The manual's lines as rows of its text box, on whatever screen the test
// program runs on: each line is one row, however narrow the box is against
// the longest line.
#include "help/uman.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace rm4::test {
namespace {

TEST(ManualWindow, ShowsEachLineOfTheManualAsOneRow)
{
    TForm2 manual;
    manual.present();
    const auto* memo = manual.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);

    QTextDocument* document = memo->document();
    ASSERT_EQ(document->blockCount(), 23);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Asking for its box lays the block out, whether it is in view or not.
        document->documentLayout()->blockBoundingRect(block);
        EXPECT_EQ(block.layout()->lineCount(), 1)
            << "line " << block.blockNumber() + 1 << ": " << block.text().toStdString();
    }
}

} // namespace
} // namespace rm4::test
