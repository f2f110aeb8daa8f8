// Every picture of a glyph is drawn here, from the core's dot states: the
// editor's grid, its all-glyphs and print preview windows, and rm4font's
// sheets and printed pages, so that a picture on disk and a window look the
// same. Sizes are in units of a scale: at scale 1 a dot is 11 pixels wide,
// 12 from the next across and 20 from the next down, the proportions of the
// editor's grid (44-unit circles, 48 and 80 apart).
#pragma once

#include "image/FontImage.h"
#include "image/GlyphGrid.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace rm4 {

inline constexpr int DotPitchX = 12;
inline constexpr int DotPitchY = 20;
inline constexpr int DotDiameter = 11;

// One dot in its state, in the circle that fills box; the outline, outline
// pixels wide, lies inside box. Off, On, Mark, Error and Disabled are a
// black outline filled with their colour; StrayBit is orange with ink in
// its centre; MissingMark is paper inside a dashed blue ring of twice the
// outline's width.
void PaintDot(QPainter& painter, const QRectF& box, DotState state, qreal outline);

// ---- Sheets of glyphs ----

// A slot's cell on a sheet: its offset and characters, its code label
// under them, then its 8 rows of 9 dots, with half the gap between cells on
// every side. A sheet lays cells side by side.
inline constexpr int SlotCellWidth = 120; // 108 of dots and a gap of 12
inline constexpr int SlotCellHeight = 200; // 26 of labels, 160 of dots and a gap of 14
// Where the labels start: half the gap.
inline constexpr int SlotCellPadX = 6;
inline constexpr int SlotCellPadY = 7;

struct SlotCellText {
    QString heading; // "$2D  H ; | H #"
    QString code; // "00.101"
};

QSize SlotCellSize(int scale);
// The centre of a dot, from the cell's top left corner.
QPoint SlotCellDotCentre(int row, int column, int scale);
// The cell of a slot, given the slot's picture (SlotPicture): its labels
// and dots on white, framed in red when the slot breaks a rule. Needs a
// QGuiApplication for the text.
QImage RenderSlotCell(const GlyphGrid& picture, const SlotCellText& text, int scale);

// The same at any scale, for a window that draws its cells in the device
// pixels of its screen (scale: device pixels per unit), so that they are as
// sharp as its text. At a whole scale these are the pictures above, pixel
// for pixel.
QSize SlotCellSize(double scale);
QPointF SlotCellDotCentre(int row, int column, double scale);
QImage RenderSlotCell(const GlyphGrid& picture, const SlotCellText& text, double scale);

// ---- Printed pages ----

// The glyphs that come out on the paper, line by line, as the pictures of
// their slots (SlotPicture).
using PrintedLines = std::vector<std::vector<GlyphGrid>>;

// A page: ink dots on white paper for rows 1 to 7 of each glyph (row 8
// holds no ink), three blank columns between characters and three blank
// rows between lines, within a margin of 12. A scale in quarter steps puts
// every glyph on whole pixels. The problems of a slot show as they do on a
// sheet: dots beside another dot in red, and a glyph whose slot breaks any
// rule framed in red.
QSize PrintedPageSize(const PrintedLines& lines, double scale);
QPointF PrintedDotCentre(int line, int character, int row, int column, double scale);

// Paints pages at one scale, each glyph drawn once and copied wherever it
// is printed again.
class PrintedPagePainter {
public:
    explicit PrintedPagePainter(double scale);

    double scale() const { return scale_; }

    // Paper and ink within exposed, a rectangle of the page.
    void paint(QPainter& painter, const PrintedLines& lines, const QRect& exposed);

private:
    // Nothing for a glyph without ink or problem.
    const QImage* glyph(const GlyphGrid& picture);

    double scale_;
    std::unordered_map<std::string, QImage> glyphs_; // by the states of the glyph's dots
};

} // namespace rm4
