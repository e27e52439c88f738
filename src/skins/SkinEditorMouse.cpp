// The skin editor's mouse: click and box selection, and the move, rotate and scale drags with their
// inside-the-skin test, pointer wrap and one record per drag.
#include "skins/SkinEditor.h"

#include "undo/SkinMoveUndoNode.h"
#include "undo/SkinRotateUndoNode.h"
#include "undo/SkinScaleUndoNode.h"

#include <cmath>
#include <vector>

namespace karst {

namespace {

// A scale step whose factor is smaller than this in size would collapse the vertices onto the pivot
// (and make the drag's inverse huge); such steps are refused like steps leaving the skin.
constexpr float kMinScaleFactor = 0.01f;

// Half-open on both axes: on a skin 256 wide, 255.9 is inside and 256.0 is not. A NaN coordinate
// fails the comparisons and so counts as outside.
bool Inside(float s, float t, int width, int height) {
    return s >= 0.0f && s < static_cast<float>(width) && t >= 0.0f && t < static_cast<float>(height);
}

bool AnySet(const std::vector<std::uint8_t>& flags) {
    for (auto f : flags)
        if (f) return true;
    return false;
}

} // namespace

// Fixes what the whole drag does: the move and release handlers follow state_ and do not look at
// CurrentTool again. press_ keeps its value until the release, because it is both the first corner
// of a box and the pivot of a rotation or scale.
void SkinEditor::FormMouseDown(const MouseInput& in) {
    if (Dragging()) return; // a second button during a drag
    press_ = SkinPointAtClient(in.X, in.Y);
    current_ = previous_ = press_;
    wrapShift_ = {};
    dragButton_ = in.Button;
    switch (CurrentTool) {
    case SkinTool::Select:
        state_ = in.Alt ? SkinState::ClickDeselect : SkinState::ClickSelect;
        break;
    case SkinTool::Move:
        state_ = SkinState::Move;
        break;
    case SkinTool::Rotate:
        state_ = SkinState::Rotate;
        break;
    case SkinTool::Scale:
        state_ = SkinState::Scale;
        break;
    }
    angle_ = 0.0;
    // The totals start at the neutral value of their operation: 1 for scale factors, which are
    // multiplied together, and 0 for move offsets, which are added.
    totalX_ = totalY_ = state_ == SkinState::Scale ? 1.0 : 0.0;
    // A transform tool can still act as a click: Alt deselects, and Ctrl or an empty affected set
    // selects. A transform therefore starts only when there is at least one vertex to act on.
    if (state_ == SkinState::Move || state_ == SkinState::Rotate || state_ == SkinState::Scale) {
        if (in.Alt)
            state_ = SkinState::ClickDeselect;
        else if (in.Ctrl || !AnySet(AffectedSkinVertices(doc_.Main, mode_)))
            state_ = SkinState::ClickSelect;
    }
}

// Sends a pointer that has reached a screen edge to the opposite side, so a drag is not limited by
// the screen. It lands at 2 or at size - 2, neither of which is an edge position, so the landing
// does not cause another wrap. One axis is handled per event; in a corner the first matching test
// wins.
void SkinEditor::Wrap(ScreenPoint p) {
    int w = 0, h = 0;
    Host& host = doc_.Dialogs();
    host.ScreenSize(w, h);
    // With so few pixels the landing positions would fall on or right beside an edge, and the
    // pointer could bounce back and forth.
    if (w <= 4 || h <= 4) return;
    int x = p.X, y = p.Y;
    if (p.X == w - 1)
        x = 2;
    else if (p.Y == h - 1)
        y = 2;
    else if (p.X == 0)
        x = w - 2;
    else if (p.Y == 0)
        y = h - 2;
    else
        return;
    host.WarpPointer(x, y);
    // The next event arrives from the far side; the previous point jumps with the pointer so that the
    // step after the wrap is only the movement made since.
    wrapShift_.S = static_cast<float>((x - p.X) / static_cast<double>(zoom_));
    wrapShift_.T = static_cast<float>((y - p.Y) / static_cast<double>(zoom_));
}

// Applies each movement as a small step from previous_ to current_ directly to the model, and adds
// it to the totals that EndTransform later turns into one record.
void SkinEditor::FormMouseMove(const MouseInput& in, std::optional<ScreenPoint> screen) {
    UpdateCursor(in.Alt);
    current_ = SkinPointAtClient(in.X, in.Y);
    wrapShift_ = {};
    if (Dragging() && screen) Wrap(*screen);

    // The first move event turns a click into a box, however short the movement; only a press and
    // release with no move between them stays a click.
    if (state_ == SkinState::ClickSelect) state_ = SkinState::BoxSelect;
    if (state_ == SkinState::ClickDeselect) state_ = SkinState::BoxDeselect;
    const bool transform =
        state_ == SkinState::Move || state_ == SkinState::Rotate || state_ == SkinState::Scale;

    TCompleteModel& m = doc_.Main;
    const std::vector<std::uint8_t> affected =
        transform ? AffectedSkinVertices(m, mode_) : std::vector<std::uint8_t>{};
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;

    // Every affected vertex's new position, applied only when all of them stay inside the skin.
    std::vector<SkinPoint> moved(affected.size());
    // Computes and tests every new position before writing one, so a step moves the whole affected
    // set or nothing. Stopping halfway through a single combined loop would distort the mapping.
    auto tryApply = [&](auto&& f) {
        for (std::size_t i = 0; i < affected.size(); ++i) {
            if (!affected[i]) continue;
            moved[i] = f(m.SkinVerts[i]);
            if (!Inside(moved[i].S, moved[i].T, w, h)) return false;
        }
        for (std::size_t i = 0; i < affected.size(); ++i)
            if (affected[i]) {
                m.SkinVerts[i].S = moved[i].S;
                m.SkinVerts[i].T = moved[i].T;
            }
        return true;
    };

    bool applied = false;
    if (state_ == SkinState::Move) {
        // An axis whose button is off contributes 0, and the same gated values go into the totals,
        // so the record matches what the vertices really did.
        const float dS = XBut ? current_.S - previous_.S : 0.0f;
        const float dT = YBut ? current_.T - previous_.T : 0.0f;
        applied = tryApply([&](const TSkinVertex& v) { return SkinPoint{v.S + dS, v.T + dT}; });
        if (applied) {
            totalX_ += dS;
            totalY_ += dT;
        }
    } else if (state_ == SkinState::Scale) {
        // Dragging towards smaller T enlarges: 10 skin pixels give 1.1, and 10 the other way give
        // 0.9. A step of 100 the other way gives 0 and is refused below.
        const float f = (previous_.T - current_.T) * 0.01f + 1.0f;
        const float fx = XBut ? f : 1.0f;
        const float fy = YBut ? f : 1.0f;
        if (std::fabs(fx) >= kMinScaleFactor && std::fabs(fy) >= kMinScaleFactor) {
            applied = tryApply([&](const TSkinVertex& v) {
                return SkinPoint{press_.S + (v.S - press_.S) * fx, press_.T + (v.T - press_.T) * fy};
            });
            if (applied) {
                totalX_ *= fx;
                totalY_ *= fy;
            }
        }
    } else if (state_ == SkinState::Rotate) {
        // At zoom 1, a step of 10 skin pixels towards smaller T gives 0.2 radians. A positive
        // angle carries a point on the pivot's right towards smaller T.
        const float a = (previous_.T - current_.T) * 0.02f / zoom_;
        const float c = std::cos(a), s = std::sin(a);
        applied = tryApply([&](const TSkinVertex& v) {
            const float dS = v.S - press_.S, dT = v.T - press_.T;
            return SkinPoint{press_.S + c * dS + s * dT, press_.T + c * dT - s * dS};
        });
        // Steps about the same fixed pivot simply add up, so one angle describes the whole drag;
        // refused steps must stay out of it.
        if (applied) angle_ += a;
    }
    if (applied) SetModified();

    if (Dragging()) view_->Repaint();
    if (applied) {
        view_->RedrawCameraView(CameraRedraw::WhenTextureMapped);
        view_->RepaintPainter();
    }
    // Advances even when the step was refused, so a refused movement is dropped and not added to
    // the next one. After a wrap from x = 1919 to 2 at zoom 1, the shift is -1917, which cancels
    // the jump in the next difference.
    previous_ = {current_.S + wrapShift_.S, current_.T + wrapShift_.T};
}

void SkinEditor::EndClickOrBox() {
    TCompleteModel& m = doc_.Main;
    // Taken before the selection changes, since the record needs the earlier flags.
    const std::vector<std::uint8_t> before = SkinSelectionFlags(m, mode_);
    switch (state_) {
    case SkinState::ClickSelect:
    case SkinState::ClickDeselect:
        SkinClickSelect(m, mode_, release_, state_ == SkinState::ClickSelect ? 1 : 0);
        break;
    case SkinState::BoxSelect:
    case SkinState::BoxDeselect:
        SkinBoxSelect(m, mode_, press_, release_, state_ == SkinState::BoxSelect ? 1 : 0);
        break;
    default:
        return;
    }
    PushSelectRecord(before, false);
    SyncSkinToModelSelection();
}

// Hands each record the inverse of the accumulated transform: the negated offset or angle, or the
// reciprocal factors, about the same pivot press_.
void SkinEditor::EndTransform() {
    const TCompleteModel& m = doc_.Main;
    switch (state_) {
    case SkinState::Move:
        PushSkinRecord(std::make_unique<SkinMoveUndoNode>("Move ", m, -totalX_, -totalY_, mode_));
        break;
    case SkinState::Rotate:
        PushSkinRecord(
            std::make_unique<SkinRotateUndoNode>("Rotate ", m, press_.S, press_.T, -angle_, mode_));
        break;
    case SkinState::Scale: {
        // A total of exactly 0 has no reciprocal; 0.001 stands in and gives a factor of 1000.
        const double fx = totalX_ == 0.0 ? 0.001 : totalX_;
        const double fy = totalY_ == 0.0 ? 0.001 : totalY_;
        PushSkinRecord(
            std::make_unique<SkinScaleUndoNode>("Scale ", m, press_.S, press_.T, 1.0 / fx, 1.0 / fy, mode_));
        break;
    }
    default:
        break;
    }
}

void SkinEditor::FormMouseUp(const MouseInput& in) {
    if (!Dragging()) return;
    // Another button's release does not end the drag, but a release that names no button does.
    if (in.Button != dragButton_ && in.Button != MouseButton::None) return;
    release_ = SkinPointAtClient(in.X, in.Y);
    if (state_ == SkinState::Move || state_ == SkinState::Rotate || state_ == SkinState::Scale)
        EndTransform();
    else
        EndClickOrBox();
    // Reset only after the End call, because both End methods switch on state_.
    state_ = SkinState::Idle;
    dragButton_ = MouseButton::None;
    view_->Repaint();
}

} // namespace karst
