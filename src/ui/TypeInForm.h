#pragma once
// TTypeInForm, "Numeric Typerinerer": the numeric type-in of the Move, Rotate and Scale tools. A tool
// window kept for the whole run and shown without being modal. It shows the session's type-in state
// (Mirror) and reports what the user does: an edit's new text (typed or set), a click on "Apply" or on "Use
// Centre of Selection", and its closing. The main window hands those to the session. The Up and Down
// arrow keys in an edit holding a number step it by one (a new text, reported as typed text is).
#include "editor/TransformTools.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace karst {

class TTypeInForm : public QWidget {
    Q_OBJECT
  public:
    // The six edits, in the order the signals number them.
    enum Field { X, Y, Z, OX, OY, OZ };

    explicit TTypeInForm(QWidget* parent = nullptr);

    // The window shows `state`; texts the user is typing are left alone when they already match.
    void Mirror(const TypeInForm& state);

    QGroupBox* XFormGroup = nullptr;
    QGroupBox* OriginGroup = nullptr;
    QLineEdit* XEdit = nullptr;
    QLineEdit* YEdit = nullptr;
    QLineEdit* ZEdit = nullptr;
    QLineEdit* OXEdit = nullptr;
    QLineEdit* OYEdit = nullptr;
    QLineEdit* OZEdit = nullptr;
    QPushButton* ApplyBut = nullptr;
    QCheckBox* SelectionCentreCheck = nullptr;

  signals:
    void EditChanged(int field, const QString& text);
    void ApplyClicked();
    void SelectionCentreCheckClicked(bool checked);
    void Closed();

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    std::array<QLineEdit*, 6> edits_{};
    bool mirroring_ = false; // the texts set by Mirror are the session's own
};

} // namespace karst
