#pragma once
// The progress window of the long exports and imports ("Save Progress" at rest, "Export Progress"
// or "Import Progress" while a command runs): a dialog-style window without border icons, 459 x 55,
// centred on the screen and shown without being modal, holding "Current Frame:", the label
// FrameLabel and ProgressBar (0-100).
//
// The main window owns one such window for all its exports. The functions below drive any window
// built that way (found by the object names "FrameLabel" and "ProgressBar"), so the mesh commands
// share the main window's; TProgressForm is the same window for a form that has none.
#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;

namespace karst {

class TProgressForm : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 459;
    static constexpr int kClientHeight = 55;

    explicit TProgressForm(QWidget* parent = nullptr);

    QLabel* FrameLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
};

// Bar 0, FrameLabel "-", the caption given; shown centred on the screen, not modal.
void StartProgress(QWidget& window, const std::string& caption);
// FrameLabel and the bar, both repainted at once: the command keeps the event loop busy until it
// ends, so nothing else would draw them.
void StepProgress(QWidget& window, const std::string& label, int percent);
// Hidden, with the caption back to "Save Progress".
void FinishProgress(QWidget& window);

} // namespace karst
