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

    // A read-out of a strip: it asks for `preferred` pixels (or its whole text, when wider) and gives
    // way down to `least` (an ellipsis and what comes before it) when the strip is short of room. Its
    // tooltip is left alone.
    void MakeReadout(int preferred, const QString& least = QStringLiteral("00\u2026"));

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int preferred_ = 0; // 0: a plain elided label
    QString least_;
};

} // namespace karst
