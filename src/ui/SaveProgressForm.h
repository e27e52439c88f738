#pragma once
// TSaveProgressForm: the small progress window of the long exports and imports. It is shown
// without being modal; its caption is "Save Progress" at rest and names the running command
// ("Export Progress", "Import Progress") while one runs.
#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;

namespace karst {

class TSaveProgressForm : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 459;
    static constexpr int kClientHeight = 55;

    explicit TSaveProgressForm(QWidget* parent = nullptr);

    // Bar 0, FrameLabel "-", the caption given; shown centred on the screen, not modal.
    void Start(const std::string& caption);
    // FrameLabel and the bar (0-100), both repainted at once since the command keeps the event loop
    // busy until it ends.
    void Step(const std::string& label, int percent);
    // Hidden, with the caption back to "Save Progress".
    void Finish();

    QLabel* Label1 = nullptr;
    QLabel* FrameLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
};

} // namespace karst
