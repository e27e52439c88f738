#pragma once
// EditSession: one headless Editor as `karst-tool edit`, the edit fuzzer and the benchmarks drive it.
// It stands where the main window stands: it is the editor's view, it delivers the notifications the
// editor posts once the running step has returned, and it repaints the panes (the camera pane with
// its picking data) whenever the window would, so picks in the camera pane see the last render.
// It builds its own resources (editor/Resources.h): dialogs are answered by its own scripted host,
// and message boxes shown during a step are collected as that step's messages; the palette is the
// one SetPalette gives (all zeros before), the colour scheme the default. No preferences are read: the undo
// lists have the limits the window has without a preferences file (ApplyDefaultUndoLimits,
// editor/EditorSettings.h) until SetUndoSizeLimit or the editor's lists say otherwise.
//
// The pointer: a scripted press names a pane and a pixel of it; the pointer moves and the release
// that follow happen in the pane of that press with its button and keys, as the window's mouse
// events would arrive.
#include "editor/Editor.h"
#include "platform/ScriptedHost.h"

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace karst {

class SkinPainter;

// The pane size a session starts with, before Fit All.
constexpr int kSessionPaneWidth = 400;
constexpr int kSessionPaneHeight = 300;

// The scripted pointer: the last press and what is still held.
struct ScriptedPointer {
    bool Pressed = false; // a press has happened
    int Pane = 0;
    MouseButton Button = MouseButton::Left;
    bool Shift = false, Ctrl = false, Alt = false;
    bool LeftHeld = false, RightHeld = false;
    int X = 0, Y = 0; // the last position, pixels of the pane

    // A button goes down at (x, y) with the keys held; the button stays held until Release.
    void Press(MouseButton button, int x, int y, bool shift, bool ctrl, bool alt) {
        Pressed = true;
        Button = button;
        Shift = shift;
        Ctrl = ctrl;
        Alt = alt;
        X = x;
        Y = y;
        if (button == MouseButton::Left) LeftHeld = true;
        if (button == MouseButton::Right) RightHeld = true;
    }
    // The button of the last press goes up.
    void Release() {
        if (Button == MouseButton::Left) LeftHeld = false;
        if (Button == MouseButton::Right) RightHeld = false;
    }
};

class EditSession : public EditorView {
  public:
    explicit EditSession(std::ostream& out);
    ~EditSession() override;
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    // The editor as it is after loading `model` at start-up: frame 0 current, vertex mode, Select the
    // current tool and Pan Views the previous one, X, Y and Z down, axis mode View, no effect range,
    // every pane kSessionPaneWidth x kSessionPaneHeight (or the size given), the flat views after Fit
    // All, the camera at its start values, empty undo lists, the modified flag clear, the panes painted;
    // the skin editor shows skin 0 at zoom 1, scrolled to its top-left, in vertex mode with Select.
    void Start(const TCompleteModel& model, int paneWidth = kSessionPaneWidth,
               int paneHeight = kSessionPaneHeight);

    // Work done on the editor between Begin and End is one step; End delivers the posted
    // notifications, repaints when a repaint was asked for and answers the message boxes shown since
    // Begin.
    void Begin();
    std::vector<RecordedMessage> End();

    // The window's repaint: the editor paints the panes whose flags are set.
    void Repaint();
    // A step changed what the panes show without the editor asking (view values set directly): the
    // panes are painted at End.
    void AskRepaint() { repaintAsked_ = true; }
    // The largest total size in bytes of the main, skin and painter undo lists (-1: no limit); their
    // other limits stay.
    void SetUndoSizeLimit(std::int32_t maxSize);
    // The working vertices go into the current frame (before the model is written).
    void CommitWork();
    // The session's palette: the one skins are read into, and the colour tables of the four surfaces
    // (the camera's with its lighting table) and of the skin editor's surface, which its exports write.
    void SetPalette(const std::uint8_t* palette768);

    // Sends the scripted pointer's events: a press at pixel (x, y) of a pane, a move to (x, y) of the
    // press's pane, the release of the press's button where the pointer is. (The editor skips a
    // transform drag event whose result would not be finite.)
    void Press(int pane, int x, int y, MouseButton button, bool shift, bool ctrl, bool alt);
    void PointerTo(int x, int y);
    void Release();

    Editor& Ed() { return *editor_; }
    const Editor& Ed() const { return *editor_; }
    ScriptedHost& DialogHost() { return host_; }
    const ScriptedPointer& Pointer() const { return pointer_; }
    // The scripted pointer of the skin editor's view (the skin-press steps); X, Y are pixels of the
    // view, Pane is unused.
    ScriptedPointer SkinPointer;
    // The session's skin painter (Editor::Painter), which the painter steps drive: shown at Start with
    // a view of 400 x 300 pixels; null before Start. Its scripted pointer: X, Y pixels of its view.
    SkinPainter* Painter = nullptr;
    ScriptedPointer PaintPointer;
    std::ostream& Out() { return out_; }
    // How many times the panes were painted; for tests.
    int PaintCount() const { return paints_; }

  private:
    // EditorView
    void Post(Receiver to, Notification message) override;
    void Redraw(const RedrawRequest& request) override;

    MouseInput PointerInput(MouseButton changed) const;
    void Deliver();

    std::ostream& out_;
    ScriptedHost host_;
    Resources resources_{host_};
    int depth_ = 0;
    std::size_t messagesAtBegin_ = 0;
    std::vector<std::pair<Receiver, Notification>> posted_;
    bool repaintAsked_ = false;
    int paints_ = 0;
    ScriptedPointer pointer_;
    std::vector<std::uint8_t> palette_; // the last SetPalette's, for the painter made at Start
    std::unique_ptr<Editor> editor_;
};

} // namespace karst
