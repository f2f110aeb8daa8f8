/*
 * Checks that the application icon lists both expected sizes and yields a real pixmap for each.
 */
#include "app/AppIdentity.h"

#include <QPixmap>
#include <gtest/gtest.h>

namespace rm4::test {
namespace {

TEST(ApplicationIcon, HoldsTheTeleprinterAndTheWordImage)
{
    const QIcon icon = ApplicationIcon();
    for (const QSize size : {QSize(48, 49), QSize(40, 13)}) {
        SCOPED_TRACE(size.width());
        EXPECT_TRUE(icon.availableSizes().contains(size));
        const QPixmap pixmap = icon.pixmap(size);
        ASSERT_FALSE(pixmap.isNull());
        // QIcon may return a pixmap smaller than asked for, so being non-null is not enough.
        EXPECT_EQ(pixmap.size(), size);
    }
}

} // namespace
} // namespace rm4::test
