#pragma once
// TElidedLabel: a label for a text that may be wider than the label (a 16-character frame name in
// the 100-pixel side panel). It keeps the whole text, shows as much of its beginning as fits with
// an ellipsis at the end, and offers the whole text as its tooltip.
#include <QLabel>

namespace karst {

class TElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    // The whole text, also the tooltip.
    void SetFullText(const QString& text);
    // What the label shows of its text at its current width.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace karst
