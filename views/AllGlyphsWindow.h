// The all-glyphs window: the 28 slots of the image as it was last written
// or loaded, in slot order, seven across, each drawn as rm4font render
// draws it, with the problems `rm4font check` finds marked and worded. The
// slot the editor shows is highlighted; a double-click or Enter on a slot
// asks the editor to show it.
#pragma once

#include "image/FontImage.h"
#include "views/ViewWindow.h"

#include <QImage>

#include <array>
#include <functional>
#include <optional>

class QScrollArea;

namespace rm4 {

// One slot's cell: its picture on a border that is highlighted when the
// editor shows the slot. Focusable; Enter or a double-click activates it.
class SlotCellView : public QWidget {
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int slot_;
    int border_ = 0;
    bool highlighted_ = false;
    QImage picture_;
    std::function<void(int slot)> activated_;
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

signals:
    // The user asked to see the slot at addr in the editor.
    void slotActivated(int addr);

protected:
    void layOutContents() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawCell(int slot);
    // The cells at the scale that fits the window, drawn again when it
    // changed.
    void fitCells();
    // The scale at which seven cells across and four down fit the window:
    // at most the design size, and never so small that the labels cannot
    // be read (the window scrolls then).
    double fittingScale() const;

    QScrollArea* area_ = nullptr;
    std::array<SlotCellView*, SlotCount> cells_{};
    std::optional<TBuf> image_;
    double scale_ = 0; // the picture scale the cells are drawn at
};

} // namespace rm4
