// main() for the tests that need a QApplication. Listing the tests (as
// ctest does to discover them) needs no display, so it skips Qt.
#include "tests/support/TestHome.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const rm4::test::TestHome home;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
