#pragma once
// Picking and the selection rules of the main window, over the model's flags: the working vertices'
// Selected and Visible (shared by every frame) and the triangles' Selected, Visible and SkinSelected.
// Everything here is plain: the Editor adds the undo records, AfterSelectionChange and the repaints.
//
// Picks collect marks (one byte per vertex or triangle, 1 = picked) and change no flag; ApplyPick
// merges marks into the selection.
#include "model/Model.h"
#include "render/CameraView.h"
#include "undo/AffectedSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace karst {

// Where the last camera render drew the edited model, for picks in the camera pane. Valid only while
// the model still has the vertex and triangle counts of that render (and until the editor drops it
// when elements are renumbered): a vertex that was behind the camera or did not exist at that render
// is never hit, nor a triangle that uses one.
struct CameraPicks {
    bool Valid = false;
    std::vector<ProjectedVertex> Projected; // one per vertex of that render
    int NumVerts = 0;
    int NumTris = 0;
    CameraOptions Options; // the options of that render (facing test of face picks)

    // The projected position of vertex i when it was in front of the camera at that render.
    bool At(const TCompleteModel& model, int i, int& u, int& v) const;
};

// The two pane coordinates (p, q) of a point in a flat pane: XY (X, Y), XZ (X, Z), ZY (Y, Z); the camera
// pane gives (x, y) (its pixel offsets).
void PaneCoordinates(int pane, const Vec3& point, float& p, float& q);

// Vertex pick rule. Flat panes: visible, and |trunc(p - v.p)| < 1.5 / zoom and |trunc(q - v.q)| <
// 1.5 / zoom. Camera pane: visible, in front at the last render, and within 3 pixels on each axis of
// its projected position. `point` is the pointer in the pane (model point, or camera pixel offsets).
bool VertexHit(const TCompleteModel& model, int vertex, int pane, const Vec3& point, float zoom,
               const CameraPicks& camera);
// Every hit vertex (click pick, vertex mode).
std::vector<std::uint8_t> PickVerticesAt(const TCompleteModel& model, int pane, const Vec3& point, float zoom,
                                         const CameraPicks& camera);
// The first hit vertex in index order that is none of `exclude` (face building), or -1.
int FirstVertexAt(const TCompleteModel& model, int pane, const Vec3& point, float zoom,
                  const CameraPicks& camera, int exclude1 = -1, int exclude2 = -1);
// Box pick, vertex mode: flat panes [min, max) on both pane axes; camera pane [min, max] of the
// projected positions. Only visible vertices.
std::vector<std::uint8_t> PickVerticesInBox(const TCompleteModel& model, int pane, const Vec3& a,
                                            const Vec3& b, const CameraPicks& camera);
// Click pick, face mode. Flat panes: every visible triangle with a corner within |trunc(d)| <
// 0.1 / zoom on both axes (the corner need not be visible). Camera pane: of the visible triangles
// facing the camera (facing value above 1) whose projected corners contain the pointer, the one of
// the smallest depth sum (ties: the lower number); at most one.
std::vector<std::uint8_t> PickFacesAt(const TCompleteModel& model, int pane, const Vec3& point, float zoom,
                                      const CameraPicks& camera);
// Box pick, face mode: every visible triangle with a corner in [min, max) on both axes (projected
// positions in the camera pane).
std::vector<std::uint8_t> PickFacesInBox(const TCompleteModel& model, int pane, const Vec3& a, const Vec3& b,
                                         const CameraPicks& camera);

// 2D containment of q in the triangle p1 p2 p3 by the edge/midpoint segment test (single precision).
bool PointInTriangle(float p1x, float p1y, float p2x, float p2y, float p3x, float p3y, float qx, float qy);
// Both axes between the corners, inclusive, corners in either order.
bool PointInRect(float c1x, float c1y, float c2x, float c2y, float px, float py);

// The selection flags of a mode: one byte per vertex (vertices), per triangle (faces), none (bones).
std::vector<std::uint8_t> SelectionFlags(const TCompleteModel& model, ElementMode mode);
// Merges marks into the selection of the mode: add sets Selected where marked, remove clears it there;
// unmarked elements keep their flag. With `object` the marks first grow to whole connected pieces.
void ApplyPick(TCompleteModel& model, ElementMode mode, std::vector<std::uint8_t> marks, bool add,
               bool object);
// Sets the selection of the mode to exactly `flags` (one byte per element; missing bytes count 0).
void SetSelectionFlags(TCompleteModel& model, ElementMode mode, const std::vector<std::uint8_t>& flags);

// The Edit menu's selection commands, vertex and face mode (bones: All and None select all bones or
// none; the others do nothing).
void SelectAllElements(TCompleteModel& model, ElementMode mode);       // every visible element
void SelectNoElements(TCompleteModel& model, ElementMode mode);        // every visible element cleared
void SelectInverseElements(TCompleteModel& model, ElementMode mode);   // every visible element toggled
void SelectConnectedElements(TCompleteModel& model, ElementMode mode); // whole connected pieces
void SelectTouchingElements(TCompleteModel& model, ElementMode mode);

// Hiding (bones: nothing). Hide Selected hides and clears the selected elements, Hide Unselected
// hides the others, Unhide All shows every element of the mode.
void HideSelectedElements(TCompleteModel& model, ElementMode mode);
void HideUnselectedElements(TCompleteModel& model, ElementMode mode);
void UnhideAllElements(TCompleteModel& model, ElementMode mode);

// Clears Selected of every hidden vertex and every hidden triangle.
void DeselectHidden(TCompleteModel& model);
// Mean working position of the selected visible vertices (vertex mode) or of the visible corners of
// selected visible triangles, each once (face mode); (0, 0, 0) when none or in bones mode.
Vec3 SelectionCentroid(const TCompleteModel& model, ElementMode mode);
// Vertex mode: a vertex is Selected (visibility not considered); faces: a triangle is; bones: a bone.
bool AnySelected(const TCompleteModel& model, ElementMode mode);

// The right-press conversions of the mode buttons (no record). A right press on "Vertex" in face mode:
// every triangle whose three corners are selected vertices becomes selected (others keep their flag).
// A right press on "Face" in vertex mode: every corner of every triangle becomes a selected vertex,
// whatever the triangles' flags.
void SelectFacesOfSelectedVertices(TCompleteModel& model);
void SelectEveryTriangleCorner(TCompleteModel& model);

// The three counters of the bottom strip: selected and visible, visible, total of the mode; "-" each
// in bones mode.
struct SelectionCounts {
    std::string Selected;
    std::string Visible;
    std::string Total;
};
SelectionCounts CountSelection(const TCompleteModel& model, ElementMode mode);

} // namespace karst
