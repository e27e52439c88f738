// The editor session's mesh-editing commands: Create Vertex, Build Face, Delete Selected, Mirror,
// Flip Normals, Extrude, Subdivide and Weld. The model operations are in MeshEditing.cpp; here are
// the prompts, the limits, the undo records and the refresh that follows every command.
#include "editor/Editor.h"

#include "editor/MeshEditing.h"
#include "editor/NavigationText.h"
#include "platform/Host.h"
#include "undo/MeshRecords.h"

#include <string>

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

std::unique_ptr<MeshEditRecorder> Editor::SnapshotForMeshEdit(const char* name) {
    // The record must bring back the positions the user sees: edits since the last frame change are
    // still only in the working vertices. Playback stops first: its blended pose is no edit.
    StopPlayback();
    Doc.Main.CommitWorkVerts(Doc.CurrentFrame);
    return std::make_unique<MeshEditRecorder>(name, Doc.Main);
}

void Editor::FinishMeshEdit(std::unique_ptr<BaseUndoNode> record, bool changed) {
    TCompleteModel& m = Doc.Main;
    if (record) Undo.Main.Undos.Push(std::move(record), m);
    if (changed) Doc.Modified = 1;
    // Projections of the last camera render and corners of a face being built name elements by number.
    InvalidateCameraPicks();
    DropStaleFaceCorners();
    UpdateFaceNormals(m, Doc.ShownReference, Doc.CurrentFrame);
    AfterSelectionChange();
    view_.Send(Receiver::SkinEditor, Notification::Repaint);
    RequestRedraw(RedrawRequest::AllPanes());
    ControlsChanged();
}

void Editor::DropStaleFaceCorners() {
    const InteractionState s = Drag.State;
    if (s != InteractionState::FaceCorner2 && s != InteractionState::FaceCorner3 &&
        s != InteractionState::FaceCornerDone)
        return;
    const TCompleteModel& m = Doc.Main;
    const int n = m.Header.NumVerts;
    auto valid = [n](int v) { return v >= 0 && v < n; };
    const bool fresh = Drag.CornerNumbering == m.Numbering.Verts && Drag.CornerVertexCount == n &&
                       valid(Drag.V1) && (s == InteractionState::FaceCorner2 || valid(Drag.V2));
    if (fresh) return;
    Drag.State = InteractionState::FaceCorner1;
    Drag.V1 = Drag.V2 = Drag.V3 = -1;
    Drag.CornerPane = -1;
    RequestRedraw(RedrawRequest::AllPanes());
}

// ---- Create Vertex and Build Face --------------------------------------------------------------

void Editor::CreateVertexButClick() {
    ToolButtonClick(ToolButton::CreateVertex);
}

void Editor::BuildFaceButClick() {
    ToolButtonClick(ToolButton::BuildFace);
    if (Drag.State == InteractionState::FaceCorner1) Drag.V1 = Drag.V2 = Drag.V3 = -1;
}

void Editor::CreateFanButClick() {
    UpdateFaceNormals(Doc.Main, Doc.ShownReference, Doc.CurrentFrame);
    RequestRedraw(RedrawRequest::AllPanes());
}

void Editor::CreateStripButClick() {
    CreateFanButClick();
}

Outcome Editor::AppendPendingVertex() {
    if (Drag.State != InteractionState::PlaceVertex) return {};
    if (Doc.Main.Header.NumVerts >= kMaxVerts) return Outcome::Failure(kTooManyVerts);
    auto recorder = SnapshotForMeshEdit("Create Vertex");
    AppendVertex(Doc.Main, Drag.A, &recorder->Sink());
    FinishMeshEdit(recorder->Finish(Doc.Main), true);
    return {};
}

void Editor::PlacePendingVertex(const Vec3& at) {
    MakeToolCurrent(ToolButton::CreateVertex);
    if (!Tools.IsDown(ToolButton::CreateVertex) || ActivePage != ToolPage::Create) return;
    Drag.State = InteractionState::PlaceVertex; // as a left press on the Create page
    Drag.A = at;
    RequestRedraw(RedrawRequest::AllPanes());
}

bool Editor::BuildFaceFromPicks(int a, int b, int c) {
    MakeToolCurrent(ToolButton::BuildFace);
    if (!Tools.IsDown(ToolButton::BuildFace) || ActivePage != ToolPage::Create) return false;
    Drag.State = InteractionState::FaceCorner1;
    const int tris = Doc.Main.Header.NumTris;
    for (int v : {a, b, c})
        TakeFaceCorner(v >= 0 && v < Doc.Main.Header.NumVerts ? v : -1, Drag.DragPane);
    return Doc.Main.Header.NumTris != tris;
}

void Editor::TakeFaceCorner(int vertex, int pane) {
    DropStaleFaceCorners();
    TCompleteModel& m = Doc.Main;
    switch (Drag.State) {
    case InteractionState::FaceCorner1:
        if (vertex < 0) break;
        Drag.V1 = vertex;
        Drag.CornerPane = pane;
        Drag.CornerNumbering = m.Numbering.Verts;
        Drag.CornerVertexCount = m.Header.NumVerts;
        Drag.State = InteractionState::FaceCorner2;
        break;
    case InteractionState::FaceCorner2:
        if (vertex < 0 || vertex == Drag.V1) break;
        Drag.V2 = vertex;
        Drag.State = InteractionState::FaceCorner3;
        break;
    case InteractionState::FaceCorner3:
        if (vertex < 0 || vertex == Drag.V1 || vertex == Drag.V2) break;
        Drag.V3 = vertex;
        Drag.State = InteractionState::FaceCornerDone;
        break;
    default:
        return;
    }
    if (Drag.State == InteractionState::FaceCornerDone) {
        // The corners are checked once more against the model they are appended to.
        DropStaleFaceCorners();
        if (Drag.State == InteractionState::FaceCornerDone &&
            ValidFaceCorners(m, Drag.V1, Drag.V2, Drag.V3)) {
            auto recorder = SnapshotForMeshEdit("Build Face");
            AppendFace(m, Drag.V1, Drag.V2, Drag.V3);
            Drag.State = InteractionState::FaceCorner1;
            FinishMeshEdit(recorder->Finish(m), true);
        }
        Drag.State = InteractionState::FaceCorner1;
        Drag.V1 = Drag.V2 = Drag.V3 = -1;
    }
    RequestRedraw(RedrawRequest::AllPanes());
}

// ---- Delete Selected ---------------------------------------------------------------------------

void Editor::DeleteButClick() {
    if (TransformDragUnderWay() || Mode == ElementMode::Bones) return;
    TCompleteModel& m = Doc.Main;
    bool changed = false;
    std::unique_ptr<MeshEditRecorder> recorder;
    if (Mode == ElementMode::Vertices) {
        if (!YesTo(Doc.Dialogs(),
                   "This will delete all the selected vertices and and faces using these. Are you Sure?",
                   "Comfirmation"))
            return;
        recorder = SnapshotForMeshEdit("Delete");
        changed = DeleteSelectedVertices(m, &recorder->Sink());
    } else {
        if (!YesTo(Doc.Dialogs(), "This will delete all the selected faces. Are you Sure?", "Comfirmation"))
            return;
        const bool isolated =
            YesTo(Doc.Dialogs(), "Do you want do delete any Isolated Vertcies?", "Delete Isolated");
        recorder = SnapshotForMeshEdit("Delete");
        changed = DeleteSelectedFaces(m, isolated, &recorder->Sink());
    }
    FinishMeshEdit(changed ? recorder->Finish(m) : nullptr, changed);
}

// ---- Mirror and Flip ---------------------------------------------------------------------------

void Editor::MirrorButClick() {
    ShowMessages(Doc.Dialogs(), RunMirror());
}

Outcome Editor::RunMirror() {
    if (TransformDragUnderWay()) return {};
    StopPlayback(); // the frames to mirror are those of the frame shown when playback is stopped
    MirrorRequest r;
    r.ReflectX = Axes.Z;
    r.ReflectY = Axes.X;
    r.ReflectZ = Axes.Y;
    r.OverRange = Effect.Checked;
    std::tie(r.First, r.Last) = CurrentEffectRange();
    r.CurrentFrame = Doc.CurrentFrame;
    // The record reflects the frames: the working positions go to the current frame first.
    Doc.Main.CommitWorkVerts(Doc.CurrentFrame);
    std::unique_ptr<BaseUndoNode> record;
    switch (MirrorSelection(Doc.Main, Mode, r, &record)) {
    case MirrorResult::Mirrored:
        FinishMeshEdit(std::move(record), true);
        break;
    case MirrorResult::OutOfRange:
        return Outcome::Failure("The mirror would move vertices beyond the coordinates a model can hold.");
    case MirrorResult::Nothing:
        break;
    }
    return {};
}

void Editor::FlipNormalButClick() {
    if (TransformDragUnderWay() || !AnySelected(Doc.Main, ElementMode::Faces)) return;
    StopPlayback();
    std::unique_ptr<BaseUndoNode> record;
    FlipSelectedFaces(Doc.Main, Doc.CurrentFrame, &record);
    FinishMeshEdit(std::move(record), true);
}

// ---- Extrude -----------------------------------------------------------------------------------

void Editor::ExtrudeButClick() {
    ShowMessages(Doc.Dialogs(), RunExtrude());
}

Outcome Editor::RunExtrude() {
    if (TransformDragUnderWay()) return {};
    TCompleteModel& m = Doc.Main;
    Doc.Modified = 1;
    ParameterDialogRequest dialog;
    dialog.name = "ExtrudeDistForm";
    dialog.caption = "ExtrudeDistForm";
    dialog.fields = {{"Extrude Distance:", ExtrudeDistEdit}};
    dialog.okText = "Ok";
    dialog.cancelText = "Cancel";
    const auto answer = Doc.Dialogs().AskParameters(dialog);
    if (!answer || answer->empty()) return Outcome::Cancelled();
    ExtrudeDistEdit = answer->front();
    if (!AnySelected(m, Mode)) return {};
    // Only a finite decimal number is a distance ("nan", "inf" and "1e39" are not).
    const std::optional<float> distance = ParseFloatText(ExtrudeDistEdit);
    if (!distance) return Outcome::Failure(InvalidFloatMessage(ExtrudeDistEdit));
    if (Mode == ElementMode::Faces && m.Header.NumVerts + ExtrudeDuplicateCount(m) > kMaxVerts)
        return Outcome::Failure(kTooManyVerts);
    auto recorder = SnapshotForMeshEdit("Extrude");
    DeselectHidden(m);
    Outcome result;
    if (Mode != ElementMode::Faces)
        result = Outcome::Failure("Must be on Triangle mode");
    else if (!AnySelected(m, ElementMode::Faces))
        result = Outcome::Failure("No Faces are Selected.");
    else if (ExtrudeSelectedFaces(m, *distance, &recorder->Sink()).OutOfRange)
        result =
            Outcome::Failure("The extrusion would move vertices beyond the coordinates a model can hold.");
    // The record goes in on the error paths too, so Undo brings back the selection cleared here.
    for (TModelVertex& v : m.WorkVerts)
        v.Selected = 0;
    FinishMeshEdit(recorder->Finish(m), true);
    return result;
}

// ---- Subdivide and Weld ------------------------------------------------------------------------

void Editor::SubDivTriClick() {
    ShowMessages(Doc.Dialogs(), RunSubDivTri());
}

Outcome Editor::RunSubDivTri() {
    if (TransformDragUnderWay() || Mode != ElementMode::Faces) return {};
    TCompleteModel& m = Doc.Main;
    const SubdivideCounts counts = SubdivideCount(m);
    if (m.Header.NumVerts + counts.Centres > kMaxVerts) return Outcome::Failure(kTooManyVerts);
    if (m.Header.NumSkinVerts + counts.SkinCentres > kMaxSkinVerts)
        return Outcome::Failure(kTooManySkinVerts);
    auto recorder = SnapshotForMeshEdit("Subdivide");
    const bool changed = SubdivideSelectedFaces(m, Doc.CurrentFrame, &recorder->Sink()).Centres > 0;
    m.SetWorkFrame(Doc.CurrentFrame, -1);
    FinishMeshEdit(recorder->Finish(m), changed);
    return {};
}

void Editor::WeldButClick() {
    if (TransformDragUnderWay() || Mode != ElementMode::Vertices) return;
    TCompleteModel& m = Doc.Main;
    if (!AnySelected(m, ElementMode::Vertices)) return;
    auto recorder = SnapshotForMeshEdit("Weld Vertices");
    WeldSelectedVertices(m, &recorder->Sink());
    m.SetWorkFrame(Doc.CurrentFrame, -1);
    FinishMeshEdit(recorder->Finish(m), true);
}

} // namespace karst
