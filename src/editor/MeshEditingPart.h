#pragma once
// MeshEditing, the part of the editor session that runs the mesh-editing commands on the model:
// Delete Selected, Mirror, Flip Normals, Extrude, Subdivide, Weld, the disabled Create Fan and Create
// Strip, and the common steps of every mesh edit (the snapshot before it, the record and the refresh
// after it), which the session's Create Vertex and Build Face take too. It owns the Extrude dialog's
// text and reaches the rest of the session through MeshEditContext only. The handlers are those of
// Editor's "Mesh editing" section (Editor.h states their behaviour); the model operations are
// editor/MeshEditing.h.
#include "editor/SessionContext.h"
#include "editor/TransformTools.h"
#include "model/Model.h"
#include "platform/Outcome.h"
#include "undo/AffectedSet.h"
#include "undo/MeshRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace karst {

class MeshEditContext : public SessionContext {
  public:
    // The "Select Mode:" button that is down.
    virtual ElementMode SelectionMode() const = 0;
    // The axis restriction buttons (Mirror reflects X by Z, Y by X, Z by Y).
    virtual AxisButtons RestrictionAxes() const = 0;
    // The effect range: whether it is on, and the frames (first, last) it holds now.
    virtual bool EffectRangeOn() const = 0;
    virtual std::pair<int, int> EffectFrames() const = 0;
    virtual void StopPlayback() = 0;
    // Elements were renumbered or removed: the last camera render's projections and the corners of a
    // face being built no longer name them.
    virtual void ElementsRenumbered() = 0;
    // The selection changed (skin-selection sync, the counters: Editor::AfterSelectionChange).
    virtual void SelectionChanged() = 0;
    // The skin editor's window repaints (its triangles changed).
    virtual void RepaintSkinEditor() = 0;
};

class MeshEditing {
  public:
    explicit MeshEditing(MeshEditContext& session) : s_(session) {}
    MeshEditing(const MeshEditing&) = delete;
    MeshEditing& operator=(const MeshEditing&) = delete;

    // TExtrudeDistForm's DistEdit: "10" at first, then the last text confirmed.
    std::string ExtrudeDistEdit = "10";

    void CreateFanButClick();
    void CreateStripButClick();
    void DeleteButClick();
    void MirrorButClick();
    Outcome RunMirror();
    void FlipNormalButClick();
    void ExtrudeButClick();
    Outcome RunExtrude();
    void SubDivTriClick();
    Outcome RunSubDivTri();
    void WeldButClick();
    // Appends one vertex at `at` as "Create Vertex" (refused, changing nothing, when the model holds
    // no more vertices).
    Outcome AppendVertexAt(const Vec3& at);

    // The common steps. BeginEdit stops playback, commits the working positions and takes what the
    // record of the edit named `name` needs from the model before it (MeshEditRecorder); the edit
    // hands its old frame arrays and its renumbering to the recorder's sink. FinishEdit pushes the
    // record (null: none), sets the modified flag when `changed`, and refreshes: normals, selection,
    // the skin editor, every pane.
    std::unique_ptr<MeshEditRecorder> BeginEdit(const char* name);
    void FinishEdit(std::unique_ptr<BaseUndoNode> record, bool changed);

    // A renumbering edit named `name` made strongly exception-safe: `edit` works on a staged model
    // (copies of the working vertices, triangles and skin vertices; the frame arrays, skins and names
    // lent to it, the current frame's with the working positions committed) and hands its old frame
    // arrays and renumbering to the sink; it answers whether the edit is recorded and whether it
    // changed the model (FinishEdit's `changed`). Its record is made
    // and the undo list's slot reserved before the model changes; then the staged arrays trade places
    // with the model's and the record goes in, nothing of which can fail. When memory runs out before
    // that, the lent arrays go back and the model is exactly as it was. Then FinishEdit's refresh.
    struct StagedResult {
        bool Recorded = false;
        bool Changed = false;
    };
    using StagedStep = std::function<StagedResult(TCompleteModel& staged, MeshEditSink& sink)>;
    void RunStaged(const char* name, const StagedStep& edit);

  private:
    MeshEditContext& s_;
};

} // namespace karst
