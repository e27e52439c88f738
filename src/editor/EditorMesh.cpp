// The editor session's share of mesh editing: the create tools, Create Vertex and Build Face, which
// live on the session's tools and interaction state, and the mesh part's context. The other
// commands are the part MeshEditing (editor/MeshEditingPart.h); the model operations MeshEditing.cpp.
#include "editor/Editor.h"

#include "editor/MeshEditing.h"
#include "editor/NavigationText.h"
#include "platform/Host.h"
#include "undo/MeshRecords.h"

#include <string>

namespace karst {

// ---- The mesh part's context and the face being built -------------------------------------------

void Editor::PartsBridge::ElementsRenumbered() {
    // Camera picks and face corners both refer to elements by number, so after a renumbering they
    // could name other elements.
    e_.InvalidateCameraPicks();
    e_.DropStaleFaceCorners();
}

void Editor::PartsBridge::RepaintSkinEditor() {
    e_.view_.Send(Receiver::SkinEditor, Notification::Repaint);
}

// Returns a partly built face to its first corner when the vertex numbers it holds no longer fit
// the model. States without a picked corner are left alone, so it can be called at any time.
void Editor::DropStaleFaceCorners() {
    const InteractionState s = Drag.State;
    if (s != InteractionState::FaceCorner2 && s != InteractionState::FaceCorner3 &&
        s != InteractionState::FaceCornerDone)
        return;
    const TCompleteModel& m = Doc.Main;
    const int n = m.Header.NumVerts;
    auto valid = [n](int v) { return v >= 0 && v < n; };
    // The numbering stamp and the vertex count were taken with the first corner, and both must
    // still match. V2 is not looked at in FaceCorner2, where it has not been picked yet.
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
    // The click may have toggled away from Build Face, so the state is checked before the corners
    // are cleared.
    if (Drag.State == InteractionState::FaceCorner1) Drag.V1 = Drag.V2 = Drag.V3 = -1;
}

Outcome Editor::AppendPendingVertex() {
    // With no vertex pending the outcome is empty, so pressing Enter then does nothing.
    if (Drag.State != InteractionState::PlaceVertex) return {};
    return MeshEditing.AppendVertexAt(Drag.A);
}

void Editor::PlacePendingVertex(const Vec3& at) {
    MakeToolCurrent(ToolButton::CreateVertex);
    // ToolButtonClick ignores clicks while the document is closing, so the switch is confirmed
    // before the drag state is touched.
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
    // A number out of range becomes -1, which TakeFaceCorner ignores. With 50 vertices, the
    // corners 3, 99, 5 fill only two places, no triangle is added and the result is false.
    for (int v : {a, b, c})
        TakeFaceCorner(v >= 0 && v < Doc.Main.Header.NumVerts ? v : -1, Drag.DragPane);
    return Doc.Main.Header.NumTris != tris;
}

// Takes one corner per call and moves the state on. A miss or a vertex already used leaves the
// state as it was, so the next press tries for the same corner again.
void Editor::TakeFaceCorner(int vertex, int pane) {
    // Comes before the switch: if the earlier corners are stale, this vertex is taken as the first
    // corner of a new face.
    DropStaleFaceCorners();
    TCompleteModel& m = Doc.Main;
    switch (Drag.State) {
    case InteractionState::FaceCorner1:
        if (vertex < 0) break;
        Drag.V1 = vertex;
        Drag.CornerPane = pane;
        // The stamp that DropStaleFaceCorners compares later; it is taken only here, so it covers
        // all the corners of the face.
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
            // The recorder has to be opened before AppendFace, so that it sees the model without
            // the new face.
            auto recorder = MeshEditing.BeginEdit("Build Face");
            AppendFace(m, Drag.V1, Drag.V2, Drag.V3);
            // Set before FinishEdit, so whatever that call sets off finds no face under
            // construction.
            Drag.State = InteractionState::FaceCorner1;
            MeshEditing.FinishEdit(recorder->Finish(m), true);
        }
        // Reached for refused corners too, so the tool is ready for the next face either way.
        Drag.State = InteractionState::FaceCorner1;
        Drag.V1 = Drag.V2 = Drag.V3 = -1;
    }
    RequestRedraw(RedrawRequest::AllPanes());
}

} // namespace karst
