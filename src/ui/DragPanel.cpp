/*
 * Lays out titled panels of controls in vertical stacks and lets the user collapse them or drag
 * them to another place. A left press and enough movement start a Qt drag; the panel under the
 * pointer then takes the drag-move events, asks PlaceDraggedPanel where the dragged one belongs
 * and has TPanelStack::Place move it at once, so the order changes during the drag and not on the
 * drop. The dragged panel holds the drag's state, whichever panel is under the pointer. Each stack
 * ends in a stretch item, which its index arithmetic allows for.
 */
#include "ui/DragPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace karst {

namespace {

constexpr const char* kPanelMime = "application/x-karst-dragpanel";

// The panel a drag event carries: the drag's source, when it is one of ours.
TDragPanel* DraggedPanel(const QDropEvent* e) {
    if (!e->mimeData()->hasFormat(kPanelMime)) return nullptr;
    // The source is null for a drag from another application, and the cast then gives null as
    // well.
    return qobject_cast<TDragPanel*>(e->source());
}

} // namespace

// Widens `width` to the widest captioned button, found at any depth, plus the side margins of the
// outer layout: with 100 given, margins of 2 and 2 and a button asking for 110, the result is 114.
int SidePanelWidthFor(const QWidget* controls, int width) {
    if (!controls) return width;
    int margins = 0;
    if (const QLayout* l = controls->layout())
        margins = l->contentsMargins().left() + l->contentsMargins().right();
    for (const QAbstractButton* b : controls->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty()) width = std::max(width, b->sizeHint().width() + margins);
    return width;
}

// Sets the panel's small font on a control it takes: under a style sheet (the tool pages have one) a
// control does not take its panel's font by itself.
static void TakePanelFont(QWidget* w, const QFont& font) {
    w->setFont(font);
    for (QWidget* c : w->findChildren<QWidget*>())
        c->setFont(font);
}

TDragPanel::TDragPanel(const QString& name, const QString& title, QWidget* parent)
    : QFrame(parent), title_(title) {
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The side panels are narrow: their controls use a small font and take the width they are
    // given, so that no control pushes a panel wider than its container.
    QFont small = font();
    small.setPixelSize(kContentPixels);
    setFont(small);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(2, title.isEmpty() ? 2 : 12, 2, 2);
    grid_->setSpacing(1);
}

void TDragPanel::SetTitle(const QString& t) {
    title_ = t;
    // paintEvent draws caption_ while collapsed, so the copy taken at the collapse must follow the
    // title.
    if (collapsed_) caption_ = t;
    update();
}

QToolButton* TDragPanel::AddButton(const QString& name, const QString& caption, bool enabled, bool toggle,
                                   bool wide) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setEnabled(enabled);
    b->setCheckable(toggle);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setFixedHeight(20);
    TakePanelFont(b, font());
    if (wide) {
        // A row already begun by narrow buttons is left as it is and the wide one goes below it.
        if (nextCol_ != 0) ++nextRow_;
        grid_->addWidget(b, nextRow_++, 0, 1, kColumns);
        nextCol_ = 0;
    } else {
        grid_->addWidget(b, nextRow_, nextCol_);
        if (++nextCol_ == kColumns) {
            nextCol_ = 0;
            ++nextRow_;
        }
    }
    setFixedHeight(sizeHint().height());
    return b;
}

void TDragPanel::AddWidget(QWidget* w) {
    w->setParent(this);
    w->setMinimumWidth(1);
    TakePanelFont(w, font());
    if (nextCol_ != 0) ++nextRow_;
    grid_->addWidget(w, nextRow_++, 0, 1, kColumns);
    nextCol_ = 0;
    setFixedHeight(sizeHint().height());
}

TPanelStack* TDragPanel::Stack() const {
    return qobject_cast<TPanelStack*>(parentWidget());
}

void TDragPanel::SetCollapsed(bool collapsed) {
    // Without this check a second collapse would store the collapsed height as the one to restore.
    if (collapsed == collapsed_) return;
    if (collapsed) {
        expandedHeight_ = height();
        for (QObject* c : children())
            if (auto* w = qobject_cast<QWidget*>(c)) w->hide();
        setFixedHeight(kCollapsedHeight);
        caption_ = title_;
    } else {
        caption_.clear();
        setFixedHeight(expandedHeight_);
        for (QObject* c : children())
            if (auto* w = qobject_cast<QWidget*>(c)) w->show();
    }
    collapsed_ = collapsed;
    update();
}

void TDragPanel::mouseDoubleClickEvent(QMouseEvent* e) {
    // The first press of the double-click set this; left set, a movement with the button still
    // down could start a drag.
    pressed_ = false;
    SetCollapsed(!collapsed_);
    e->accept();
}

void TDragPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPos_ = e->position().toPoint();
    }
    QFrame::mousePressEvent(e);
}

void TDragPanel::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_ || !(e->buttons() & Qt::LeftButton)) return;
    if ((e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before exec, which runs until the drag ends, so that later moves do not start a
    // second drag from the same press.
    pressed_ = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kPanelMime, objectName().toUtf8());
    drag->setMimeData(mime);
    dragState_ = {};
    drag->exec(Qt::MoveAction);
    // The order made during the drag is the result; the release only ends the drag.
    dragState_.lastTarget = nullptr;
}

void TDragPanel::dragEnterEvent(QDragEnterEvent* e) {
    if (DraggedPanel(e))
        e->acceptProposedAction();
    else
        QFrame::dragEnterEvent(e);
}

void TDragPanel::dragMoveEvent(QDragMoveEvent* e) {
    TDragPanel* dragged = DraggedPanel(e);
    if (!dragged) {
        QFrame::dragMoveEvent(e);
        return;
    }
    e->acceptProposedAction();
    switch (PlaceDraggedPanel(dragged->dragState_, dragged, this, e->position().toPoint().y(), height())) {
    case PanelPlacement::Above:
        TPanelStack::Place(dragged, this, true);
        break;
    case PanelPlacement::Below:
        TPanelStack::Place(dragged, this, false);
        break;
    case PanelPlacement::None:
        break;
    }
}

void TDragPanel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    const QString text = collapsed_ ? caption_ : title_;
    if (text.isEmpty()) return;
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRect(2, 0, width() - 4, 12), Qt::AlignLeft | Qt::AlignVCenter, text);
}

TPanelStack::TPanelStack(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addStretch(1);
}

void TPanelStack::Append(TDragPanel* p) {
    p->setParent(this);
    // The last layout item is the stretch, so the panel goes in before it: with two panels the
    // count is 3 and the index 2.
    layout_->insertWidget(layout_->count() - 1, p);
    p->show();
}

int TPanelStack::IndexOf(TDragPanel* p) const {
    return layout_->indexOf(p);
}
int TPanelStack::Count() const {
    return layout_->count() - 1;
}
TDragPanel* TPanelStack::PanelAt(int i) const {
    // An index equal to Count() meets the stretch, which has no widget, and gives null like one
    // past the end.
    QLayoutItem* item = layout_->itemAt(i);
    return item ? qobject_cast<TDragPanel*>(item->widget()) : nullptr;
}

void TPanelStack::Place(TDragPanel* p, TDragPanel* target, bool above) {
    TPanelStack* dest = target->Stack();
    if (!dest || p == target) return;
    if (TPanelStack* from = p->Stack()) from->layout_->removeWidget(p);
    p->setParent(dest);
    // Looked up only after the dragged panel has left its layout, as that can shift the indexes.
    // Placing A below C in A, B, C: C is now at 1 and A goes in at 2, before the stretch; the old
    // index would give 3, behind it.
    int at = dest->layout_->indexOf(target);
    if (!above) ++at;
    dest->layout_->insertWidget(at, p);
    // Changing a widget's parent hides it, so a panel moved to another stack has to be shown
    // again.
    p->show();
}

} // namespace karst
