#include "draw/Drawing.h"

#include "ui/GlyphPainter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QtGlobal>

#include <new>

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

// Draws a picture of the given size unless it is over the limit, and
// encodes it.
template <class Draw>
DrawnPng DrawPng(QSize size, Draw draw) noexcept
{
    DrawnPng drawn;
    drawn.width = size.width();
    drawn.height = size.height();
    if (static_cast<long long>(size.width()) * size.height() > MaxPicturePixels) {
        drawn.outcome = DrawnPng::Outcome::TooLarge;
        return drawn;
    }
    try {
        GuiSession gui;
        const QImage image = draw();
        if (image.isNull()) {
            drawn.outcome = DrawnPng::Outcome::NoMemory;
            return drawn;
        }
        std::optional<std::string> png = EncodePng(image);
        if (!png) {
            drawn.outcome = DrawnPng::Outcome::EncoderRefused;
            return drawn;
        }
        drawn.png = std::move(*png);
    } catch (const std::bad_alloc&) {
        drawn.outcome = DrawnPng::Outcome::NoMemory;
    }
    return drawn;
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

QImage RenderSheet(const SheetRequest& request)
{
    const int scale = request.scale;
    QImage sheet(SheetSize(scale), QImage::Format_RGB32);
    if (sheet.isNull())
        return sheet;
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    for (int slot = 0; slot < SlotCount; ++slot) {
        const SheetCell& cell = request.cells[static_cast<std::size_t>(slot)];
        const SlotCellText text{QString::fromStdString(cell.heading), QString::fromStdString(cell.code)};
        painter.drawImage(SheetCellOrigin(slot, scale), RenderSlotCell(cell.picture, text, scale));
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
        painter.fontMetrics().elidedText(QString::fromStdString(request.title), Qt::ElideMiddle, titleBox.width()));
    return sheet;
}

QSize PageSize(const PageRequest& request) { return PrintedPageSize(request.lines, request.scale); }

QImage RenderPage(const PageRequest& request)
{
    QImage page(PageSize(request), QImage::Format_RGB32);
    if (page.isNull())
        return page;
    QPainter painter(&page);
    PrintedPagePainter(request.scale).paint(painter, request.lines, page.rect());
    return page;
}

std::optional<std::string> EncodePng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return std::string(png.constData(), static_cast<std::size_t>(png.size()));
}

DrawnPng DrawSheetPng(const SheetRequest& request) noexcept
{
    return DrawPng(SheetSize(request.scale), [&] { return RenderSheet(request); });
}

DrawnPng DrawPagePng(const PageRequest& request) noexcept
{
    return DrawPng(PageSize(request), [&] { return RenderPage(request); });
}

} // namespace rm4
