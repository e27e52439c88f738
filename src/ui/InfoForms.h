#pragma once
// The three information windows: the model properties (filled each time it is shown), the memo
// window (free text kept for the whole run) and the modal About box.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QPlainTextEdit;
class QLabel;

namespace karst {

// The properties and memo windows are 435 x 300 pixels with their frame.
class TModelPropForm : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 435;
    static constexpr int kHeight = 300;
    // lines: the text to show, asked for each time the window becomes visible.
    explicit TModelPropForm(std::function<std::vector<std::string>()> lines, QWidget* parent = nullptr);
    QPlainTextEdit* ModelMemo = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    std::function<std::vector<std::string>()> lines_;
};

class TMemoForm : public QWidget {
    Q_OBJECT
  public:
    explicit TMemoForm(QWidget* parent = nullptr);
    QPlainTextEdit* Memo = nullptr;
};

class TAboutForm : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 332;
    static constexpr int kHeight = 200;
    explicit TAboutForm(QWidget* parent = nullptr);
    QLabel* AboutImage = nullptr;
    QLabel* Label1 = nullptr;
    // Ends the modal box with the result OK.
    void AboutImageClick();

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// The about picture, a cave of layered rock under a dark sky, 332 x 200 logical pixels: drawn at
// twice the size for a device pixel ratio above one.
QPixmap AboutPicture(qreal devicePixelRatio);

} // namespace karst
