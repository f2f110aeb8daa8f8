// The manual's lines as rows of its text box, on whatever screen the test
// program runs on: the text is the manual's 23 lines, a line wider than the
// box wraps onto further rows inside the box, and the box scrolls only
// downwards, with a scroll bar only while the rows do not fit.
#include "help/uman.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace rm4::test {
namespace {

// Lays out every block, whether it is in view or not, and gives the rows.
int LaidOutRows(QPlainTextEdit& memo, double& widest)
{
    QTextDocument* document = memo.document();
    int rows = 0;
    widest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        rows += layout->lineCount();
        for (int i = 0; i < layout->lineCount(); ++i)
            widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
    }
    return rows;
}

TEST(ManualWindow, WrapsLongLinesAndScrollsOnlyDownwards)
{
    TForm2 manual;
    manual.present();
    auto* memo = manual.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    ASSERT_EQ(memo->document()->blockCount(), 23);

    double widest = 0;
    const int rows = LaidOutRows(*memo, widest);
    // The longest line does not fit the box at the design's font.
    EXPECT_GT(rows, 23);
    EXPECT_LE(widest, memo->viewport()->width());
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);

    // Taller than the rows: no scroll bar; too short for them: one.
    const QFontMetrics metrics(memo->font());
    manual.resize(manual.width(), manual.height() + rows * metrics.lineSpacing());
    QCoreApplication::processEvents();
    EXPECT_FALSE(memo->verticalScrollBar()->isVisible());
    manual.resize(manual.width(), manual.height() - (rows + 2) * metrics.lineSpacing());
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
}

} // namespace
} // namespace rm4::test
