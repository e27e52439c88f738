#pragma once
// An owner-drawn list of the 256 palette colours laid out in columns, as the skin painter's colour
// list (17 columns, items 10 pixels high, no text) and the Replace Color Range dialog's list (5
// columns, items 16 high, each with its index) show them. Cell i is filled with palette colour i;
// the list reports clicks and right presses by index (-1 over an empty cell) and scrolls when it is
// shorter than its rows.
#include "image/Palette.h"

#include <QAbstractScrollArea>
#include <functional>

namespace karst {

class TPaletteCells : public QAbstractScrollArea {
    Q_OBJECT
  public:
    enum class Style {
        Painter, // each cell filled, a black line along its top and left edges
        Dialog,  // the cell erased, a colour rectangle inset by 2 pixels, the index at 14 pixels
    };

    TPaletteCells(int columns, int itemHeight, Style style, QWidget* parent = nullptr);

    void SetPalette(const PaletteBytes& palette);
    void SetSelected(int index); // -1: none
    int Selected() const { return selected_; }
    // The index of the cell under a point of the viewport, -1 over an empty cell or outside.
    int IndexAt(const QPoint& p) const;
    int CellWidth() const;
    int TopIndex() const;

    std::function<void(int index)> OnClick;
    std::function<void(int index)> OnRightPress;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    QSize sizeHint() const override;

  private:
    void UpdateScrollRange();

    int columns_;
    int itemHeight_;
    Style style_;
    PaletteBytes palette_{};
    int selected_ = -1;
};

} // namespace karst
