// The all-glyphs window: the 28 slots of the image as it was last written
// or loaded, in slot order, seven across, each drawn as rm4font render
// draws it, with the problems `rm4font check` finds marked and worded. The
// slot the editor shows is highlighted; a double-click or Enter on a slot
// asks the editor to show it, and the arrow keys move between the slots.
//
// The image can be compared with other reads of the chip: every dot where
// any of them differs from the image is ringed, its slot framed, and its
// words name the dot and the files.
#pragma once

#include "image/FontImage.h"
#include "tool/ReadCompare.h"
#include "views/ViewWindow.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace rm4 {

// One slot's cell: its picture on a border that is highlighted when the
// editor shows the slot. Focusable; Enter or a double-click activates it,
// the arrow keys, Home and End move the focus to another slot.
class SlotCellView : public QWidget {
    Q_OBJECT
public:
    SlotCellView(int slot, QWidget* parent);

    int slot() const { return slot_; }
    bool highlighted() const { return highlighted_; }
    // The picture as drawn, without the border, in the device pixels of
    // the screen (its device pixel ratio is the screen's).
    const QImage& picture() const { return picture_; }
    // Where the picture lies in the cell.
    QPoint pictureOrigin() const { return {border_, border_}; }

    void setPicture(const QImage& picture, int border);
    void setHighlighted(bool highlighted);
    void setActivated(std::function<void(int slot)> activated) { activated_ = std::move(activated); }
    // moved(slot, key): an arrow key, Home or End was pressed on the cell.
    void setMoved(std::function<void(int slot, int key)> moved) { moved_ = std::move(moved); }
    // Asks the editor to show the slot, as Enter does.
    void activate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintFocusRing(QPainter& painter) const;

    int slot_;
    int border_ = 0;
    bool highlighted_ = false;
    QImage picture_;
    std::function<void(int slot)> activated_;
    std::function<void(int slot, int key)> moved_;
};

// Another read of the chip to compare the image with.
struct ComparedRead {
    QString path;
    TBuf image{};
};

class AllGlyphsWindow : public ViewWindow {
    Q_OBJECT
public:
    explicit AllGlyphsWindow(QWidget* parent);

    // The image and the address of the slot the editor shows. Only the
    // cells whose bytes changed are drawn again.
    void showImage(const TBuf& image, int shownAddr);

    SlotCellView* cell(int slot) const { return cells_[static_cast<std::size_t>(slot)]; }
    // Device pixels per unit of the cells' pictures (GlyphPainter's units).
    double cellScale() const { return scale_; }

    // Adds reads to the comparison; a file already compared is replaced by
    // its new read.
    void compareWith(const std::vector<ComparedRead>& reads);
    void clearComparison();
    // The names the compared files go by in the cells' words, in the order
    // they were added.
    const std::vector<std::string>& comparedNames() const { return names_; }
    // The dots of a slot that the compared files give otherwise.
    std::vector<DotDoubt> doubts(int slot) const;

signals:
    // The user asked to see the slot at addr in the editor.
    void slotActivated(int addr);
    // The user asked to choose files to compare the image with.
    void compareRequested();

protected:
    void layOutContents() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createCompareBar();
    void showComparison();
    void drawCell(int slot);
    // The cells at the scale that fits the window, drawn again when it
    // changed.
    void fitCells();
    // The scale at which seven cells across and four down fit the window:
    // at most the design size, and never so small that the labels cannot
    // be read (the window scrolls then).
    double fittingScale() const;
    void moveFocus(int slot, int key);

    QScrollArea* area_ = nullptr;
    std::array<SlotCellView*, SlotCount> cells_{};
    std::optional<TBuf> image_;
    double scale_ = 0; // the picture scale the cells are drawn at

    QPushButton* compare_ = nullptr;
    QPushButton* clearCompare_ = nullptr;
    QLabel* compared_ = nullptr;
    std::vector<ComparedRead> reads_;
    std::vector<std::string> names_; // of reads_, by index
};

} // namespace rm4
