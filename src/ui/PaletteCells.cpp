/*
 * Draws palette entries as a grid and turns mouse presses back into entry numbers. The scroll bar
 * counts whole rows, so painting and hit testing both start at TopIndex and share CellWidth; if
 * one changes without the other, clicks report the wrong colour. The setters store state and ask
 * the viewport to repaint.
 */
#include "ui/PaletteCells.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace karst {

namespace {

constexpr int kCells = 256;

// Rounds up so that a part-filled last row counts: 5 columns give 260 / 5 = 52 rows, and 17 give
// 272 / 17 = 16.
int RowsOf(int columns) {
    return (kCells + columns - 1) / columns;
}

} // namespace

TPaletteCells::TPaletteCells(int columns, int itemHeight, Style style, QWidget* parent)
    : QAbstractScrollArea(parent), columns_(columns < 1 ? 1 : columns),
      itemHeight_(itemHeight < 1 ? 1 : itemHeight), style_(style) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    verticalScrollBar()->setSingleStep(1);
}

void TPaletteCells::SetPalette(const PaletteBytes& palette) {
    if (palette == palette_) return;
    palette_ = palette;
    viewport()->update();
}

void TPaletteCells::SetSelected(int index) {
    // An index outside 0 to 255 becomes -1 before the comparison, so repeated bad values cause no
    // repaint.
    index = (index >= 0 && index < kCells) ? index : -1;
    if (index == selected_) return;
    selected_ = index;
    viewport()->update();
}

int TPaletteCells::CellWidth() const {
    return std::max(1, viewport()->width() / columns_);
}

int TPaletteCells::TopIndex() const {
    return verticalScrollBar()->value() * columns_;
}

// With 5 columns 60 pixels wide, rows of 16 and the bar at 3, point (130, 35) is column 2 of the
// third visible row: 15 + 2 * 5 + 2 = 27. Pixels left over by the width division lie past the last
// column and give -1.
int TPaletteCells::IndexAt(const QPoint& p) const {
    if (p.x() < 0 || p.y() < 0) return -1;
    const int column = p.x() / CellWidth();
    if (column >= columns_) return -1;
    const int index = TopIndex() + (p.y() / itemHeight_) * columns_ + column;
    return index < kCells ? index : -1;
}

void TPaletteCells::UpdateScrollRange() {
    const int visibleRows = std::max(1, viewport()->height() / itemHeight_);
    // The maximum is the top row that still fills the view: 52 rows with 9 visible scroll from 0
    // to 43.
    verticalScrollBar()->setRange(0, std::max(0, RowsOf(columns_) - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
}

void TPaletteCells::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollRange();
}

QSize TPaletteCells::sizeHint() const {
    return {columns_ * (style_ == Style::Painter ? 11 : 60) + 2 * frameWidth(),
            RowsOf(columns_) * itemHeight_ + 2 * frameWidth()};
}

void TPaletteCells::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int cw = CellWidth();
    const int first = TopIndex();
    // One row more than fits, so a row cut off at the bottom is still drawn.
    const int rows = viewport()->height() / itemHeight_ + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns_; ++c) {
            const int index = first + r * columns_ + c;
            if (index >= kCells) break;
            const std::size_t at = static_cast<std::size_t>(index) * 3;
            const QColor colour(palette_[at], palette_[at + 1], palette_[at + 2]);
            const QRect cell(c * cw, r * itemHeight_, cw, itemHeight_);
            if (style_ == Style::Painter) {
                p.fillRect(cell, colour);
                p.setPen(Qt::black);
                p.drawLine(cell.topLeft(), cell.topRight());
                p.drawLine(cell.topLeft(), cell.bottomLeft());
            } else {
                const bool selected = index == selected_;
                p.fillRect(cell, palette().color(selected ? QPalette::Highlight : QPalette::Base));
                p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
                p.fillRect(cell.adjusted(2, 2, -2, -2), colour);
                // drawRect reaches one pixel beyond the rectangle's width and height, so the extra
                // inset keeps the outline on the edge of the fill.
                p.drawRect(cell.adjusted(2, 2, -3, -3));
                p.drawText(cell.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(index));
            }
            if (style_ == Style::Painter && index == selected_) {
                p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
                p.drawRect(cell.adjusted(1, 1, -1, -1));
            }
        }
}

void TPaletteCells::mousePressEvent(QMouseEvent* e) {
    const int index = IndexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton) {
        if (OnClick) OnClick(index);
    } else if (e->button() == Qt::RightButton) {
        if (OnRightPress) OnRightPress(index);
    }
}

} // namespace karst
