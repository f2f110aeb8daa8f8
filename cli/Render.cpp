#include "cli/Render.h"

#include "image/CodeLabels.h"
#include "image/ImageFile.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"
#include "ui/GlyphPainter.h"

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

// The sheet, in units of the scale: a margin, the title, then the slots'
// cells seven across.
constexpr int Margin = 12;
constexpr int TitleHeight = 16;
constexpr int TitlePixels = 11; // the title's font, pixels at scale 1
constexpr int SheetAcross = 7;
constexpr int SheetDown = (SlotCount + SheetAcross - 1) / SheetAcross;
// The cells carry half the gap between them on every side; the sheet's
// margin holds the rest.
constexpr int CellsLeft = Margin - SlotCellPadX;
constexpr int CellsTop = Margin + TitleHeight - SlotCellPadY;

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
    return {(2 * CellsLeft + SheetAcross * SlotCellWidth) * scale,
            (CellsTop + SheetDown * SlotCellHeight + Margin - SlotCellPadY) * scale};
}

QPoint SheetCellOrigin(int slot, int scale)
{
    return {(CellsLeft + (slot % SheetAcross) * SlotCellWidth) * scale,
            (CellsTop + (slot / SheetAcross) * SlotCellHeight) * scale};
}

QPoint SheetDotCentre(int slot, int row, int column, int scale)
{
    return SheetCellOrigin(slot, scale) + SlotCellDotCentre(row, column, scale);
}

QImage RenderSheet(const TBuf& image, const std::string& title, int scale)
{
    QImage sheet(SheetSize(scale), QImage::Format_RGB32);
    if (sheet.isNull())
        return sheet;
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    for (int slot = 0; slot < SlotCount; ++slot) {
        const SlotCellText text{QString::fromStdString(SlotHeading(slot)), QString::fromStdString(CodeLabel(slot))};
        painter.drawImage(SheetCellOrigin(slot, scale),
                          RenderSlotCell(SlotPicture(image, SlotAddr(slot)), text, scale));
    }
    // Above the cells, whose padding is the gap under it.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(TitlePixels * scale);
    painter.setFont(font);
    const QRect titleBox(Margin * scale, (CellsTop - TitleHeight) * scale, sheet.width() - 2 * Margin * scale,
                         TitleHeight * scale);
    painter.drawText(
        titleBox, Qt::AlignLeft | Qt::AlignTop,
        painter.fontMetrics().elidedText(QString::fromStdString(title), Qt::ElideMiddle, titleBox.width()));
    return sheet;
}

QSize PrintedSize(const Transmission& sent, int scale)
{
    // Only the number of glyphs on each line matters for the size.
    PrintedLines lines;
    for (const auto& line : sent.lines)
        lines.emplace_back(line.size(), GlyphGrid{});
    return PrintedPageSize(lines, scale);
}

QImage RenderPrinted(const Transmission& sent, const TBuf& letters, const TBuf& figures, int scale)
{
    const PrintedLines lines = PrintedPictures(sent, letters, figures);
    QImage page(PrintedPageSize(lines, scale), QImage::Format_RGB32);
    if (page.isNull())
        return page;
    QPainter painter(&page);
    PrintedPagePainter(scale).paint(painter, lines, page.rect());
    return page;
}

void SavePng(const QImage& image, const std::string& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        throw FileError(path,
                        Concat("the PNG encoder refused the picture of ", std::to_string(image.width()), " x ",
                               std::to_string(image.height()), " pixels"));
    SaveFileBytes(
        path, std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())));
}

namespace {

std::string SizeText(QSize size) { return Concat(std::to_string(size.width()), " x ", std::to_string(size.height())); }

// Draws with Qt's GUI part, which only drawing starts: check and the others
// never do, which keeps them quick over thousands of files. A picture over
// the limit is refused before anything is drawn. Saves the PNG with the
// file's name on any failure and gives the line that reports it.
template <class Draw>
std::string DrawPng(const PngOptions& png, QSize size, Draw draw)
{
    if (static_cast<long long>(size.width()) * size.height() > MaxPicturePixels)
        throw ToolError(Concat("the picture would be ", SizeText(size), " pixels, over the limit of ",
                               std::to_string(MaxPicturePixels / 1'000'000), " million pixels"));
    GuiSession gui;
    const QImage image = draw();
    if (image.isNull())
        throw ToolError(Concat("not enough memory for a picture of ", SizeText(size), " pixels"));
    WithFileName(png.file, [&] { SavePng(image, png.file); });
    return Concat(SafeText(png.file), ": ", SizeText(image.size()), " pixels\n");
}

} // namespace

int RunRender(const std::string& image, const PngOptions& png, std::ostream& out)
{
    const TBuf bytes = LoadImageNamed(image);
    out << DrawPng(png, SheetSize(png.scale), [&] { return RenderSheet(bytes, image, png.scale); });
    return ExitOk;
}

int RunPreview(const PreviewOptions& options, const PngOptions& png, std::ostream& out)
{
    const Preview prepared = PreparePreview(options);
    std::string saved;
    if (!png.file.empty()) {
        // Drawn first, so that a picture that cannot be made prints nothing.
        saved = DrawPng(png, PrintedSize(prepared.sent, png.scale),
                        [&] { return RenderPrinted(prepared.sent, prepared.letters, prepared.figures, png.scale); });
    }
    WritePreview(prepared, options, png.file.empty(), out);
    if (!saved.empty())
        out << '\n' << saved;
    return ExitOk;
}

} // namespace rm4
