#include "cli/Render.h"

#include "image/CodeLabels.h"
#include "image/DotColours.h"
#include "image/ImageFile.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <span>

namespace rm4 {

namespace {

// Geometry in units of the scale. The dots keep the editor's proportions:
// 44-unit circles 48 apart across and 80 apart down.
constexpr int PitchX = 12;
constexpr int PitchY = 20;
constexpr int Diameter = 11;
constexpr int Margin = 12;
constexpr int TitleHeight = 16;
constexpr int LabelHeight = 26;
constexpr int LabelLine = 12;
constexpr int GlyphWidth = Columns * PitchX; // 108
constexpr int GlyphHeight = Rows * PitchY; // 160
constexpr int GapX = 12;
constexpr int GapY = 14;
constexpr int SheetAcross = 7;
constexpr int SheetDown = (SlotCount + SheetAcross - 1) / SheetAcross;

// The printed page.
constexpr int PrintedRows = MarkRow - 1; // row 8 holds no ink
constexpr int CharacterGap = 3; // blank columns between characters
constexpr int CharacterPitch = (Columns + CharacterGap) * PitchX;
constexpr int LinePitch = (PrintedRows + 3) * PitchY;

QColor Colour(DotState state) { return QColor(static_cast<QRgb>(DotRgb(state))); }

void DrawDot(QPainter& painter, QPoint centre, QColor fill, int scale)
{
    painter.setBrush(fill);
    const double radius = Diameter * scale / 2.0;
    painter.drawEllipse(QPointF(centre), radius, radius);
}

QFont LabelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    return font;
}

int argcForGui = 1;
char programName[] = "rm4font";
char* argvForGui[] = {programName, nullptr};

// Qt complains on stderr that a headless session has no runtime folder,
// which it does not need for drawing; everything else gets through.
QtMessageHandler previousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

} // namespace

GuiSession::GuiSession()
{
    if (QGuiApplication::instance() == nullptr) {
        // The tool never opens a window: draw on the offscreen platform,
        // whatever display the environment names or lacks.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        previousHandler = qInstallMessageHandler(QuietHandler);
        app_ = std::make_unique<QGuiApplication>(argcForGui, argvForGui);
    }
}

GuiSession::~GuiSession()
{
    if (app_) {
        app_.reset();
        qInstallMessageHandler(previousHandler);
    }
}

QSize SheetSize(int scale)
{
    const int width = 2 * Margin + SheetAcross * GlyphWidth + (SheetAcross - 1) * GapX;
    const int height = 2 * Margin + TitleHeight + SheetDown * (LabelHeight + GlyphHeight) + (SheetDown - 1) * GapY;
    return {width * scale, height * scale};
}

QPoint SheetDotCentre(int slot, int row, int column, int scale)
{
    const int left = Margin + (slot % SheetAcross) * (GlyphWidth + GapX);
    const int top = Margin + TitleHeight + (slot / SheetAcross) * (LabelHeight + GlyphHeight + GapY) + LabelHeight;
    return {(left + (column - 1) * PitchX + PitchX / 2) * scale, (top + (row - 1) * PitchY + PitchY / 2) * scale};
}

QImage RenderSheet(const TBuf& image, const std::string& title, int scale)
{
    QImage sheet(SheetSize(scale), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::black);
    painter.setFont(LabelFont(11 * scale));
    const QRect titleBox(Margin * scale, Margin * scale, sheet.width() - 2 * Margin * scale, TitleHeight * scale);
    painter.drawText(
        titleBox, Qt::AlignLeft | Qt::AlignTop,
        painter.fontMetrics().elidedText(QString::fromStdString(title), Qt::ElideMiddle, titleBox.width()));

    painter.setFont(LabelFont(9 * scale));
    const QPen outline(Qt::black, std::max(1.0, scale / 2.0));
    for (int slot = 0; slot < SlotCount; ++slot) {
        const int addr = SlotAddr(slot);
        const QPoint first = SheetDotCentre(slot, 1, 1, scale);
        const int left = first.x() - PitchX * scale / 2;
        const int labelTop = first.y() - PitchY * scale / 2 - LabelHeight * scale;
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, labelTop, GlyphWidth * scale, LabelLine * scale), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(SlotHeading(slot)));
        painter.drawText(QRect(left, labelTop + LabelLine * scale, GlyphWidth * scale, LabelLine * scale),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(CodeLabel(slot)));

        const GlyphGrid grid = CheckSpacing(SlotGrid(image, addr));
        painter.setPen(outline);
        for (int column = 1; column <= Columns; ++column) {
            for (int row = 1; row <= Rows; ++row)
                DrawDot(painter, SheetDotCentre(slot, row, column, scale), Colour(grid.state(row, column)), scale);
        }
    }
    return sheet;
}

QPoint PrintedDotCentre(int line, int character, int row, int column, int scale)
{
    return {(Margin + character * CharacterPitch + (column - 1) * PitchX + PitchX / 2) * scale,
            (Margin + line * LinePitch + (row - 1) * PitchY + PitchY / 2) * scale};
}

QImage RenderPrinted(const Transmission& sent, const TBuf& letters, const TBuf& figures, int scale)
{
    std::size_t longest = 1;
    for (const auto& line : sent.lines)
        longest = std::max(longest, line.size());
    const int lines = static_cast<int>(std::max<std::size_t>(1, sent.lines.size()));
    const int width = 2 * Margin + static_cast<int>(longest) * CharacterPitch - CharacterGap * PitchX;
    const int height = 2 * Margin + lines * LinePitch - (LinePitch - PrintedRows * PitchY);
    QImage page(width * scale, height * scale, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor ink(static_cast<QRgb>(DotOnRgb));
    for (std::size_t line = 0; line < sent.lines.size(); ++line) {
        for (std::size_t at = 0; at < sent.lines[line].size(); ++at) {
            const PrintedGlyph glyph = sent.lines[line][at];
            const TDots dots = DecodeGlyph(glyph.shift == Shift::Letters ? letters : figures, SlotAddr(glyph.slot));
            for (int column = 1; column <= Columns; ++column) {
                for (int row = 1; row <= PrintedRows; ++row) {
                    if (dots(row, column))
                        DrawDot(painter,
                                PrintedDotCentre(static_cast<int>(line), static_cast<int>(at), row, column, scale), ink,
                                scale);
                }
            }
        }
    }
    return page;
}

void SavePng(const QImage& image, const std::string& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    SaveFileBytes(
        path, std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())));
}

namespace {

// Draws with Qt's GUI part, which only drawing starts: check and the others
// never do, which keeps them quick over thousands of files. Saves the PNG
// with the file's name on any failure and gives the line that reports it.
template <class Draw>
std::string DrawPng(const PngOptions& png, Draw draw)
{
    GuiSession gui;
    const QImage image = draw();
    WithFileName(png.file, [&] { SavePng(image, png.file); });
    return Concat(SafeText(png.file), ": ", std::to_string(image.width()), " x ", std::to_string(image.height()),
                  " pixels\n");
}

} // namespace

int RunRender(const std::string& image, const PngOptions& png, std::ostream& out)
{
    const TBuf bytes = LoadImageNamed(image);
    out << DrawPng(png, [&] { return RenderSheet(bytes, image, png.scale); });
    return ExitOk;
}

int RunPreview(const PreviewOptions& options, const PngOptions& png, std::ostream& out)
{
    const Preview prepared = PreparePreview(options);
    WritePreview(prepared, options, png.file.empty(), out);
    if (!png.file.empty()) {
        const std::string saved
            = DrawPng(png, [&] { return RenderPrinted(prepared.sent, prepared.letters, prepared.figures, png.scale); });
        out << '\n' << saved;
    }
    return ExitOk;
}

} // namespace rm4
