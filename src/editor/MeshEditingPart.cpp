// MeshEditing, the editor session's part that runs the mesh-editing commands
// (editor/MeshEditingPart.h): the prompts, the limits, the undo records and the refresh that follows
// every command. The model operations are in MeshEditing.cpp.
#include "editor/MeshEditingPart.h"

#include "editor/MeshEditing.h"
#include "editor/NavigationText.h"
#include "editor/Selection.h"
#include "platform/Host.h"

#include <string>
#include <tuple>

namespace karst {

namespace {

bool YesTo(Host& host, const std::string& text, const std::string& title) {
    return host.MessageBox(text, title, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

// Triangle corners are signed 16-bit numbers: the model cannot hold more.
const char* const kTooManyVerts = "The model cannot hold more than 32767 vertices.";
const char* const kTooManySkinVerts = "The model cannot hold more than 32767 skin vertices.";

} // namespace

// ---- Common steps ------------------------------------------------------------------------------

std::unique_ptr<MeshEditRecorder> MeshEditing::BeginEdit(const char* name) {
    // The record must bring back the positions the user sees: edits since the last frame change are
    // still only in the working vertices. Playback stops first: its blended pose is no edit.
    s_.StopPlayback();
    Document& doc = s_.SessionDocument();
    doc.Main.CommitWorkVerts(doc.CurrentFrame);
    return std::make_unique<MeshEditRecorder>(name, doc.Main);
}

void MeshEditing::FinishEdit(std::unique_ptr<BaseUndoNode> record, bool changed) {
    Document& doc = s_.SessionDocument();
    TCompleteModel& m = doc.Main;
    if (record) s_.SessionUndo().Main.Undos.Push(std::move(record), m);
    if (changed) doc.Modified = 1;
    // Projections of the last camera render and corners of a face being built name elements by number.
    s_.ElementsRenumbered();
    UpdateFaceNormals(m, doc.ShownReference, doc.CurrentFrame);
    s_.SelectionChanged();
    s_.RepaintSkinEditor();
    s_.RequestRedraw(RedrawRequest::AllPanes());
    s_.ControlsChanged();
}

// ---- Create Vertex, Create Fan and Create Strip ------------------------------------------------

Outcome MeshEditing::AppendVertexAt(const Vec3& at) {
    TCompleteModel& m = s_.SessionDocument().Main;
    if (m.Header.NumVerts >= kMaxVerts) return Outcome::Failure(kTooManyVerts);
    auto recorder = BeginEdit("Create Vertex");
    AppendVertex(m, at, &recorder->Sink());
    FinishEdit(recorder->Finish(m), true);
    return {};
}

void MeshEditing::CreateFanButClick() {
    Document& doc = s_.SessionDocument();
    UpdateFaceNormals(doc.Main, doc.ShownReference, doc.CurrentFrame);
    s_.RequestRedraw(RedrawRequest::AllPanes());
}

void MeshEditing::CreateStripButClick() {
    CreateFanButClick();
}

// ---- Delete Selected ---------------------------------------------------------------------------

void MeshEditing::DeleteButClick() {
    const ElementMode mode = s_.SelectionMode();
    if (s_.TransformDragUnderWay() || mode == ElementMode::Bones) return;
    Document& doc = s_.SessionDocument();
    TCompleteModel& m = doc.Main;
    bool changed = false;
    std::unique_ptr<MeshEditRecorder> recorder;
    if (mode == ElementMode::Vertices) {
        if (!YesTo(doc.Dialogs(),
                   "This will delete all the selected vertices and and faces using these. Are you Sure?",
                   "Comfirmation"))
            return;
        recorder = BeginEdit("Delete");
        changed = DeleteSelectedVertices(m, &recorder->Sink());
    } else {
        if (!YesTo(doc.Dialogs(), "This will delete all the selected faces. Are you Sure?", "Comfirmation"))
            return;
        const bool isolated =
            YesTo(doc.Dialogs(), "Do you want do delete any Isolated Vertcies?", "Delete Isolated");
        recorder = BeginEdit("Delete");
        changed = DeleteSelectedFaces(m, isolated, &recorder->Sink());
    }
    FinishEdit(changed ? recorder->Finish(m) : nullptr, changed);
}

// ---- Mirror and Flip ---------------------------------------------------------------------------

void MeshEditing::MirrorButClick() {
    ShowMessages(s_.SessionDocument().Dialogs(), RunMirror());
}

Outcome MeshEditing::RunMirror() {
    if (s_.TransformDragUnderWay()) return {};
    s_.StopPlayback(); // the frames to mirror are those of the frame shown when playback is stopped
    Document& doc = s_.SessionDocument();
    const AxisButtons axes = s_.RestrictionAxes();
    MirrorRequest r;
    r.ReflectX = axes.Z;
    r.ReflectY = axes.X;
    r.ReflectZ = axes.Y;
    r.OverRange = s_.EffectRangeOn();
    std::tie(r.First, r.Last) = s_.EffectFrames();
    r.CurrentFrame = doc.CurrentFrame;
    // The record reflects the frames: the working positions go to the current frame first.
    doc.Main.CommitWorkVerts(doc.CurrentFrame);
    std::unique_ptr<BaseUndoNode> record;
    switch (MirrorSelection(doc.Main, s_.SelectionMode(), r, &record)) {
    case MirrorResult::Mirrored:
        FinishEdit(std::move(record), true);
        break;
    case MirrorResult::OutOfRange:
        return Outcome::Failure("The mirror would move vertices beyond the coordinates a model can hold.");
    case MirrorResult::Nothing:
        break;
    }
    return {};
}

void MeshEditing::FlipNormalButClick() {
    Document& doc = s_.SessionDocument();
    if (s_.TransformDragUnderWay() || !AnySelected(doc.Main, ElementMode::Faces)) return;
    s_.StopPlayback();
    std::unique_ptr<BaseUndoNode> record;
    FlipSelectedFaces(doc.Main, doc.CurrentFrame, &record);
    FinishEdit(std::move(record), true);
}

// ---- Extrude -----------------------------------------------------------------------------------

void MeshEditing::ExtrudeButClick() {
    ShowMessages(s_.SessionDocument().Dialogs(), RunExtrude());
}

Outcome MeshEditing::RunExtrude() {
    if (s_.TransformDragUnderWay()) return {};
    Document& doc = s_.SessionDocument();
    TCompleteModel& m = doc.Main;
    const ElementMode mode = s_.SelectionMode();
    doc.Modified = 1;
    ParameterDialogRequest dialog;
    dialog.name = "ExtrudeDistForm";
    dialog.caption = "ExtrudeDistForm";
    dialog.fields = {{"Extrude Distance:", ExtrudeDistEdit}};
    dialog.okText = "Ok";
    dialog.cancelText = "Cancel";
    const auto answer = doc.Dialogs().AskParameters(dialog);
    if (!answer || answer->empty()) return Outcome::Cancelled();
    ExtrudeDistEdit = answer->front();
    if (!AnySelected(m, mode)) return {};
    // Only a finite decimal number is a distance ("nan", "inf" and "1e39" are not).
    const std::optional<float> distance = ParseFloatText(ExtrudeDistEdit);
    if (!distance) return Outcome::Failure(InvalidFloatMessage(ExtrudeDistEdit));
    if (mode == ElementMode::Faces && m.Header.NumVerts + ExtrudeDuplicateCount(m) > kMaxVerts)
        return Outcome::Failure(kTooManyVerts);
    auto recorder = BeginEdit("Extrude");
    DeselectHidden(m);
    Outcome result;
    if (mode != ElementMode::Faces)
        result = Outcome::Failure("Must be on Triangle mode");
    else if (!AnySelected(m, ElementMode::Faces))
        result = Outcome::Failure("No Faces are Selected.");
    else if (ExtrudeSelectedFaces(m, *distance, &recorder->Sink()).OutOfRange)
        result =
            Outcome::Failure("The extrusion would move vertices beyond the coordinates a model can hold.");
    // The record goes in on the error paths too, so Undo brings back the selection cleared here.
    for (TModelVertex& v : m.WorkVerts)
        v.Selected = 0;
    FinishEdit(recorder->Finish(m), true);
    return result;
}

// ---- Subdivide and Weld ------------------------------------------------------------------------

void MeshEditing::SubDivTriClick() {
    ShowMessages(s_.SessionDocument().Dialogs(), RunSubDivTri());
}

Outcome MeshEditing::RunSubDivTri() {
    if (s_.TransformDragUnderWay() || s_.SelectionMode() != ElementMode::Faces) return {};
    Document& doc = s_.SessionDocument();
    TCompleteModel& m = doc.Main;
    const SubdivideCounts counts = SubdivideCount(m);
    if (m.Header.NumVerts + counts.Centres > kMaxVerts) return Outcome::Failure(kTooManyVerts);
    if (m.Header.NumSkinVerts + counts.SkinCentres > kMaxSkinVerts)
        return Outcome::Failure(kTooManySkinVerts);
    auto recorder = BeginEdit("Subdivide");
    const bool changed = SubdivideSelectedFaces(m, doc.CurrentFrame, &recorder->Sink()).Centres > 0;
    m.SetWorkFrame(doc.CurrentFrame, -1);
    FinishEdit(recorder->Finish(m), changed);
    return {};
}

void MeshEditing::WeldButClick() {
    if (s_.TransformDragUnderWay() || s_.SelectionMode() != ElementMode::Vertices) return;
    Document& doc = s_.SessionDocument();
    TCompleteModel& m = doc.Main;
    if (!AnySelected(m, ElementMode::Vertices)) return;
    auto recorder = BeginEdit("Weld Vertices");
    WeldSelectedVertices(m, &recorder->Sink());
    m.SetWorkFrame(doc.CurrentFrame, -1);
    FinishEdit(recorder->Finish(m), true);
}

} // namespace karst
