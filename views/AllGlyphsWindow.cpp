#include "views/AllGlyphsWindow.h"

#include "image/CodeLabels.h"
#include "image/GlyphGrid.h"
#include "tool/Check.h"
#include "tool/SlotLabels.h"
#include "ui/DesignUnits.h"
#include "ui/GlyphPainter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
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
// Room for the comparison's bar and the seven cells across and four down.
constexpr QSize DesignSize{1860, 1800};
// The smallest the cells are drawn, in pixels per unit: labels of 7 pixels.
constexpr double SmallestScale = 0.75;

// A slot's cell to a screen reader: an item of the list of slots, selected
// while the editor shows its slot, that the press action shows there.
class SlotCellAccessible : public QAccessibleWidget {
public:
    explicit SlotCellAccessible(SlotCellView* cell)
        : QAccessibleWidget(cell, QAccessible::ListItem)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = cell()->highlighted();
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            cell()->activate();
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == pressAction())
            return {QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    SlotCellView* cell() const { return static_cast<SlotCellView*>(widget()); }
};

QAccessibleInterface* SlotAccessibleFactory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("rm4::SlotCellView"))
        return new SlotCellAccessible(static_cast<SlotCellView*>(object));
    // The sheet that holds the cells: the list they are items of.
    if (className == QLatin1String("QWidget") && object->objectName() == QLatin1String("AllGlyphsSheet"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::List);
    return nullptr;
}

// The names compared files go by: the name part of each path, or the whole
// path where two of them share a name part.
std::vector<std::string> DistinctNames(const std::vector<ComparedRead>& reads)
{
    std::vector<std::string> names;
    for (const ComparedRead& read : reads) {
        const QString name = QFileInfo(read.path).fileName();
        const bool shared
            = std::count_if(reads.begin(), reads.end(),
                            [&](const ComparedRead& other) { return QFileInfo(other.path).fileName() == name; })
            > 1;
        names.push_back((shared ? read.path : name).toStdString());
    }
    return names;
}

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
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SlotCellView::activate()
{
    if (activated_)
        activated_(slot_);
}

void SlotCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(highlighted_ ? QPalette::Highlight : QPalette::Window));
    // In the screen's device pixels, one to one.
    painter.drawImage(QPointF(pictureOrigin()), picture_);
    if (hasFocus())
        paintFocusRing(painter);
}

// Along the outer half of the border, black dashes on white: seen on the
// window's colour, on the highlight and in a dark theme alike, with the
// highlight still in sight inside it.
void SlotCellView::paintFocusRing(QPainter& painter) const
{
    const int width = std::max(2, border_ / 2);
    const QRectF ring = QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(ring);
    QPen dashes(Qt::black, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setDashPattern({2, 2});
    painter.setPen(dashes);
    painter.drawRect(ring);
}

void SlotCellView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (activated_) {
            activate();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (moved_ && event->modifiers() == Qt::NoModifier) {
            moved_(slot_, event->key());
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void SlotCellView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && activated_) {
        activate();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

AllGlyphsWindow::AllGlyphsWindow(QWidget* parent)
    : ViewWindow(parent, QStringLiteral("AllGlyphs"), tr("All glyphs"), DesignSize)
{
    QAccessible::installFactory(SlotAccessibleFactory);
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("AllGlyphsArea"));
    auto* sheet = new QWidget(area_);
    sheet->setObjectName(QStringLiteral("AllGlyphsSheet"));
    sheet->setAccessibleName(tr("Slots"));
    auto* grid = new QGridLayout(sheet);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int slot = 0; slot < SlotCount; ++slot) {
        auto* cell = new SlotCellView(slot, sheet);
        cell->setActivated([this](int activated) { emit slotActivated(SlotAddr(activated)); });
        cell->setMoved([this](int from, int key) { moveFocus(from, key); });
        cells_[static_cast<std::size_t>(slot)] = cell;
        grid->addWidget(cell, slot / Across, slot % Across);
    }
    area_->setWidget(sheet);
    area_->setWidgetResizable(true);
    area_->setAlignment(Qt::AlignCenter);
    // Below the comparison's bar, the scroll area takes the rest of the
    // window, whatever size the user gives it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createCompareBar());
    column->addWidget(area_, 1);
    scaleToScreen();
}

QWidget* AllGlyphsWindow::createCompareBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("CompareBar"));
    compare_ = new QPushButton(tr("&Compare with…"), bar);
    compare_->setObjectName(QStringLiteral("CompareWith"));
    compare_->setToolTip(tr("Mark every dot where other reads of the chip differ from this image"));
    clearCompare_ = new QPushButton(tr("C&lear comparison"), bar);
    clearCompare_->setObjectName(QStringLiteral("ClearComparison"));
    compared_ = new QLabel(bar);
    compared_->setObjectName(QStringLiteral("ComparedFiles"));
    compared_->setTextFormat(Qt::PlainText);
    compared_->setWordWrap(true);
    auto* row = new QHBoxLayout(bar);
    row->addWidget(compare_);
    row->addWidget(clearCompare_);
    row->addWidget(compared_, 1);
    row->addStretch(); // the buttons keep their size while no file is named
    connect(compare_, &QPushButton::clicked, this, &AllGlyphsWindow::compareRequested);
    connect(clearCompare_, &QPushButton::clicked, this, &AllGlyphsWindow::clearComparison);
    showComparison();
    return bar;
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

void AllGlyphsWindow::showEvent(QShowEvent* event)
{
    ViewWindow::showEvent(event);
    // The focus starts on the slot the editor shows.
    for (SlotCellView* cell : cells_) {
        if (cell->highlighted()) {
            cell->setFocus(Qt::OtherFocusReason);
            area_->ensureWidgetVisible(cell, 0, 0);
        }
    }
}

void AllGlyphsWindow::moveFocus(int slot, int key)
{
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    int target = slot;
    switch (key) {
    case Qt::Key_Left: target = mirrored ? slot + 1 : slot - 1; break;
    case Qt::Key_Right: target = mirrored ? slot - 1 : slot + 1; break;
    case Qt::Key_Up: target = slot - Across; break;
    case Qt::Key_Down: target = slot + Across; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = SlotCount - 1; break;
    default: return;
    }
    if (target < 0 || target >= SlotCount)
        return; // at the edge
    cell(target)->setFocus(Qt::OtherFocusReason);
    area_->ensureWidgetVisible(cell(target), 0, 0);
}

std::vector<DotDoubt> AllGlyphsWindow::doubts(int slot) const
{
    if (!image_ || reads_.empty())
        return {};
    std::vector<TBuf> images;
    images.reserve(reads_.size());
    for (const ComparedRead& read : reads_)
        images.push_back(read.image);
    return SlotDoubts(*image_, images, slot);
}

void AllGlyphsWindow::drawCell(int slot)
{
    // The problems as rm4font check words them, one to a line, then the
    // dots the compared files give otherwise.
    QString problems;
    for (const Problem& problem : CheckSlot(*image_, slot))
        problems += (problems.isEmpty() ? QString() : QStringLiteral("\n"))
            + QString::fromStdString(DescribeProblem(problem));
    QString words = problems.isEmpty() ? QString::fromStdString(SlotTitle(slot) + ": ok") : problems;
    std::vector<DotPos> doubted;
    for (const DotDoubt& doubt : doubts(slot)) {
        words += QStringLiteral("\n") + QString::fromStdString(DescribeDoubt(doubt, names_));
        doubted.push_back(doubt.dot);
    }
    SlotCellView* view = cell(slot);
    view->setToolTip(words);
    view->setAccessibleDescription(words);
    const SlotCellText text{QString::fromStdString(SlotHeading(slot)), QString::fromStdString(CodeLabel(slot))};
    QImage picture = RenderSlotCell(SlotPicture(*image_, SlotAddr(slot)), text, scale_);
    PaintDoubtMarks(picture, doubted, scale_);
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

void AllGlyphsWindow::compareWith(const std::vector<ComparedRead>& reads)
{
    for (const ComparedRead& read : reads) {
        const auto same = std::find_if(reads_.begin(), reads_.end(),
                                       [&](const ComparedRead& kept) { return kept.path == read.path; });
        if (same != reads_.end())
            *same = read;
        else
            reads_.push_back(read);
    }
    showComparison();
}

void AllGlyphsWindow::clearComparison()
{
    reads_.clear();
    showComparison();
}

void AllGlyphsWindow::showComparison()
{
    names_ = DistinctNames(reads_);
    QStringList names, paths;
    for (std::size_t read = 0; read < reads_.size(); ++read) {
        names << QString::fromStdString(names_[read]);
        paths << reads_[read].path;
    }
    compared_->setText(names.isEmpty() ? QString() : tr("Compared with %1").arg(names.join(QStringLiteral(", "))));
    compared_->setToolTip(paths.join(u'\n'));
    compared_->setVisible(!names.isEmpty());
    clearCompare_->setEnabled(!reads_.empty());
    if (image_) {
        for (int slot = 0; slot < SlotCount; ++slot)
            drawCell(slot);
    }
}

} // namespace rm4
