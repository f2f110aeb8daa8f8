// The print preview window: a line of text, the code variant, and below
// them the text as the machine prints it with the image last written or
// loaded: the codes sent with their shifts, as rm4font preview lists them,
// and the printed page, wrapped at the printed line width. The editor
// holds one image, so the figures come from the same image as the letters,
// which a note says. A character the variant cannot send is shown as an
// error naming it and its position.
#pragma once

#include "image/FontImage.h"
#include "tool/Teleprint.h"
#include "ui/GlyphPainter.h"
#include "views/ViewWindow.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

namespace rm4 {

// A printed page, drawn as rm4font preview -o draws it, in the device
// pixels of the screen, so that it is as sharp as the text at any scale;
// only the part that is exposed is painted.
class PrintedPageView : public QWidget {
public:
    explicit PrintedPageView(QWidget* parent);

    // scale: pixels per unit of the page (GlyphPainter's units).
    void setPage(PrintedLines lines, double scale);
    const PrintedLines& lines() const { return lines_; }
    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The painter for the device pixels of the screen the page is on.
    PrintedPagePainter& devicePainter();

    PrintedLines lines_;
    double scale_ = 1;
    std::unique_ptr<PrintedPagePainter> painter_;
};

class PrintPreviewWindow : public ViewWindow {
    Q_OBJECT
public:
    explicit PrintPreviewWindow(QWidget* parent);

    // The image the text is printed with.
    void showImage(const TBuf& image);

    QLineEdit* textField() const { return text_; }
    QComboBox* variantBox() const { return variant_; }
    // The codes as listed, or empty while the text cannot be sent.
    QString codes() const;
    QString error() const;
    bool notesOneImage() const;
    PrintedPageView* page() const { return page_; }

protected:
    void layOutContents() override;

private:
    void print();
    double pageScale() const;
    void showCodes(const QString& listing);

    TBuf image_{};
    QString listing_; // what the codes box holds
    QLineEdit* text_ = nullptr;
    QComboBox* variant_ = nullptr;
    QLabel* variantCaption_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* error_ = nullptr;
    QPlainTextEdit* codes_ = nullptr;
    QScrollArea* area_ = nullptr;
    PrintedPageView* page_ = nullptr;
};

} // namespace rm4
