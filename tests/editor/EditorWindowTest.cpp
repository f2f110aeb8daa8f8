#include "editor/UZudez.h"

#include <gtest/gtest.h>

TEST(EditorWindow, StartsWithTheUntitledImage)
{
    TZAZIREZI window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RM4/150 Vuda Darad - NoName"));
    EXPECT_EQ(window.objectName(), QStringLiteral("ZAZIREZI"));
}
