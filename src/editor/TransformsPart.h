#pragma once
// Transforms, the part of the editor session that keeps the transform tools' settings and runs the
// numeric type-in: the axis restriction buttons (X, Y, Z), the axis combo box, the "Numeric Type In"
// form and its Apply. It owns their state and reaches the rest of the session through
// TransformContext only. The drags of the move, rotate and scale tools stay with the session's
// interaction (EditorMouse.cpp) and read this state. The handlers are those of Editor's "Selection
// mode, axis buttons" and "Numeric type-in" sections (Editor.h states their behaviour).
#include "editor/SessionContext.h"
#include "editor/TransformTools.h"
#include "platform/Outcome.h"
#include "undo/AffectedSet.h"

#include <utility>

namespace karst {

class TransformContext : public SessionContext {
  public:
    // The tool that is down (Apply acts for Move, Rotate and Scale).
    virtual ToolButton CurrentTool() const = 0;
    // The "Select Mode:" button that is down: the elements whose vertices a transform moves.
    virtual ElementMode SelectionMode() const = 0;
    // The frames (first, last) a transform acts on now (the effect range, or the current frame).
    virtual std::pair<int, int> EffectFrames() const = 0;
    virtual void StopPlayback() = 0;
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

  private:
    TransformContext& s_;
};

} // namespace karst
