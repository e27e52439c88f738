// Transforms, the editor session's part that keeps the transform tools' settings and runs the
// numeric type-in (editor/TransformsPart.h).
#include "editor/TransformsPart.h"

#include "editor/NavigationText.h"
#include "editor/Selection.h"
#include "model/Bones.h"
#include "platform/Host.h"
#include "platform/NumberText.h"
#include "undo/MoveUndoNode.h"
#include "undo/RotateUndoNode.h"
#include "undo/ScaleUndoNode.h"
#include "undo/UndoContext.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace karst {

// ---- Axis buttons ------------------------------------------------------------------------------

void Transforms::XButClick() {
    Axes.X = !Axes.X;
    s_.RequestRedraw(RedrawRequest::AllPanes());
    s_.ControlsChanged();
}

void Transforms::YButClick() {
    Axes.Y = !Axes.Y;
    s_.RequestRedraw(RedrawRequest::AllPanes());
    s_.ControlsChanged();
}

void Transforms::ZButClick() {
    Axes.Z = !Axes.Z;
    s_.RequestRedraw(RedrawRequest::AllPanes());
    s_.ControlsChanged();
}

void Transforms::AxisComboChange(int index) {
    Axis = karst::AxisComboChange(AxisCombo, index);
    s_.ControlsChanged();
}

// ---- Numeric type-in ---------------------------------------------------------------------------

void Transforms::NumericTypeInClick() {
    TypeIn.Visible = true;
    s_.ControlsChanged();
}

void Transforms::SelectionCentreCheckClick() {
    TypeIn.SelectionCentreCheck = !TypeIn.SelectionCentreCheck;
    TypeIn.OriginEditsEnabled = !TypeIn.SelectionCentreCheck;
    s_.ControlsChanged();
}

namespace {

bool FitsFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX);
}

} // namespace

bool Transforms::ApplyButClick() {
    Document& doc = s_.SessionDocument();
    const Outcome r = RunApply();
    ShowMessages(doc.Dialogs(), r);
    return r.Ok();
}

Outcome Transforms::RunApply() {
    Document& doc = s_.SessionDocument();
    const ToolButton tool = s_.CurrentTool();
    if (tool != ToolButton::Move && tool != ToolButton::Rotate && tool != ToolButton::Scale)
        return Outcome::Failure();
    if (s_.TransformDragUnderWay()) return Outcome::Failure();
    s_.StopPlayback(); // the commit below must not store a pose blended by playback
    TCompleteModel& m = doc.Main;
    const int current = doc.CurrentFrame;
    if (current >= 0 && current < m.Header.NumFrames) m.CommitWorkVerts(current);
    if (TypeIn.SelectionCentreCheck && tool != ToolButton::Move) {
        const Vec3 c = SelectionCentroid(m, s_.SelectionMode());
        TypeIn.OXEdit = FormatFloatShortest(c.x);
        TypeIn.OYEdit = FormatFloatShortest(c.y);
        TypeIn.OZEdit = FormatFloatShortest(c.z);
        s_.ControlsChanged();
    }
    std::array<double, 3> value{}, origin{};
    const std::array<const std::string*, 3> valueTexts = {&TypeIn.XEdit, &TypeIn.YEdit, &TypeIn.ZEdit};
    const std::array<const std::string*, 3> originTexts = {&TypeIn.OXEdit, &TypeIn.OYEdit, &TypeIn.OZEdit};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto v = ParseFloatText(*valueTexts[k]);
        if (!v) return Outcome::Failure(InvalidFloatMessage(*valueTexts[k]));
        value[k] = *v;
    }
    if (tool != ToolButton::Move)
        for (std::size_t k = 0; k < 3; ++k) {
            const auto v = ParseFloatText(*originTexts[k]);
            if (!v) return Outcome::Failure(InvalidFloatMessage(*originTexts[k]));
            origin[k] = *v;
        }

    const auto [first, last] = s_.EffectFrames();
    const std::vector<std::uint8_t> affected = AffectedVertices(m, s_.SelectionMode());

    std::unique_ptr<VertexTransformUndoNode> record;
    if (tool == ToolButton::Move) {
        record =
            std::make_unique<MoveUndoNode>("Move ", m, first, last, value[0], value[1], value[2], affected);
    } else if (tool == ToolButton::Rotate) {
        constexpr double kDegrees = 57.29577951308232;
        record = std::make_unique<RotateUndoNode>("Rotate ", m, first, last, origin[0], origin[1], origin[2],
                                                  value[0] / kDegrees, value[1] / kDegrees,
                                                  value[2] / kDegrees, affected);
    } else {
        std::array<double, 3> factor{};
        bool invertible = true; // the record keeps the inverse factors
        for (std::size_t k = 0; k < 3; ++k) {
            factor[k] = value[k] * 0.01;
            if (factor[k] == 0.0) return Outcome::Failure("A scale of 0 % cannot be applied or undone.");
            invertible = invertible && FitsFloat(1.0 / factor[k]);
        }
        if (!invertible)
            return Outcome::Failure(
                "The transform would move vertices beyond the coordinates a model can hold.");
        record = std::make_unique<ScaleUndoNode>("Scale", m, first, last, origin[0], origin[1], origin[2],
                                                 factor[0], factor[1], factor[2], affected);
    }

    // The result must stay within the coordinates a vertex can hold: the record's Apply checks every
    // vertex it would move (each frame on the bounds of its vertices, each vertex where those cannot
    // vouch for it) and refuses before anything changes.
    const UndoContext ctx{m, doc.ShownReference, current};
    if (!record->Apply(ctx))
        return Outcome::Failure("The transform would move vertices beyond the coordinates a model can hold.");
    record->Invert();
    s_.SessionUndo().Main.Undos.Push(std::move(record), m);
    if (current >= 0 && current < m.Header.NumFrames) m.SetWorkFrame(current, -1);
    UpdateFaceNormals(m, doc.ShownReference, current);
    doc.Modified = 1;
    s_.RequestRedraw(RedrawRequest::AllPanes());
    s_.ControlsChanged();
    return Outcome::Success();
}

// ---- The transform drags -----------------------------------------------------------------------

InteractionState Transforms::StartDrag(InteractionState kind, int pane, const Vec3& pressPoint, bool alt,
                                       bool ctrl) {
    Document& doc = s_.SessionDocument();
    Drag.Totals = kind == InteractionState::Scale ? std::array<float, 3>{1.0f, 1.0f, 1.0f}
                                                  : std::array<float, 3>{0.0f, 0.0f, 0.0f};
    Drag.Kind = InteractionState::Idle;
    const ElementMode mode = s_.SelectionMode();
    if (alt) return InteractionState::ClickRemove;
    if (ctrl || !AnySelected(doc.Main, mode)) return InteractionState::ClickAdd;
    // A drag moves the frame's own positions: playback, which replaces them at every tick, stops.
    s_.StopPlayback();
    // One affected set and one frame range for the whole drag: every step and the record use them,
    // whatever the selection, the frame or the effect range do meanwhile.
    DeselectHidden(doc.Main);
    Drag.Kind = kind;
    Drag.Pane = pane;
    Drag.Mode = mode;
    Drag.Centre = pressPoint;
    Drag.Affected = AffectedVertices(doc.Main, mode);
    const auto [first, last] = s_.EffectFrames();
    Drag.RangeChecked = s_.EffectRangeOn();
    Drag.FirstFrame = first;
    Drag.LastFrame = last;
    Drag.PressFrame = doc.CurrentFrame;
    ViewAxesMatrix = Matrix3::ViewAxes(pane, Axis);
    return kind;
}

std::optional<std::array<std::string, 3>> Transforms::DragStep(const TransformMotion& motion) {
    const int pane = Drag.Pane;
    // Transform drags begun in the camera pane do nothing: it has no model plane.
    if (!IsTransformState(Drag.Kind) || pane == kPaneCamera) return std::nullopt;
    Document& doc = s_.SessionDocument();
    TransformStepInput si;
    si.State = static_cast<int>(Drag.Kind);
    si.Pane = pane;
    si.Dx = motion.Dx;
    si.Dy = motion.Dy;
    si.PaneHeight = motion.PaneHeight;
    si.Zoom = motion.Zoom;
    si.Axes = Axes;
    si.Mode = Axis;
    si.Centre = Drag.Centre;

    TCompleteModel& m = doc.Main;
    if (Drag.Mode == ElementMode::Bones) {
        const int frame = doc.CurrentFrame;
        if (Drag.Kind == InteractionState::Move) {
            const Vec3 v(Axes.X ? static_cast<float>(si.Dx / static_cast<double>(si.Zoom)) : 0.0f,
                         Axes.Y ? static_cast<float>(si.Dy / static_cast<double>(si.Zoom)) : 0.0f, 0.0f);
            const Vec3 d = Matrix3::ViewAxes(pane, Axis).Transform(v);
            m.Bones.ForEachSelectedBone([&](TBone& b) { b.RestPosition.Add(d); });
            for (std::size_t k = 0; k < 3; ++k)
                Drag.Totals[k] += k == 0 ? d.x : k == 1 ? d.y : d.z;
        } else if (Drag.Kind == InteractionState::Rotate && frame >= 0 && frame < kBoneFrameSlots) {
            const float a = static_cast<float>(2.0 * si.Dy / std::max(1, si.PaneHeight));
            const auto k = static_cast<std::size_t>(pane);
            m.Bones.ForEachSelectedBone([&](TBone& b) { b.Angles[k][static_cast<std::size_t>(frame)] += a; });
            Drag.Totals[k] += a;
        }
        if (frame >= 0 && frame < kBoneFrameSlots) m.Bones.PoseBones(frame);
    } else {
        const int lastFrame = static_cast<int>(m.Frames.size()) - 1;
        const int first = std::clamp(Drag.FirstFrame, 0, std::max(0, lastFrame));
        const int last = std::min(Drag.LastFrame, lastFrame);
        const bool inside = Drag.PressFrame >= first && Drag.PressFrame <= last;
        // An event whose result would not be finite for some vertex it moves (in the working copy or
        // any frame of the range), or for the totals, is skipped whole, as a scale step of factor 0
        // is: the positions, the totals and the read-out stay as they were.
        const std::array<float, 3> before = Drag.Totals;
        auto staysFinite = [&](const std::vector<TModelVertex>& target) {
            return TransformStepStaysFinite(target, Drag.Affected, si, before);
        };
        bool finite = !Drag.RangeChecked || inside ? staysFinite(m.WorkVerts) : true;
        for (int f = first; Drag.RangeChecked && f <= last && finite; ++f)
            finite = staysFinite(m.Frames[static_cast<std::size_t>(f)]);
        if (!finite) return std::nullopt;
        if (!Drag.RangeChecked) {
            TransformStep(m.WorkVerts, Drag.Affected, si, Drag.Totals);
        } else if (lastFrame >= 0) {
            // The working copy and the frames move together when the current frame is in the range;
            // otherwise only the frames do. The totals advance once per event; every array is
            // stepped from the totals before the event, so all make the same choice to skip.
            int next = first;
            if (inside) {
                TransformStep(m.WorkVerts, Drag.Affected, si, Drag.Totals);
            } else {
                TransformStep(m.Frames[static_cast<std::size_t>(first)], Drag.Affected, si, Drag.Totals);
                next = first + 1;
            }
            for (int f = next; f <= last; ++f) {
                std::array<float, 3> scratch = before;
                TransformStep(m.Frames[static_cast<std::size_t>(f)], Drag.Affected, si, scratch);
            }
        }
        ViewAxesMatrix = Matrix3::ViewAxes(pane, Axis);
    }
    doc.Modified = 1;
    UpdateFaceNormals(m, doc.ShownReference, doc.CurrentFrame);
    return TransformReadout(si.State, Drag.Totals);
}

void Transforms::PushDragRecord() {
    // The camera pane has no model plane: drags there move nothing and record nothing.
    if (!IsTransformState(Drag.Kind) || Drag.Pane == kPaneCamera) return;
    Document& doc = s_.SessionDocument();
    const TCompleteModel& m = doc.Main;
    const int first = Drag.FirstFrame, last = Drag.LastFrame;
    const auto& t = Drag.Totals;
    const Vec3& a = Drag.Centre;
    // A drag that moved nothing (no displacement, no angle, every factor 1) leaves no record: there
    // is nothing to undo, and Undo goes on to the edit before it.
    const float unmoved = Drag.Kind == InteractionState::Scale ? 1.0f : 0.0f;
    if (t[0] == unmoved && t[1] == unmoved && t[2] == unmoved) return;
    std::unique_ptr<BaseUndoNode> record;
    switch (Drag.Kind) {
    case InteractionState::Move:
        record = std::make_unique<MoveUndoNode>("Move ", m, first, last, -double{t[0]}, -double{t[1]},
                                                -double{t[2]}, Drag.Affected);
        break;
    case InteractionState::Rotate:
        record = std::make_unique<RotateUndoNode>("Rotate ", m, first, last, a.x, a.y, a.z, -double{t[0]},
                                                  -double{t[1]}, -double{t[2]}, Drag.Affected);
        break;
    default:
        record = std::make_unique<ScaleUndoNode>("Scale ", m, first, last, a.x, a.y, a.z, 1.0 / t[0],
                                                 1.0 / t[1], 1.0 / t[2], Drag.Affected);
        break;
    }
    s_.SessionUndo().Main.Undos.Push(std::move(record), m);
    doc.Modified = 1;
}

void Transforms::EndDrag() {
    PushDragRecord();
    Drag.Kind = InteractionState::Idle;
    Drag.Affected.clear();
}

} // namespace karst
