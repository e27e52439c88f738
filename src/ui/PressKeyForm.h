#pragma once
// TPressKeyForm ("PressKeyForm"): captures one key chord for the settings dialog's Keyboard page. It
// takes every key before the dialog's own handling (Tab, Enter and Escape included); each key-down
// shows its key code in KeyLabel and becomes the capture with the Shift, Ctrl and Alt states of that
// key-down. A key that ends a capture (CaptureKeyEnds: codes from 32 on, Backspace, Tab) closes the
// dialog; the others (Enter, Escape, the modifier keys themselves) keep it open, so Ctrl and then A
// captures Ctrl+A. The capture starts empty and persists between uses: closing the window another
// way leaves the previous capture.
#include "config/Keys.h"

#include <QDialog>

class QLabel;

namespace karst {

struct KeyInput;

class TPressKeyForm : public QDialog {
    Q_OBJECT
  public:
    explicit TPressKeyForm(QWidget* parent = nullptr);

    // Shows the dialog modally; the capture afterwards is Captured().
    void Capture();
    const KeyChord& Captured() const { return captured_; }
    // One key-down, as the dialog receives it.
    void KeyDown(const KeyInput& key);

    QLabel* KeyLabel = nullptr;

  protected:
    bool event(QEvent* e) override;

  private:
    KeyChord captured_;
};

} // namespace karst
