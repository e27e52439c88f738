#pragma once
// The mesh-editing operations of the main window on the model itself: appending a vertex and a face,
// deleting the selected vertices or faces, mirroring the selection, flipping the selected faces,
// extruding the selected faces, subdividing them and welding the selected vertices. They act on the
// working vertices, on every frame array, on the triangles and (Subdivide, and new faces without a
// skin vertex to use) on the skin vertices, and keep the model's invariants: every array holds as
// many records as its count, every triangle index is valid, and every kind whose numbering changed
// has a new numbering identity (TCompleteModel::Renumbered).
//
// Everything here is plain: the Editor's handlers (Editor.h) ask the user, check the index limits
// with the counts below, take the undo snapshot, set the modified flag and refresh the views.
// Counts change by building the new arrays once; element order is always kept, removed elements are
// dropped and the survivors renumbered consecutively in their old order. Every operation is linear
// in the size of the model.
#include "model/Model.h"
#include "undo/AffectedSet.h"
#include "undo/MeshRecords.h"

#include <memory>

namespace karst {

// What an operation tells the record of its edit (MeshEditRecorder). The operations that change the
// number of vertices build every frame array anew; given a sink, they move each old array into it,
// in frame order, instead of freeing it, and say which old vertices and triangles live on under which
// numbers (MeshEditSink). An operation either replaces every frame array or none.
using FrameSink = MeshEditSink;

// ---- Create Vertex and Build Face --------------------------------------------------------------

// Appends one vertex at `at`, selected and visible (other fields as constructed), to the working
// vertices and, as the same record, to every frame array. False, changing nothing, when the model
// already holds kMaxVerts vertices.
bool AppendVertex(TCompleteModel& m, const Vec3& at, FrameSink* sink = nullptr);

// New triangles use skin vertex 0; a model without skin vertices first gets one at (0, 0), not
// selected. Answers whether one was appended.
bool EnsureSkinVertexZero(TCompleteModel& m);

// Three different vertices of the model.
bool ValidFaceCorners(const TCompleteModel& m, int v1, int v2, int v3);

// Appends the triangle (v1, v2, v3) in that winding, skin vertices (0, 0, 0), selected and visible
// (its centre and normal are left for UpdateFaceNormals). False, changing nothing, when the corners
// are not ValidFaceCorners.
bool AppendFace(TCompleteModel& m, int v1, int v2, int v3);

// ---- Delete Selected ---------------------------------------------------------------------------

// Vertex mode: removes every vertex whose Selected is set in the working vertices (visibility is not
// considered) from the working vertices and every frame array, and every triangle using one. The kept
// records are copied whole; the kept triangles keep their records with their corners renumbered. Skin
// vertices are not touched. Answers whether anything was removed.
bool DeleteSelectedVertices(TCompleteModel& m, FrameSink* sink = nullptr);

// Face mode: removes every triangle whose Selected is set (visibility is not considered); with
// `deleteIsolated`, then every vertex that no remaining triangle uses, also vertices that no triangle
// used before. Answers whether anything was removed.
bool DeleteSelectedFaces(TCompleteModel& m, bool deleteIsolated, FrameSink* sink = nullptr);

// ---- Mirror ------------------------------------------------------------------------------------

// Which coordinates are reflected (X by ZBut, Y by XBut, Z by YBut) and where: the working vertices
// only, or the frames First ... Last (kept within the frames) and the working vertices when
// CurrentFrame lies among them.
struct MirrorRequest {
    bool ReflectX = false;
    bool ReflectY = false;
    bool ReflectZ = false;
    bool OverRange = false;
    int First = 0;
    int Last = 0;
    int CurrentFrame = 0;
    // The working positions go to CurrentFrame's array first (TCompleteModel::CommitWorkVerts), once
    // everything the mirror allocates is allocated, so that a mirror that runs out of memory changes
    // nothing. Only when it mirrors: otherwise the caller commits.
    bool CommitWork = false;
};

enum class MirrorResult {
    Nothing,    // no affected vertex, no axis, or no frame in the range
    Mirrored,   // the affected vertices were reflected
    OutOfRange, // a reflected coordinate would not fit a 32-bit float: nothing changed
};

// Reflects the affected vertices through the selection centre (SelectionCentroid of the working
// vertices): vertex mode, every Selected vertex; face mode, every corner of every Selected triangle
// (visibility is not considered); bones mode, none. Windings are not changed. The normals are left
// to the caller. Given `record`, a mirror sets it to the record that reverts it (MirrorUndoNode,
// "Mirror"); it targets the frames, so the working positions must have been committed to the current
// frame first (or CommitWork asked). The reflection is made in place after the record is complete:
// memory that runs out leaves the model as it was.
MirrorResult MirrorSelection(TCompleteModel& m, ElementMode mode, const MirrorRequest& request,
                             std::unique_ptr<BaseUndoNode>* record = nullptr);

// ---- Flip Normals ------------------------------------------------------------------------------

// Every Selected triangle exchanges its first and third corner (vertices and skin vertices); then the
// centres and normals of the selected triangles follow from the working vertices. Answers whether
// any triangle was selected; then `record`, when given, is set to the record that turns them back
// (FlipUndoNode, "Flip Normals").
bool FlipSelectedFaces(TCompleteModel& m, int currentFrame, std::unique_ptr<BaseUndoNode>* record = nullptr);

// ---- Extrude -----------------------------------------------------------------------------------

// The vertices Extrude duplicates: the corners, each once, of the triangles that are Selected and
// Visible (the faces it moves once the hidden ones are deselected).
int ExtrudeDuplicateCount(const TCompleteModel& m);

struct ExtrudeCounts {
    int Duplicates = 0;
    int SideTriangles = 0;
    // A duplicate would lie beyond the float range (a huge distance, or faces so large that their
    // normals overflow): nothing was changed.
    bool OutOfRange = false;
};

// Moves the Selected triangles F (there must be some; hidden ones are expected to be deselected) by
// `distance` along their negated mean normal and joins them to the rest by two side triangles per
// boundary edge (an edge no other triangle of F has, in either direction):
//  - every corner i of F gets a duplicate i' (ascending i, from NumVerts on): in the working vertices
//    at i + distance n, n the normalised negated mean of F's stored normals; in every frame f at
//    frame f's i + distance n_f, n_f the same from F's normals in frame f's positions;
//  - F's corners become their duplicates (their other fields stay);
//  - for each triangle of F in index order and each of its boundary edges e0 = (k0, k1), e1 = (k1, k2),
//    e2 = (k2, k0) in that order, two side triangles are appended: (a, b, b') and (b', a', a) for e0,
//    (b', a, b) and (a, b', a') for e1, (b, b', a) and (a', a, b') for e2; skin vertices (0, 0, 0)
//    (skin vertex 0 made when none exists), not selected, visible.
// The caller checks the vertex limit with ExtrudeDuplicateCount first and recomputes the normals.
ExtrudeCounts ExtrudeSelectedFaces(TCompleteModel& m, float distance, FrameSink* sink = nullptr);

// ---- Subdivide ---------------------------------------------------------------------------------

struct SubdivideCounts {
    int Centres = 0;     // one new vertex per Selected triangle
    int SkinCentres = 0; // one new skin vertex per Selected triangle with three different skin vertices
};

// What Subdivide would add.
SubdivideCounts SubdivideCount(const TCompleteModel& m);

// Splits every Selected triangle (visibility is not considered; the j-th of them, in index order) at
// its centre c_j = NumVerts + j, placed in every frame at the mean of its corners in that frame: the
// triangle becomes (k0, c_j, k2) and the triangles NumTris + 2j = (k0, k1, c_j) and NumTris + 2j + 1
// = (c_j, k1, k2) are added, all three newly constructed (not selected, visible). A triangle with
// three different skin vertices gets a skin centre (the mean of its skin vertices, in index order
// from NumSkinVerts on) and the skin vertices (s0, sc, s2), (s0, s1, sc), (sc, s1, s2); any other keeps
// (s0, s1, s2) and its two new triangles get (0, 0, 0). Means are worked in double (a sum of three
// large coordinates would overflow a float) and stored as floats. The working vertices become a copy of the
// current frame's records, flags included. The caller checks the limits with SubdivideCount, then
// sets the working positions from the current frame and recomputes the normals.
SubdivideCounts SubdivideSelectedFaces(TCompleteModel& m, int currentFrame, FrameSink* sink = nullptr);

// ---- Weld --------------------------------------------------------------------------------------

// Merges the vertices W whose Selected is set in the working vertices (visibility is not considered)
// into the lowest of them, f0: the others are removed and the rest renumbered in index order; every
// triangle's corners follow (a triangle whose corners now coincide stays). In every frame f0's record
// is the last of W's, placed at the mean of W's positions in that frame. The working vertices become
// newly constructed records (unselected, visible); the caller sets their positions from the current
// frame and recomputes the normals. False, changing nothing, when no vertex is selected.
bool WeldSelectedVertices(TCompleteModel& m, FrameSink* sink = nullptr);

} // namespace karst
