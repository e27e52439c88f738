// The mesh-editing steps of edit scripts: each runs the editor's own command the way the window
// would, with the session's host answering its questions.
#include "script/EditSteps.h"
#include "script/StepHelpers.h"

#include "model/Model.h"

#include <algorithm>
#include <string>

namespace karst {

namespace {

Outcome RunCreateVertex(EditSession& s, const std::vector<ArgValue>& a) {
    // The Outcome lives only inside the if, and DragUnderWay fills it just when it returns true.
    if (Outcome r; DragUnderWay(s, r)) return r;
    Editor& e = s.Ed();
    const auto& p = a[0].Numbers;
    // The parsed doubles are narrowed to float; the Numbers kind admits only values that stay
    // finite as one.
    e.PlacePendingVertex({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
    // Enter is sent only once the tool is known to be active, so the key cannot reach the editor
    // in some other state.
    if (e.Drag.State != InteractionState::PlaceVertex)
        return Refuse("The Create Vertex tool could not be chosen.");
    KeyInput enter;
    enter.Key = 13;
    e.FormKeyDown(enter);
    return {};
}

Outcome RunBuildFace(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; DragUnderWay(s, r)) return r;
    Editor& e = s.Ed();
    const int verts = e.Doc.Main.Header.NumVerts;
    int v[3];
    for (int k = 0; k < 3; ++k) {
        v[k] = static_cast<int>(a[0].Numbers[static_cast<std::size_t>(k)]);
        // The table's bound is the fixed kMaxVerts, so the model's own count has to be tested
        // here. With 8 vertices, 7 passes and 8 is refused.
        if (v[k] >= verts)
            return Refuse("There is no vertex " + std::to_string(v[k]) + ": the model has " +
                          std::to_string(verts) + (verts == 1 ? " vertex." : " vertices."));
    }
    // All three pairs are compared, so 4,5,4 is refused as well as 4,4,5. A number out of range is
    // reported before a repeated one.
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) return Refuse("A face needs three different vertices.");
    if (!e.BuildFaceFromPicks(v[0], v[1], v[2])) return Refuse("The Build Face tool could not be chosen.");
    return {};
}

// Delete Selected, answering Yes to "Comfirmation" and `isolated` to "Delete Isolated".
Outcome Delete(EditSession& s, bool isolated) {
    if (Outcome r; DragUnderWay(s, r)) return r;
    ScriptedHost& host = s.DialogHost();
    // The order is that of the questions: the deletion first, then the isolated vertices.
    // Assigning replaces whatever was queued before.
    host.answers = {MsgResult::Yes, isolated ? MsgResult::Yes : MsgResult::No};
    const std::size_t shown = host.messages.size();
    s.Ed().DeleteButClick();
    // A question that was not asked leaves its answer in the queue, where it would answer a later
    // step's box.
    host.answers.clear();
    // The step itself answered the two questions: they are not the step's messages.
    auto& m = host.messages;
    // The search starts at the count taken before the click, so earlier messages stay, as do new
    // ones under other titles. The titles must match letter for letter.
    m.erase(std::remove_if(m.begin() + static_cast<std::ptrdiff_t>(shown), m.end(),
                           [](const RecordedMessage& r) {
                               return r.title == "Comfirmation" || r.title == "Delete Isolated";
                           }),
            m.end());
    return {};
}

Outcome RunDelete(EditSession& s, const std::vector<ArgValue>&) {
    return Delete(s, false);
}

Outcome RunDeleteIsolated(EditSession& s, const std::vector<ArgValue>&) {
    return Delete(s, true);
}

Outcome RunMirror(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; DragUnderWay(s, r)) return r;
    Editor& e = s.Ed();
    // A button is clicked only when its state differs from the letters. With X and Y down and "xz"
    // asked for, X is left alone, Y goes up and Z goes down. The buttons are not put back
    // afterwards.
    if (e.Axes.X != a[0].X) e.XButClick();
    if (e.Axes.Y != a[0].Y) e.YButClick();
    if (e.Axes.Z != a[0].Z) e.ZButClick();
    e.MirrorButClick();
    return {};
}

Outcome RunFlip(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r; DragUnderWay(s, r)) return r;
    s.Ed().FlipNormalButClick();
    return {};
}

// As with flip and subdivide, success means that the command was clicked; whether it changed the
// mesh is not examined.
Outcome RunWeld(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r; DragUnderWay(s, r)) return r;
    s.Ed().WeldButClick();
    return {};
}

Outcome RunSubdivide(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r; DragUnderWay(s, r)) return r;
    s.Ed().SubDivTriClick();
    return {};
}

Outcome RunExtrude(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; DragUnderWay(s, r)) return r;
    ScriptedHost& host = s.DialogHost();
    // The distance is typed into the dialog as written; the editor reads it.
    host.parameterAnswers = {std::vector<std::string>{a[0].Parts[0]}};
    s.Ed().ExtrudeButClick();
    // Drops the answer if the dialog never took it, so a later one does not find it.
    host.parameterAnswers.clear();
    return {};
}

} // namespace

void AddMeshEditSteps(std::vector<EditStepDef>& t) {
    t.push_back({"create-vertex",
                 {NumbersArg("X,Y,Z", 3)},
                 "Create Vertex with the pending point at X,Y,Z, then Enter: a vertex in every frame",
                 RunCreateVertex});
    t.push_back({"build-face",
                 {IntsArg("A,B,C", 3, 0, kMaxVerts)},
                 "Build Face picking vertices A, B, C in that order (the winding)",
                 RunBuildFace});
    t.push_back({"delete", {}, "Delete Selected, No to \"Delete Isolated\"", RunDelete});
    t.push_back({"delete-isolated", {}, "Delete Selected, Yes to \"Delete Isolated\"", RunDeleteIsolated});
    t.push_back({"mirror",
                 {KindArg(ArgKind::Axes, "LETTERS")},
                 "X/Y/Z buttons down exactly for LETTERS, then Mirror",
                 RunMirror});
    t.push_back({"flip", {}, "Flip Normals", RunFlip});
    t.push_back({"weld", {}, "Weld Selected", RunWeld});
    t.push_back({"subdivide", {}, "Subdivide", RunSubdivide});
    // NumbersArg is used rather than the Positive kind, which would demand a distance above 0.
    t.push_back({"extrude", {NumbersArg("D", 1)}, "Extrude, D typed as the distance", RunExtrude});
}

} // namespace karst
