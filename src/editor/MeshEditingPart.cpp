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

namespace {

// The arrays an edit of the mesh changes are copied into the staged model; the others are lent.
void Lend(TCompleteModel& from, TCompleteModel& to) noexcept {
    to.Frames.swap(from.Frames);
    to.Skins.swap(from.Skins);
    to.FrameNames.swap(from.FrameNames);
    std::swap(to.SkinNames, from.SkinNames);
}

} // namespace

void MeshEditing::RunStaged(const char* name, const StagedStep& edit) {
    s_.StopPlayback();
    Document& doc = s_.SessionDocument();
    TCompleteModel& m = doc.Main;
    UndoList& undos = s_.SessionUndo().Main.Undos;
    // Everything that can fail before the model changes: the slot, the staged copies, the recorder.
    undos.Reserve();
    TCompleteModel staged;
    staged.Header = m.Header;
    staged.Numbering = m.Numbering;
    staged.Empty = m.Empty;
    staged.WorkVerts = m.WorkVerts;
    staged.Tris = m.Tris;
    staged.SkinVerts = m.SkinVerts;
    // The record brings back the positions the user sees: the current frame as the working vertices
    // have it (a copy; the model's own array stays as it was until the edit stands).
    const int frame = doc.CurrentFrame;
    const bool hasFrame = frame >= 0 && frame < static_cast<int>(m.Frames.size());
    std::vector<TModelVertex> current;
    if (hasFrame) {
        current = m.Frames[static_cast<std::size_t>(frame)];
        const std::size_t n = std::min(current.size(), m.WorkVerts.size());
        for (std::size_t i = 0; i < n; ++i) {
            current[i].X = m.WorkVerts[i].X;
            current[i].Y = m.WorkVerts[i].Y;
            current[i].Z = m.WorkVerts[i].Z;
        }
    }
    auto recorder = std::make_unique<MeshEditRecorder>(name, staged);
    MeshEditSink& sink = recorder->Sink();
    sink.OldFrames.reserve(m.Frames.size());

    Lend(m, staged);
    if (hasFrame) staged.Frames[static_cast<std::size_t>(frame)].swap(current);
    std::unique_ptr<BaseUndoNode> record;
    StagedResult result;
    try {
        result = edit(staged, sink);
        if (result.Recorded) record = recorder->Finish(staged);
    } catch (...) {
        // The old arrays the edit replaced (in frame order) go back, then every lent array.
        for (std::size_t f = 0; f < sink.OldFrames.size() && f < staged.Frames.size(); ++f)
            staged.Frames[f] = std::move(sink.OldFrames[f]);
        if (hasFrame) staged.Frames[static_cast<std::size_t>(frame)].swap(current);
        Lend(staged, m);
        throw;
    }
    // The edit stands: nothing from here to the record's going in can fail.
    Lend(staged, m);
    std::swap(m.Header, staged.Header);
    std::swap(m.Numbering, staged.Numbering);
    std::swap(m.Empty, staged.Empty);
    m.WorkVerts.swap(staged.WorkVerts);
    m.Tris.swap(staged.Tris);
    m.SkinVerts.swap(staged.SkinVerts);
    FinishEdit(std::move(record), result.Changed);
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
    if (mode == ElementMode::Vertices) {
        if (!YesTo(doc.Dialogs(),
                   "This will delete all the selected vertices and and faces using these. Are you Sure?",
                   "Comfirmation"))
            return;
        RunStaged("Delete", [](TCompleteModel& staged, MeshEditSink& sink) {
            const bool deleted = DeleteSelectedVertices(staged, &sink);
            return StagedResult{deleted, deleted};
        });
        return;
    }
    {
        if (!YesTo(doc.Dialogs(), "This will delete all the selected faces. Are you Sure?", "Comfirmation"))
            return;
        const bool isolated =
            YesTo(doc.Dialogs(), "Do you want do delete any Isolated Vertcies?", "Delete Isolated");
        RunStaged("Delete", [isolated](TCompleteModel& staged, MeshEditSink& sink) {
            const bool deleted = DeleteSelectedFaces(staged, isolated, &sink);
            return StagedResult{deleted, deleted};
        });
    }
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
    // The record reflects the frames: the working positions go to the current frame first, once the
    // mirror has allocated its record (and the undo list its slot), so that running out of memory
    // changes nothing.
    r.CommitWork = true;
    s_.SessionUndo().Main.Undos.Reserve();
    std::unique_ptr<BaseUndoNode> record;
    const MirrorResult mirrored = MirrorSelection(doc.Main, s_.SelectionMode(), r, &record);
    if (mirrored != MirrorResult::Mirrored) doc.Main.CommitWorkVerts(doc.CurrentFrame);
    switch (mirrored) {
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
    s_.SessionUndo().Main.Undos.Reserve(); // before any triangle turns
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
    Outcome result;
    RunStaged("Extrude", [&](TCompleteModel& staged, MeshEditSink& sink) {
        DeselectHidden(staged);
        if (mode != ElementMode::Faces)
            result = Outcome::Failure("Must be on Triangle mode");
        else if (!AnySelected(staged, ElementMode::Faces))
            result = Outcome::Failure("No Faces are Selected.");
        else if (ExtrudeSelectedFaces(staged, *distance, &sink).OutOfRange)
            result = Outcome::Failure(
                "The extrusion would move vertices beyond the coordinates a model can hold.");
        // The record goes in on the error paths too, so Undo brings back the selection cleared here.
        for (TModelVertex& v : staged.WorkVerts)
            v.Selected = 0;
        return StagedResult{true, true};
    });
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
    const int frame = doc.CurrentFrame;
    RunStaged("Subdivide", [frame](TCompleteModel& staged, MeshEditSink& sink) {
        const bool changed = SubdivideSelectedFaces(staged, frame, &sink).Centres > 0;
        staged.SetWorkFrame(frame, -1);
        return StagedResult{true, changed};
    });
    return {};
}

void MeshEditing::WeldButClick() {
    if (s_.TransformDragUnderWay() || s_.SelectionMode() != ElementMode::Vertices) return;
    Document& doc = s_.SessionDocument();
    TCompleteModel& m = doc.Main;
    if (!AnySelected(m, ElementMode::Vertices)) return;
    const int frame = doc.CurrentFrame;
    RunStaged("Weld Vertices", [frame](TCompleteModel& staged, MeshEditSink& sink) {
        WeldSelectedVertices(staged, &sink);
        staged.SetWorkFrame(frame, -1);
        return StagedResult{true, true};
    });
}

} // namespace karst
