#include "views/PrintPreviewWindow.h"

#include "tool/ToolErrors.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCursor>
#include <QTransform>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace rm4 {

namespace {

// The width a combo box needs for its longest item in its present font.
int ComboBoxWidth(const QComboBox& box)
{
    int text = 0;
    for (int item = 0; item < box.count(); ++item)
        text = std::max(text, box.fontMetrics().horizontalAdvance(box.itemText(item)));
    QStyleOptionComboBox option;
    option.initFrom(&box);
    const QSize contents(text + box.iconSize().width() / 2, box.fontMetrics().height());
    return box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &box).width();
}

constexpr QSize DesignSize{1800, 1200};
constexpr int FontHeight = 27;
constexpr int CodesHeight = 300;

} // namespace

PrintedPageView::PrintedPageView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PrintedPage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PrintedPageView::setPage(PrintedLines lines, double scale)
{
    lines_ = std::move(lines);
    scale_ = scale;
    const qreal ratio = devicePixelRatioF();
    const QSize device = PrintedPageSize(lines_, scale * ratio);
    setFixedSize(qCeil(device.width() / ratio), qCeil(device.height() / ratio));
    update();
}

PrintedPagePainter& PrintedPageView::devicePainter()
{
    const double scale = scale_ * devicePixelRatioF();
    if (!painter_ || painter_->scale() != scale)
        painter_ = std::make_unique<PrintedPagePainter>(scale);
    return *painter_;
}

void PrintedPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Device pixels from here on, so that each glyph's picture is copied
    // to the screen one to one.
    const qreal ratio = devicePixelRatioF();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const QRect exposed = QTransform::fromScale(ratio, ratio).mapRect(QRectF(event->rect())).toAlignedRect();
    devicePainter().paint(painter, lines_, exposed);
}

PrintPreviewWindow::PrintPreviewWindow(QWidget* parent)
    : ViewWindow(parent, QStringLiteral("PrintPreview"), tr("Print preview"), DesignSize)
{
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("PreviewText"));
    text_->setPlaceholderText(tr("Text to print"));
    text_->setAccessibleName(tr("Text to print"));
    variantCaption_ = new QLabel(tr("&Variant:"), this);
    variant_ = new QComboBox(this);
    variant_->setObjectName(QStringLiteral("PreviewVariant"));
    variant_->addItem(tr("it (Italian)"));
    variant_->addItem(tr("us (US)"));
    variantCaption_->setBuddy(variant_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("PreviewError"));
    error_->setTextFormat(Qt::PlainText);
    error_->setStyleSheet(QStringLiteral("color: #FF0000"));
    note_ = new QLabel(
        tr("Note: the figures are printed from the same image as the letters: the editor holds one image."), this);
    note_->setObjectName(QStringLiteral("PreviewNote"));
    note_->setWordWrap(true);
    codes_ = new QPlainTextEdit(this);
    codes_->setObjectName(QStringLiteral("PreviewCodes"));
    codes_->setReadOnly(true);
    codes_->setAccessibleName(tr("Codes sent"));
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("PreviewArea"));
    page_ = new PrintedPageView(area_);
    area_->setWidget(page_);
    area_->setAccessibleName(tr("Printed text"));
    area_->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(text_, 1);
    top->addWidget(variantCaption_);
    top->addWidget(variant_);
    QLayout* figures = createZoomAndFigures(*top);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(figures);
    column->addWidget(error_);
    // The codes take what the page, as high as its lines, leaves.
    column->addWidget(codes_, 1);
    column->addWidget(note_);
    column->addWidget(area_, 2);

    connect(text_, &QLineEdit::textChanged, this, [this] { print(); });
    connect(variant_, &QComboBox::currentIndexChanged, this, [this] { print(); });
    scaleToScreen();
    print();
}

// The zoom beside the variant in the top row; the figures image, with the
// name of the one chosen, in a row of its own below.
QLayout* PrintPreviewWindow::createZoomAndFigures(QHBoxLayout& top)
{
    zoomCaption_ = new QLabel(tr("&Zoom:"), this);
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("PreviewZoom"));
    zoom_->addItem(tr("Fit"));
    zoom_->addItem(tr("50 %"));
    zoom_->addItem(tr("100 %"));
    zoom_->addItem(tr("200 %"));
    zoom_->setCurrentIndex(ZoomFit);
    zoomCaption_->setBuddy(zoom_);
    figuresButton_ = new QPushButton(tr("&Figures image…"), this);
    figuresButton_->setObjectName(QStringLiteral("PreviewFigures"));
    figuresButton_->setToolTip(tr("Print the figures case from another image, as rm4font preview --figures does"));
    figuresName_ = new QLabel(this);
    figuresName_->setObjectName(QStringLiteral("PreviewFiguresName"));
    figuresName_->setTextFormat(Qt::PlainText);
    figuresName_->hide();
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { showPage(page_->lines()); });
    connect(figuresButton_, &QPushButton::clicked, this, &PrintPreviewWindow::figuresRequested);

    top.addWidget(zoomCaption_);
    top.addWidget(zoom_);
    auto* row = new QHBoxLayout;
    row->addWidget(figuresButton_);
    row->addWidget(figuresName_);
    row->addStretch(1); // the button keeps its size
    return row;
}

void PrintPreviewWindow::layOutContents()
{
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(px(FontHeight));
    for (QWidget* widget : std::initializer_list<QWidget*>{text_, variant_, variantCaption_, zoom_, zoomCaption_,
                                                           figuresButton_, figuresName_, error_, note_, codes_})
        widget->setFont(mono);
    // Qt 6.4 keeps a combo box's size from the font it had first, which
    // clips its text once the font is the window's own.
    for (QComboBox* box : {variant_, zoom_})
        box->setMinimumWidth(ComboBoxWidth(*box));
    codes_->setMinimumHeight(px(CodesHeight));
    print();
}

bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A page fitted to the width follows the window's width.
    if (watched == area_ && event->type() == QEvent::Resize && zoom_->currentIndex() == ZoomFit)
        showPage(page_->lines());
    return ViewWindow::eventFilter(watched, event);
}

// 100 % is half the size of the glyphs in the all-glyphs window. Fitted,
// the page is as wide as the area with room kept for a vertical scroll bar,
// so that the bar coming or going cannot change the fit; never larger
// than at 100 %.
double PrintPreviewWindow::pageScale(const PrintedLines& lines) const
{
    const double full = pictureScale() / 2.0;
    switch (zoom_->currentIndex()) {
    case ZoomHalf: return full / 2;
    case ZoomFull: return full;
    case ZoomDouble: return full * 2;
    default: break;
    }
    const int room = area_->contentsRect().width() - area_->verticalScrollBar()->sizeHint().width();
    const int width = PrintedPageSize(lines, 1.0).width();
    return std::clamp(static_cast<double>(room) / width, 1.0 / 64, full);
}

void PrintPreviewWindow::showPage(PrintedLines lines)
{
    const double scale = pageScale(lines);
    page_->setPage(std::move(lines), scale);
    area_->setHorizontalScrollBarPolicy(zoom_->currentIndex() == ZoomFit ? Qt::ScrollBarAlwaysOff
                                                                         : Qt::ScrollBarAsNeeded);
    // No empty area below the last line: the area is as high as the page,
    // and the scroll bar under it when the page is wider.
    const int frame = 2 * area_->frameWidth();
    const bool across = page_->width() + frame > area_->width();
    area_->setMaximumHeight(page_->height() + frame + (across ? area_->horizontalScrollBar()->sizeHint().height() : 0));
}

void PrintPreviewWindow::showImage(const TBuf& image)
{
    image_ = image;
    print();
}

void PrintPreviewWindow::print()
{
    const Variant variant = variant_->currentIndex() == 1 ? Variant::Us : Variant::Italian;
    try {
        const Transmission sent = EncodeText(text_->text().toStdString(), variant);
        error_->clear();
        showCodes(QString::fromStdString(CodeListing(sent)));
        note_->setVisible(!figures_ && PrintsFigures(sent));
        showPage(PrintedPictures(sent, image_, figures_.value_or(image_)));
    } catch (const FormatError& error) {
        // Nothing of the text is shown as printed while part of it cannot be sent.
        error_->setText(QString::fromStdString(error.what()));
        showCodes({});
        note_->hide();
        showPage({});
    }
}

void PrintPreviewWindow::setFiguresImage(const QString& path, const TBuf& image)
{
    figures_ = image;
    figuresPath_ = path;
    figuresName_->setText(tr("Figures printed from %1").arg(QFileInfo(path).fileName()));
    figuresName_->setToolTip(path);
    figuresName_->show();
    print();
}

QString PrintPreviewWindow::figuresName() const { return figures_ ? QFileInfo(figuresPath_).fileName() : QString(); }

// Typing at the end of the text adds codes at the end of the listing and
// taking a character back removes them: only the lines that changed are
// laid out again.
void PrintPreviewWindow::showCodes(const QString& listing)
{
    if (listing == listing_)
        return;
    QTextCursor cursor(codes_->document());
    if (listing.startsWith(listing_)) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(listing.mid(listing_.size()));
    } else if (listing_.startsWith(listing)) {
        cursor.setPosition(static_cast<int>(listing.size()));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        codes_->setPlainText(listing);
    }
    listing_ = listing;
}

QString PrintPreviewWindow::codes() const { return codes_->toPlainText(); }

QString PrintPreviewWindow::error() const { return error_->text(); }

bool PrintPreviewWindow::notesOneImage() const { return note_->isVisibleTo(this); }

} // namespace rm4
