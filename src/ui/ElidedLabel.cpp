#include "ui/ElidedLabel.h"

#include <QPainter>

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

void TElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), static_cast<int>(alignment()), ShownText());
}

} // namespace karst
