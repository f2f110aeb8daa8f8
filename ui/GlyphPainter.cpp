/*
 * Draws glyphs with QPainter from the states of their dots, in two forms that share units and
 * colours. A slot cell is a new image with two label lines and every dot, outlined by PaintDot; a
 * printed page shows ink alone. PrintedPagePainter::paint finds the lines and characters near the
 * exposed rectangle and asks glyph for each picture, which is built on first use and then kept by
 * its dot states. Rows and columns count from 1, lines and characters from 0.
 */
#include "ui/GlyphPainter.h"

#include "image/DotColours.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>

namespace rm4 {

namespace {

// QColor ignores the alpha byte of a QRgb, so a colour given without one still comes out opaque.
QColor Colour(std::uint32_t rgb) { return QColor(static_cast<QRgb>(rgb)); }

// ---- Cells ----

// Within a cell: the labels and the dots, with half the gap to the next
// cell before them.
constexpr int CellPadX = SlotCellPadX;
constexpr int CellPadY = SlotCellPadY;
// Two label lines take 24 of the 26 units, which leaves 2 above the first row of dots.
constexpr int LabelLine = 12;
constexpr int LabelHeight = 26;
constexpr int LabelPixels = 9; // the labels' font, pixels at scale 1
// The frame of a slot that breaks a rule, this far outside the labels and dots.
constexpr int FrameGap = 3;

// ---- Pages ----

constexpr int PageMargin = 12;
constexpr int PrintedRows = DrawableRows; // row 8 holds no ink
constexpr int GlyphWidth = Columns * DotPitchX; // 108
constexpr int GlyphHeight = PrintedRows * DotPitchY; // 140
// 12 columns of 12 units: 144 from one character's left edge to the next. Lines likewise are 10
// rows of 20 units, 200 apart.
constexpr int CharacterPitch = (Columns + 3) * DotPitchX; // three blank columns
constexpr int LinePitch = (PrintedRows + 3) * DotPitchY; // three blank rows

int Pixels(double units, double scale) { return static_cast<int>(std::lround(units * scale)); }

// A page's size in units, as wide as its longest line and at least one
// character wide and one line high. Counted in 64 bits: a page of a long
// text may have more lines than fit in pixels.
std::pair<long long, long long> PageUnits(const PrintedLines& lines)
{
    std::size_t longest = 1;
    for (const auto& line : lines)
        longest = std::max(longest, line.size());
    const auto count = static_cast<long long>(std::max<std::size_t>(1, lines.size()));
    // No blank space follows the last character or line, so one gap comes off: 36 units across, 60
    // down. Two characters are 24 + 288 - 36 = 276 wide.
    return {2LL * PageMargin + static_cast<long long>(longest) * CharacterPitch - (CharacterPitch - GlyphWidth),
            2LL * PageMargin + count * LinePitch - (LinePitch - GlyphHeight)};
}

// The states of the dots, one character each: what a printed glyph's
// picture depends on.
std::string GlyphKey(const GlyphGrid& picture)
{
    // Dot 1 is key[0]. The scale is left out of the key, because a painter keeps the one it was
    // built with.
    std::string key(DotCount, '\0');
    for (int dot = 1; dot <= DotCount; ++dot)
        key[static_cast<std::size_t>(dot - 1)] = static_cast<char>(picture.state(dot));
    return key;
}

// The states that print. A stray bit or a missing mark is drawn on a sheet but leaves no dot on a
// page.
bool Inked(DotState state) { return state == DotState::On || state == DotState::Mark || state == DotState::Error; }

} // namespace

// Changes the painter's pen and brush without restoring them, so a caller that draws more
// afterwards must set its own.
void PaintDot(QPainter& painter, const QRectF& box, DotState state, qreal outline)
{
    const QColor fill = Colour(DotRgb(state));
    if (state == DotState::MissingMark) {
        const qreal ring = 2 * outline;
        painter.setPen(QPen(Colour(DotMarkRgb), ring, Qt::DashLine, Qt::FlatCap));
        painter.setBrush(fill);
        // A pen is centred on its path, so the ellipse is pulled in by half the pen's width to
        // keep the whole ring inside box.
        painter.drawEllipse(box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        return;
    }
    painter.setPen(QPen(Qt::black, outline));
    painter.setBrush(fill);
    painter.drawEllipse(box.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2));
    if (state == DotState::StrayBit) {
        // Ink where the disabled dot's bit is set.
        const qreal ink = box.width() / 3;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colour(DotOnRgb));
        painter.drawEllipse(QRectF(box.center() - QPointF(ink / 2, ink / 2), QSizeF(ink, ink)));
    }
}

QSize SlotCellSize(int scale) { return {SlotCellWidth * scale, SlotCellHeight * scale}; }

// Both sums are even, so halving them in integers loses nothing: row 1, column 1 at scale 1 is (12
// + 12) / 2 = 12 across and (66 + 20) / 2 = 43 down.
QPoint SlotCellDotCentre(int row, int column, int scale)
{
    // The centre of the dot's pitch, in half units.
    return {(2 * CellPadX + (2 * column - 1) * DotPitchX) * scale / 2,
            (2 * (CellPadY + LabelHeight) + (2 * row - 1) * DotPitchY) * scale / 2};
}

QImage RenderSlotCell(const GlyphGrid& picture, const SlotCellText& text, int scale)
{
    // The cast picks the double overload; with an int this function would call itself without end.
    return RenderSlotCell(picture, text, static_cast<double>(scale));
}

QSize SlotCellSize(double scale) { return {Pixels(SlotCellWidth, scale), Pixels(SlotCellHeight, scale)}; }

QPointF SlotCellDotCentre(int row, int column, double scale)
{
    // The centre of the dot's pitch, in half units.
    return {(2 * CellPadX + (2 * column - 1) * DotPitchX) * scale / 2,
            (2 * (CellPadY + LabelHeight) + (2 * row - 1) * DotPitchY) * scale / 2};
}

QImage RenderSlotCell(const GlyphGrid& picture, const SlotCellText& text, double scale)
{
    QImage cell(SlotCellSize(scale), QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    // QFont takes no pixel size below 1, and a small scale can round the 9 units to 0.
    font.setPixelSize(std::max(1, Pixels(LabelPixels, scale)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double labelWidth = GlyphWidth * scale;
    painter.drawText(QRectF(CellPadX * scale, CellPadY * scale, labelWidth, LabelLine * scale),
                     Qt::AlignLeft | Qt::AlignTop, text.heading);
    painter.drawText(QRectF(CellPadX * scale, (CellPadY + LabelLine) * scale, labelWidth, LabelLine * scale),
                     Qt::AlignLeft | Qt::AlignTop, text.code);

    // Half a unit thick, but at least one pixel, a limit that applies below scale 2.
    const qreal outline = std::max(1.0, scale / 2.0);
    const qreal diameter = DotDiameter * scale;
    for (int column = 1; column <= Columns; ++column) {
        for (int row = 1; row <= Rows; ++row) {
            const QPointF centre = SlotCellDotCentre(row, column, scale);
            PaintDot(painter, QRectF(centre - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter)),
                     picture.state(row, column), outline);
        }
    }

    // Drawn last, over the dots. The pen is centred 3 units outside the content and 1.5 wide, so
    // it reaches 3.75 units out and stays within the cell's padding of 6 and 7.
    if (ShowsProblem(picture)) {
        const qreal pen = 1.5 * scale;
        painter.setPen(QPen(Colour(DotErrorRgb), pen));
        painter.setBrush(Qt::NoBrush);
        const QRectF content(CellPadX * scale, CellPadY * scale, GlyphWidth * scale,
                             (LabelHeight + Rows * DotPitchY) * scale);
        const qreal gap = FrameGap * scale;
        painter.drawRect(content.adjusted(-gap, -gap, gap, gap));
    }
    return cell;
}

QSize PrintedPageSize(const PrintedLines& lines, double scale)
{
    const auto [width, height] = PageUnits(lines);
    const auto pixels = [scale](long long units) {
        // Converting a double above INT_MAX to int is undefined, so an overlong page is capped
        // before the cast.
        return static_cast<int>(std::min<double>(INT_MAX, std::round(static_cast<double>(units) * scale)));
    };
    return {pixels(width), pixels(height)};
}

QPointF PrintedDotCentre(int line, int character, int row, int column, double scale)
{
    return {(PageMargin + character * CharacterPitch + (column - 1) * DotPitchX + DotPitchX / 2.0) * scale,
            (PageMargin + line * LinePitch + (row - 1) * DotPitchY + DotPitchY / 2.0) * scale};
}

PrintedPagePainter::PrintedPagePainter(double scale)
    : scale_(scale)
{
}

// The pointer leads into glyphs_, whose elements keep their place when the map grows, so pictures
// added later do not invalidate it.
const QImage* PrintedPagePainter::glyph(const GlyphGrid& picture)
{
    const bool problem = ShowsProblem(picture);
    // A glyph with a problem goes on even without ink, since its red frame must still show.
    if (!problem && OnDots(picture) == TDots{})
        return nullptr; // no ink and nothing to mark: the paper shows
    std::string key = GlyphKey(picture);
    const auto found = glyphs_.find(key);
    if (found != glyphs_.end())
        return &found->second;

    QImage image(Pixels(GlyphWidth, scale_), Pixels(GlyphHeight, scale_), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = DotDiameter * scale_ / 2;
    for (int column = 1; column <= Columns; ++column) {
        for (int row = 1; row <= PrintedRows; ++row) {
            const DotState state = picture.state(row, column);
            if (!Inked(state))
                continue;
            painter.setBrush(Colour(state == DotState::Error ? DotErrorRgb : DotOnRgb));
            // The page's first glyph starts at the margin, so its dot centres less the margin are
            // positions within this image.
            painter.drawEllipse(PrintedDotCentre(0, 0, row, column, scale_)
                                    - QPointF(PageMargin * scale_, PageMargin * scale_),
                                radius, radius);
        }
    }
    if (problem) {
        // Along the edges of the glyph's box.
        const qreal pen = std::max(1.0, scale_);
        painter.setPen(QPen(Colour(DotErrorRgb), pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(image.rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    }
    // The painter must be done with the image before the image is moved into the map.
    painter.end();
    return &glyphs_.emplace(std::move(key), std::move(image)).first->second;
}

void PrintedPagePainter::paint(QPainter& painter, const PrintedLines& lines, const QRect& exposed)
{
    // This also supplies the margins, the gaps and the blank glyphs, for which nothing is drawn
    // below.
    painter.fillRect(exposed, Qt::white);
    const double linePitch = LinePitch * scale_;
    const double characterPitch = CharacterPitch * scale_;
    const double margin = PageMargin * scale_;
    // Only the lines and characters that reach into exposed.
    const auto first
        = [](double from, double pitch) { return static_cast<std::size_t>(std::max(0.0, std::floor(from / pitch))); };
    const std::size_t firstLine = first(exposed.top() - margin - GlyphHeight * scale_, linePitch);
    const std::size_t firstCharacter = first(exposed.left() - margin - GlyphWidth * scale_, characterPitch);
    for (std::size_t line = firstLine; line < lines.size(); ++line) {
        // Computed from the line's number rather than by adding rounded pitches, so rounding
        // errors do not pile up down the page.
        const int top = Pixels(PageMargin + static_cast<double>(line) * LinePitch, scale_);
        // bottom() is the last row of pixels inside, so a line starting on it is still drawn;
        // later lines start lower still.
        if (top > exposed.bottom())
            break;
        const std::vector<GlyphGrid>& glyphs = lines[line];
        for (std::size_t at = firstCharacter; at < glyphs.size(); ++at) {
            const int left = Pixels(PageMargin + static_cast<double>(at) * CharacterPitch, scale_);
            if (left > exposed.right())
                break;
            if (const QImage* image = glyph(glyphs[at]))
                painter.drawImage(QPoint(left, top), *image);
        }
    }
}

} // namespace rm4
