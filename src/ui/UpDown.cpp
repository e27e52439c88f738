/*
 * Turns arrow clicks, buddy key presses and right-button releases into two signals, Clicked and
 * RightReleased. One event filter serves both buttons and the buddy edit. The stored range and
 * position do not limit the steps: Clicked is emitted even at an end of the range, so the receiver
 * decides the outcome.
 */
#include "ui/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace karst {

TUpDown::TUpDown(const QString& name, QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    setObjectName(name);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (auto [b, arrow, step] : {std::tuple{up_, Qt::UpArrow, 1}, std::tuple{down_, Qt::DownArrow, -1}}) {
        b->setArrowType(arrow);
        b->setFixedSize(16, 10);
        b->installEventFilter(this);
        col->addWidget(b);
        // The step is copied into s because a structured binding cannot be captured directly
        // before C++20.
        connect(b, &QToolButton::clicked, this, [this, s = step] { emit Clicked(s); });
    }
}

void TUpDown::SetState(int minimum, int maximum, int position) {
    min_ = minimum;
    max_ = maximum;
    position_ = position;
}

void TUpDown::SetBuddy(QLineEdit* edit) {
    // The old edit must lose the filter first; buddy_ is a QPointer, so it reads null if that edit
    // was already destroyed.
    if (buddy_) buddy_->removeEventFilter(this);
    buddy_ = edit;
    if (buddy_) buddy_->installEventFilter(this);
}

bool TUpDown::eventFilter(QObject* o, QEvent* e) {
    if (buddy_ && o == buddy_ && e->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            emit Clicked(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    if ((o == up_ || o == down_) && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        emit RightReleased();
        // Consuming the release keeps it from reaching mouseReleaseEvent as well, which would emit
        // RightReleased twice.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TUpDown::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) emit RightReleased();
    QWidget::mouseReleaseEvent(e);
}

} // namespace karst
