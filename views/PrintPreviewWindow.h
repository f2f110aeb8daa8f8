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

// A printed page, drawn as rm4font preview -o draws it; only the part
// that is exposed is painted.
class PrintedPageView : public QWidget {
public:
    explicit PrintedPageView(QWidget* parent);

    void setPage(PrintedLines lines, double scale);
    const PrintedLines& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrintedLines lines_;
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
