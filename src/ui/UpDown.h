#pragma once
// TUpDown: an up-down control beside an edit (its "buddy"): two arrow buttons that ask for a step up
// or down, and a right-button release on either that the window may answer (the frame range controls
// open "Choose a Frame"). Its range and position are shown, not decided: the session keeps them and
// the window sets them with SetState. With a buddy edit set (SetBuddy), the Up and Down arrow keys in
// the edit ask for the same steps as the arrow buttons, so the number can be typed or stepped from
// the keyboard.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace karst {

class TUpDown : public QWidget {
    Q_OBJECT
  public:
    explicit TUpDown(const QString& name, QWidget* parent = nullptr);

    void SetState(int minimum, int maximum, int position);
    // The edit beside the control: its Up and Down keys emit Clicked(+1) and Clicked(-1).
    void SetBuddy(QLineEdit* edit);
    QLineEdit* Buddy() const { return buddy_; }
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    int Position() const { return position_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  signals:
    // +1 for the up arrow, -1 for the down arrow.
    void Clicked(int step);
    void RightReleased();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    QToolButton* up_;
    QToolButton* down_;
    QPointer<QLineEdit> buddy_;
    int min_ = 0;
    int max_ = 0;
    int position_ = 0;
};

} // namespace karst
