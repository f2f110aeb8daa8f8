// main() for the tests that need a QApplication, which scales its windows
// as the program does. Listing the tests (as ctest does to discover them)
// needs no display, so it skips Qt.
#include "tests/support/TestHome.h"
#include "ui/DesignUnits.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const rm4::test::TestHome home;
    rm4::UseDesignScaling();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
