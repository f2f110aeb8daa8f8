#include "views/PrintPreviewWindow.h"

#include "tool/ToolErrors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextCursor>
#include <QTransform>
#include <QVBoxLayout>
#include <QtMath>

namespace rm4 {

namespace {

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

    auto* top = new QHBoxLayout;
    top->addWidget(text_, 1);
    top->addWidget(variantCaption_);
    top->addWidget(variant_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(error_);
    column->addWidget(codes_);
    column->addWidget(note_);
    column->addWidget(area_, 1);

    connect(text_, &QLineEdit::textChanged, this, [this] { print(); });
    connect(variant_, &QComboBox::currentIndexChanged, this, [this] { print(); });
    scaleToScreen();
    print();
}

void PrintPreviewWindow::layOutContents()
{
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(px(FontHeight));
    for (QWidget* widget : std::initializer_list<QWidget*>{text_, variant_, variantCaption_, error_, note_, codes_})
        widget->setFont(mono);
    codes_->setFixedHeight(px(CodesHeight));
    print();
}

// Half the size of the glyphs in the all-glyphs window, so that a good part
// of a printed line fits the window.
double PrintPreviewWindow::pageScale() const { return pictureScale() / 2; }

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
        note_->setVisible(PrintsFigures(sent));
        page_->setPage(PrintedPictures(sent, image_, image_), pageScale());
    } catch (const FormatError& error) {
        // Nothing of the text is shown as printed while part of it cannot be sent.
        error_->setText(QString::fromStdString(error.what()));
        showCodes({});
        note_->hide();
        page_->setPage({}, pageScale());
    }
}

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
