#pragma once
// Copy and paste between models: the paste buffer that "&Copy Selected" fills with a whole copy of
// the main model, and the three ways of pasting it back — blended into the current frame's working
// vertices ("Replace the Vertices"), appended to the model as new geometry ("Append the Vertices to
// the Model"), and blended into a range of frames ("Paste to Rang&e").
//
// Elements pair by index: the buffer's vertex i blends into the main model's vertex i, and only
// indices present in both models take part, so a buffer copied from another model (a paste after a
// load) combines the two index by index. Blending moves W to W + (B - W) x f per coordinate, with
// f = blend / 100 in single precision; the blend is worked in double and rounded once, so f = 0 keeps
// W, f = 1 gives B, and the result always lies between the two.
#include "model/Model.h"
#include "undo/AffectedSet.h"

#include <string>

namespace karst {

// The paste buffer: the third model of the program, and the selection mode of its copy.
struct PasteBuffer {
    TCompleteModel Model;
    ElementMode PasteMode = ElementMode::Vertices;
    // "&Paste" and "Paste to Rang&e" are enabled from the first copy on.
    bool PasteEnabled = false;
};

// The buffer becomes a complete copy of `main` (the caller commits first); PasteMode := mode.
void CopySelected(PasteBuffer& buffer, const TCompleteModel& main, ElementMode mode);

// f of a blend factor 0 .. 100 (clamped), in single precision.
float BlendFraction(int blend);

// "Replace the Vertices" into the main model's working vertices. Faces mode: the corners, in the
// model's own triangles, of every triangle index selected in the buffer are selected (and blended
// where the buffer has their vertex), then the triangles' Selected flags become the buffer's. Vertices mode:
// each vertex selected in the buffer is blended and selected, each other one deselected. Elements beyond the
// shorter model keep their flags.
void PasteReplace(TCompleteModel& main, const PasteBuffer& buffer, float f);
// The vertices whose positions PasteReplace blends, ascending (what its undo record keeps).
std::vector<std::int32_t> PasteReplaceVerts(const TCompleteModel& main, const PasteBuffer& buffer);

// What an append would add.
struct AppendCounts {
    int Verts = 0;
    int Tris = 0;
    int SkinVerts = 0;
};
// The vertices, triangles and skin vertices "Append the Vertices to the Model" takes from the buffer.
AppendCounts CountAppend(const PasteBuffer& buffer);
// Whether the model can take them: at most kMaxVerts vertices and kMaxSkinVerts skin vertices.
bool AppendFits(const TCompleteModel& main, const AppendCounts& counts);
// The message shown when it cannot.
std::string AppendLimitMessage();

// "Append the Vertices to the Model". Taken vertices: vertices mode, the buffer's selected ones;
// faces mode, every corner of a selected buffer triangle. They are added after the model's vertices
// in buffer order, the same record (the buffer's working vertex) in every frame. Every buffer
// triangle whose three corners are taken is added with its corners renumbered, and the skin vertices
// those triangles use are added in buffer order (S, T copied, selected) and the triangles' skin
// indices renumbered to them, so no added triangle refers to a skin vertex that was not copied.
// Afterwards: vertices mode, exactly the new vertices are selected and no triangle; faces mode,
// exactly the new triangles and no vertex. The model's own vertices keep their visibility. The kinds
// that grew get a new numbering. False,
// changing nothing, when the model cannot hold the additions (AppendFits). Every array is grown to
// its new size before any element changes: memory that runs out leaves the model's elements as they
// were.
bool PasteAppend(TCompleteModel& main, const PasteBuffer& buffer);

// The vertices "Paste to Rang&e" blends: faces mode, the corners of the main model's selected
// triangles; vertices mode, the buffer's selected vertices. One byte per main-model vertex.
std::vector<std::uint8_t> PasteRangeMask(const TCompleteModel& main, const PasteBuffer& buffer);
// Blends the masked vertices of frames first .. last (kept inside the frames) towards the buffer's
// working vertices and clears the last reserved word of each blended record. The working vertices
// are left alone.
void PasteToRange(TCompleteModel& main, const PasteBuffer& buffer, int first, int last, float f);
// The vertices whose records PasteToRange blends in each frame of its range, ascending.
std::vector<std::int32_t> PasteRangeVerts(const TCompleteModel& main, const PasteBuffer& buffer);

} // namespace karst
