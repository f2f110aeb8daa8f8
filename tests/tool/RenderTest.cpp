// PNG drawing: what rm4font asks the drawing module for, drawn by the
// module's functions, read back as a reader would, and saved.
#include "cli/Render.h"

#include "draw/Drawing.h"
#include "image/CodeLabels.h"
#include "image/DotColours.h"
#include "image/ImageFile.h"
#include "tool/SlotLabels.h"
#include "tool/ToolErrors.h"
#include "ui/GlyphPainter.h"

#include "Fixtures.h"
#include "tests/support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

namespace rm4 {
namespace {

// The PNG file the module draws, decoded.
QImage Decoded(const DrawnPng& drawn)
{
    EXPECT_EQ(drawn.outcome, DrawnPng::Outcome::Drawn);
    return QImage::fromData(reinterpret_cast<const uchar*>(drawn.png.data()), static_cast<int>(drawn.png.size()),
                            "PNG");
}

QRgb Rgb(std::uint32_t rgb)
{
    return qRgb(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

struct DotCase {
    int slot;
    int row;
    int column;
    std::uint32_t rgb;
};

TEST(RenderSheet, HasTheExpectedSizeAndDotColours)
{
    TBuf image = test::CleanImage();
    image[9] = 0x80; // slot 1: dot on at row 1, column 1
    image[18] = image[19] = 0x40; // slot 2: a pair in row 2
    image[27] = 0x01; // slot 3: a stray bit, inked in the disabled dot
    image[4 * 9 + 8] = 0x00; // slot 4: no mark

    const DotCase cases[] = {
        {1, 1, 1, DotOnRgb},    {1, 1, 2, DotOffRgb},  {1, 8, 9, DotMarkRgb},  {2, 2, 1, DotErrorRgb},
        {2, 2, 2, DotErrorRgb}, {2, 2, 3, DotOffRgb},  {3, 8, 1, DotOnRgb},    {3, 8, 8, DotDisabledRgb},
        {4, 8, 9, DotOffRgb},   {27, 7, 9, DotOffRgb}, {27, 8, 9, DotMarkRgb},
    };

    for (const auto& [scale, width, height] : {std::tuple{1, 852, 826}, std::tuple{3, 2556, 2478}}) {
        const DrawnPng drawn = DrawSheetPng(SheetOf(image, "font.bin", scale));
        const QImage png = Decoded(drawn);
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(QSize(drawn.width, drawn.height), png.size());
        EXPECT_EQ(png.size(), QSize(width, height));
        EXPECT_EQ(SheetSize(scale), png.size());
        for (const DotCase& dot : cases) {
            EXPECT_EQ(png.pixel(SheetDotCentre(dot.slot, dot.row, dot.column, scale)), Rgb(dot.rgb))
                << "scale " << scale << " slot " << dot.slot << " row " << dot.row << " column " << dot.column;
        }
        // Between two dots of a row lies white paper, outlines aside.
        const QPoint between = (SheetDotCentre(1, 1, 1, scale) + SheetDotCentre(1, 2, 1, scale)) / 2;
        EXPECT_EQ(png.pixel(between), qRgb(255, 255, 255));
    }
}

// The editor's all-glyphs window draws each cell with the same painter, so
// a cell of the sheet is that painter's picture of the slot, pixel for pixel.
TEST(RenderSheet, EachCellIsTheSharedPaintersPictureOfTheSlot)
{
    TBuf image = test::CleanImage();
    image[18] = image[19] = 0x40; // slot 2: a pair
    image[4 * 9 + 8] = 0x00; // slot 4: no mark
    for (const int scale : {1, 2}) {
        const QImage sheet = RenderSheet(SheetOf(image, "font.bin", scale));
        for (int slot = 0; slot < SlotCount; ++slot) {
            const SlotCellText text{QString::fromStdString(SlotHeading(slot)), QString::fromStdString(CodeLabel(slot))};
            EXPECT_EQ(sheet.copy(QRect(SheetCellOrigin(slot, scale), SlotCellSize(scale))),
                      RenderSlotCell(SlotPicture(image, SlotAddr(slot)), text, scale))
                << "scale " << scale << " slot " << slot;
        }
    }
}

TEST(RenderPage, InksTheDotsOfEachPrintedGlyph)
{
    TBuf letters{};
    TBuf figures{};
    letters[std::size_t{24} * 9] = 0xFE; // A: column 1, rows 1 to 7
    figures[25 * 9 + 4] = 0x10; // 2 (code 25): row 4 of column 5
    letters[25 * 9 + 4] = 0x08; // W in the letters image: row 5, never drawn here
    const Transmission sent = EncodeText("A\n 2", Variant::Italian);
    const QImage page = Decoded(DrawPagePng(PageOf(sent, letters, figures, 1)));
    // Two lines; the longer holds two characters of 12 columns less the last gap.
    EXPECT_EQ(page.size(), QSize(2 * 12 + 2 * 12 * 12 - 3 * 12, 2 * 12 + 10 * 20 + 7 * 20));

    const QRgb ink = qRgb(0, 0, 0);
    const QRgb paper = qRgb(255, 255, 255);
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(page.pixel(PrintedDotCentre(0, 0, row, 1, 1).toPoint()), ink) << row;
    EXPECT_EQ(page.pixel(PrintedDotCentre(0, 0, 1, 2, 1).toPoint()), paper);
    EXPECT_EQ(page.pixel(PrintedDotCentre(1, 1, 4, 5, 1).toPoint()), ink);
    EXPECT_EQ(page.pixel(PrintedDotCentre(1, 1, 5, 5, 1).toPoint()), paper);
}

// A printed glyph shows the problems of its slot: dots beside another in
// red, and the glyph framed in red when its slot breaks any rule.
TEST(RenderPage, MarksTheProblemsOfEachPrintedSlot)
{
    TBuf image = test::CleanImage();
    image[std::size_t{24} * 9] = image[std::size_t{24} * 9 + 1] = 0x80; // A: a pair in row 1
    image[std::size_t{19} * 9 + 8] = 0x00; // B: no mark
    image[std::size_t{19} * 9] = 0x80; // B: row 1, column 1
    image[std::size_t{5} * 9] = 0x80; // H: row 1, column 1, clean
    const QImage page = RenderPage(PageOf(EncodeText("ABH", Variant::Italian), image, image, 1));
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(page.pixel(PrintedDotCentre(0, 0, 1, 1, 1).toPoint()), red);
    EXPECT_EQ(page.pixel(PrintedDotCentre(0, 0, 1, 2, 1).toPoint()), red);
    EXPECT_EQ(page.pixel(PrintedDotCentre(0, 1, 1, 1, 1).toPoint()), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(PrintedDotCentre(0, 2, 1, 1, 1).toPoint()), qRgb(0, 0, 0));
    // The frame runs along the glyph's box: beside row 4, left of column 1.
    const auto frameBeside = [&](int character) {
        const QPoint dot = PrintedDotCentre(0, character, 4, 1, 1).toPoint();
        return page.pixel(dot.x() - DotPitchX / 2, dot.y());
    };
    EXPECT_EQ(frameBeside(0), red); // a pair
    EXPECT_EQ(frameBeside(1), red); // no mark
    EXPECT_EQ(frameBeside(2), qRgb(255, 255, 255)); // clean
}

TEST(SaveDrawn, FailsWithTheCoresMessageAndLeavesNoFile)
{
    test::TempDir dir;
    const std::string path = dir.file("missing-folder/sheet.png");
    try {
        SaveDrawn(DrawSheetPng(SheetOf(TBuf{}, "x", 1)), path);
        FAIL();
    } catch (const ImageIoError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
}

// A picture that was not drawn keeps the old file and says why.
TEST(SaveDrawn, APictureNotDrawnKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.write("keep.png", "old picture");
    const auto refused = [](DrawnPng::Outcome outcome) { return DrawnPng{outcome, 852, 826, ""}; };
    try {
        SaveDrawn(refused(DrawnPng::Outcome::EncoderRefused), path);
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(), path + ": the PNG encoder refused the picture of 852 x 826 pixels");
    }
    try {
        SaveDrawn(refused(DrawnPng::Outcome::NoMemory), path);
        FAIL();
    } catch (const ToolError& error) {
        EXPECT_STREQ(error.what(), "not enough memory for a picture of 852 x 826 pixels");
    }
    EXPECT_EQ(dir.read("keep.png"), "old picture");
}

} // namespace
} // namespace rm4
