// Transforms, the editor session's part that keeps the transform tools' settings and runs the
// numeric type-in (editor/TransformsPart.h).
#include "editor/TransformsPart.h"

#include "editor/NavigationText.h"
#include "editor/Selection.h"
#include "platform/Host.h"
#include "platform/NumberText.h"
#include "undo/MoveUndoNode.h"
#include "undo/RotateUndoNode.h"
#include "undo/ScaleUndoNode.h"
#include "undo/UndoContext.h"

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

} // namespace karst
