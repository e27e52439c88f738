#pragma once
// Transforms, the part of the editor session that keeps the transform tools' settings and runs the
// numeric type-in and the drags of the move, rotate and scale tools: the axis restriction buttons
// (X, Y, Z), the axis combo box, the "Numeric Type In" form and its Apply, and each drag's press, steps
// and release with the record it pushes. It owns their state and reaches the rest of the session
// through TransformContext only. The session's interaction (EditorMouse.cpp) hit-tests the panes,
// decides which drag a press starts and maps the pointer into the drag pane, then hands a transform
// drag's press, motion and release to this part. The handlers are those of Editor's "Selection mode,
// axis buttons" and "Numeric type-in" sections and the mouse handlers' transform drags (Editor.h
// states their behaviour).
#include "editor/Interaction.h"
#include "editor/SessionContext.h"
#include "editor/TransformTools.h"
#include "model/Matrix3.h"
#include "platform/Outcome.h"
#include "undo/AffectedSet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karst {

class TransformContext : public SessionContext {
  public:
    // The tool that is down (Apply acts for Move, Rotate and Scale).
    virtual ToolButton CurrentTool() const = 0;
    // The "Select Mode:" button that is down: the elements whose vertices a transform moves.
    virtual ElementMode SelectionMode() const = 0;
    // The frames (first, last) a transform acts on now (the effect range, or the current frame).
    virtual std::pair<int, int> EffectFrames() const = 0;
    // The "Effect Range" box is checked: a drag moves the frames of EffectFrames, else the working copy.
    virtual bool EffectRangeOn() const = 0;
    virtual void StopPlayback() = 0;
};

// A move, rotate or scale drag, fixed at its press and used by every step and by the record.
struct TransformDrag {
    // Move, Rotate or Scale from the press to the release; Idle otherwise.
    InteractionState Kind = InteractionState::Idle;
    int Pane = 0;                             // the drag pane (0 XY, 1 XZ, 2 ZY, 3 camera)
    ElementMode Mode = ElementMode::Vertices; // the selection mode at the press
    Vec3 Centre;                              // the press point A: the centre of a turn or a scale
    // Running totals: move, the displacement per model axis; rotate, the angle per flat view (XY, XZ,
    // ZY); scale, the factor per model axis. 0 at a press, 1 for a scale press.
    std::array<float, 3> Totals{};
    // The vertices moved (one byte per vertex, from the selection at the press) and the frames acted on.
    std::vector<std::uint8_t> Affected;
    bool RangeChecked = false; // the effect range was on at the press
    int FirstFrame = 0;
    int LastFrame = 0;
    int PressFrame = 0; // the current frame at the press
};

// One pointer motion of a drag as the session measures it in the drag pane.
struct TransformMotion {
    int Dx = 0;         // x - anchor x
    int Dy = 0;         // anchor y - y (positive when the pointer moved up)
    int PaneHeight = 1; // the drag pane's height
    float Zoom = 1.0f;  // the flat views' zoom
};

class Transforms {
  public:
    explicit Transforms(TransformContext& session) : s_(session) {}
    Transforms(const Transforms&) = delete;
    Transforms& operator=(const Transforms&) = delete;

    // Read freely; change through the handlers.
    AxisButtons Axes;
    AxisComboState AxisCombo;
    AxisMode Axis = AxisMode::View;
    TypeInForm TypeIn;

    void XButClick();
    void YButClick();
    void ZButClick();
    void AxisComboChange(int index);
    void NumericTypeInClick();
    void SelectionCentreCheckClick();
    bool ApplyButClick();
    Outcome RunApply();

    // ---- The drags of the move, rotate and scale tools (the session's mouse handlers call these).
    // The drag under way (Drag.Kind Idle between drags) and the matrix its last step applied.
    TransformDrag Drag;
    Matrix3 ViewAxesMatrix = Matrix3::Identity();
    // A left press that the tool down makes a drag of `kind` (Move, Rotate or Scale) in `pane` at
    // model point `pressPoint`. Alt makes it a click that removes from the selection; Ctrl, or nothing
    // selected in the session's selection mode, a click that adds: the state answered is then
    // ClickRemove or ClickAdd and no drag starts. Otherwise playback stops, the hidden elements are
    // deselected, and the affected vertices, the frame range and the current frame are taken for the
    // whole drag; `kind` is answered.
    InteractionState StartDrag(InteractionState kind, int pane, const Vec3& pressPoint, bool alt, bool ctrl);
    // One motion of the drag: the affected vertices (or, in bones mode, the selected bones) move in
    // the working copy, or over the frame range when the effect range was on at the press (the working
    // copy too when the current frame lies in it). Answers the read-out of the totals when the step
    // was taken; nothing, changing nothing, in the camera pane and when some position or total would
    // not stay finite.
    std::optional<std::array<std::string, 3>> DragStep(const TransformMotion& motion);
    // The release (or a tool or page switch): the inverse record of the whole drag is pushed and the
    // modified flag set, except in the camera pane and for a drag that moved nothing; the drag ends.
    void EndDrag();

  private:
    void PushDragRecord();

    TransformContext& s_;
};

} // namespace karst
