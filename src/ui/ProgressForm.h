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
#include <QElapsedTimer>
#include <cstddef>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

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

// The "Import Progress" window of an open through assimp: the same window with a Cancel button,
// application-modal while shown, so that nothing but Cancel reaches the program during the import.
// It stays hidden for a short import: it shows at the first frame when the file has more than
// kShowFromFrames frames, else once kShowAfterMs have passed since the first frame. While shown,
// every step lets the events through, so the window paints and Cancel (or Escape) can be clicked.
class TImportProgressForm : public TProgressForm {
    Q_OBJECT
  public:
    static constexpr int kShowAfterMs = 300;
    static constexpr std::size_t kShowFromFrames = 50;

    explicit TImportProgressForm(QWidget* parent = nullptr);
    // Before frame `done` of `total`; false once the user has cancelled.
    bool Step(std::size_t done, std::size_t total);
    // The import has ended: hidden, ready for the next one.
    void End();

    QPushButton* CancelButton = nullptr;

  private:
    QElapsedTimer clock_;
    bool running_ = false;
    bool cancelled_ = false;
};

// Bar 0, FrameLabel "-", the caption given; shown centred on the screen, not modal.
void StartProgress(QWidget& window, const std::string& caption);
// FrameLabel and the bar, both repainted at once: the command keeps the event loop busy until it
// ends, so nothing else would draw them.
void StepProgress(QWidget& window, const std::string& label, int percent);
// Hidden, with the caption back to "Save Progress".
void FinishProgress(QWidget& window);

} // namespace karst
