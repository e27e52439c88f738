#include "ui/ElidedLabel.h"

#include <QPainter>

#include <algorithm>

namespace karst {

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
    // Its width comes from the panel; a long text must not widen the panel.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::SetFullText(const QString& text) {
    setText(text);
    setToolTip(text);
}

QString TElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TElidedLabel::MakeReadout(int preferred, const QString& least) {
    preferred_ = std::max(1, preferred);
    least_ = least;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    updateGeometry();
}

QSize TElidedLabel::sizeHint() const {
    const QSize s = QLabel::sizeHint();
    if (!preferred_) return s;
    return {std::max({s.width(), preferred_, minimumSizeHint().width()}), s.height()};
}

QSize TElidedLabel::minimumSizeHint() const {
    if (!preferred_) return QLabel::minimumSizeHint();
    // The same whatever the text, so a strip keeps its layout while its read-outs change.
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(least_) + m.left() + m.right(),
            QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), static_cast<int>(alignment()), ShownText());
}

} // namespace karst
