#include "views/AllGlyphsWindow.h"

#include "image/CodeLabels.h"
#include "image/GlyphGrid.h"
#include "tool/Check.h"
#include "tool/SlotLabels.h"
#include "ui/DesignUnits.h"
#include "ui/GlyphPainter.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace rm4 {

namespace {

constexpr int Across = 7;
constexpr int Down = (SlotCount + Across - 1) / Across;
// A unit of the cells' pictures is two design units: at 96 dots per inch a
// dot is 11 pixels wide, as in rm4font's sheets at scale 1.
constexpr double DesignUnitsPerCellUnit = 2;
constexpr int BorderUnits = 4; // the highlight around a cell, in the pictures' units
// Room for the seven cells across and four down.
constexpr QSize DesignSize{1860, 1720};
// The smallest the cells are drawn, in pixels per unit: labels of 7 pixels.
constexpr double SmallestScale = 0.75;

} // namespace

SlotCellView::SlotCellView(int slot, QWidget* parent)
    : QWidget(parent)
    , slot_(slot)
{
    setObjectName(QStringLiteral("Slot%1").arg(slot));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromStdString(SlotHeading(slot) + "  " + CodeLabel(slot)));
}

void SlotCellView::setPicture(const QImage& picture, int border)
{
    picture_ = picture;
    border_ = border;
    const QSizeF shown = picture.deviceIndependentSize();
    setFixedSize(QSize(qCeil(shown.width()), qCeil(shown.height())) + QSize(2 * border, 2 * border));
    update();
}

void SlotCellView::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    update();
}

void SlotCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(highlighted_ ? QPalette::Highlight : QPalette::Window));
    // In the screen's device pixels, one to one.
    painter.drawImage(QPointF(pictureOrigin()), picture_);
    if (hasFocus()) {
        // The keyboard focus: a dotted line inside the border.
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void SlotCellView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && activated_) {
        activated_(slot_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SlotCellView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && activated_) {
        activated_(slot_);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

AllGlyphsWindow::AllGlyphsWindow(QWidget* parent)
    : ViewWindow(parent, QStringLiteral("AllGlyphs"), tr("All glyphs"), DesignSize)
{
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("AllGlyphsArea"));
    auto* sheet = new QWidget(area_);
    auto* grid = new QGridLayout(sheet);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int slot = 0; slot < SlotCount; ++slot) {
        auto* cell = new SlotCellView(slot, sheet);
        cell->setActivated([this](int activated) { emit slotActivated(SlotAddr(activated)); });
        cells_[static_cast<std::size_t>(slot)] = cell;
        grid->addWidget(cell, slot / Across, slot % Across);
    }
    area_->setWidget(sheet);
    area_->setWidgetResizable(true);
    area_->setAlignment(Qt::AlignCenter);
    // The scroll area takes the whole window, whatever size the user gives it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area_);
    scaleToScreen();
}

void AllGlyphsWindow::layOutContents() { fitCells(); }

void AllGlyphsWindow::resizeEvent(QResizeEvent* event)
{
    ViewWindow::resizeEvent(event);
    fitCells();
}

void AllGlyphsWindow::fitCells()
{
    const double scale = fittingScale();
    if (scale == scale_)
        return;
    scale_ = scale;
    if (image_) {
        for (int slot = 0; slot < SlotCount; ++slot)
            drawCell(slot);
    }
}

double AllGlyphsWindow::fittingScale() const
{
    const double ratio = devicePixelRatioF();
    const double design = DesignUnitsPerCellUnit * DesignDeviceScale(*this);
    // Two pixels per cell for rounding to whole pixels.
    const QSize room = area_->maximumViewportSize() - 2 * QSize(Across, Down);
    const double fit = std::min(room.width() * ratio / (Across * (SlotCellWidth + 2 * BorderUnits)),
                                room.height() * ratio / (Down * (SlotCellHeight + 2 * BorderUnits)));
    return std::max(std::min(design, fit), std::min(design, SmallestScale * ratio));
}

void AllGlyphsWindow::drawCell(int slot)
{
    // The problems as rm4font check words them, one to a line.
    QString problems;
    for (const Problem& problem : CheckSlot(*image_, slot))
        problems += (problems.isEmpty() ? QString() : QStringLiteral("\n"))
            + QString::fromStdString(DescribeProblem(problem));
    const QString words = problems.isEmpty() ? QString::fromStdString(SlotTitle(slot) + ": ok") : problems;
    SlotCellView* view = cell(slot);
    view->setToolTip(words);
    view->setAccessibleDescription(words);
    const SlotCellText text{QString::fromStdString(SlotHeading(slot)), QString::fromStdString(CodeLabel(slot))};
    QImage picture = RenderSlotCell(SlotPicture(*image_, SlotAddr(slot)), text, scale_);
    picture.setDevicePixelRatio(devicePixelRatioF());
    view->setPicture(picture, std::max(1, static_cast<int>(std::lround(BorderUnits * scale_ / devicePixelRatioF()))));
}

void AllGlyphsWindow::showImage(const TBuf& image, int shownAddr)
{
    const std::optional<TBuf> before = std::exchange(image_, image);
    for (int slot = 0; slot < SlotCount; ++slot) {
        const auto first = image.begin() + SlotAddr(slot);
        if (!before || !std::equal(first, first + SlotSize, before->begin() + SlotAddr(slot)))
            drawCell(slot);
        cell(slot)->setHighlighted(SlotAddr(slot) == shownAddr);
    }
}

} // namespace rm4
