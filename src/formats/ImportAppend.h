#pragma once
// What every mesh reader (ASC, 3DS, LWO, SQF) shares: the geometry a reader collected, the two ways
// of adding it to a model, the limits that refuse an import, and whole-file reading.
//
// A reader parses and checks first and only then calls an Append function; the Append functions
// cannot fail once CheckAppend has passed, so a refused import leaves the model exactly as it was.
#include "model/Model.h"
#include "platform/Outcome.h"

#include <string>
#include <string_view>
#include <vector>

namespace karst {

enum class ImportMode { AppendGeometry, AppendFrame };

// Geometry in the model's own terms: vertex records (flags as the reader wants them appended) and
// triangles whose Verts index Verts below (not yet shifted by the model's vertex count).
struct MeshGeometry {
    std::vector<TModelVertex> Verts;
    std::vector<TModelTriangle> Tris;
};

// How the working vertices are rebuilt after appending geometry.
enum class WorkVertsRule {
    CopyCurrentFrame, // a copy of the current frame's records, flags included
    KeepAndAppend,    // existing working vertices kept; the new ones appended unselected and visible
};

// Largest mesh file read into memory; anything bigger is refused before allocating.
constexpr std::size_t kMaxMeshFileSize = 64u * 1024u * 1024u;

// Reads a whole file, or an archive entry named ARCHIVE.pak:ENTRY. Fails with "Could not open file
// NAME" when it cannot be opened (an entry also when it is missing or too large), or "Could not read
// file NAME" when its length cannot be determined or it is larger than kMaxMeshFileSize.
Outcome ReadWholeFile(const std::string& fileName, std::string& bytes);
// Replaces (or creates) a file with bytes, atomically; a failure without a message of its own when
// it could not be written, and then any previous file is untouched.
Outcome WriteWholeFile(const std::string& fileName, std::string_view bytes);

// The file name without directory and extension, cut to its first 15 characters.
FrameName FrameNameFromFile(std::string_view fileName);

// True when every triangle corner indexes g.Verts.
bool IndicesInside(const MeshGeometry& g);

// Ok when g can be added to m in the given mode, else failed with the reason in words: the model has
// no frame to add to, would exceed 32767 vertices (16-bit indices) or already has 2048 frames. The
// count comparison of an added frame is each reader's own (its texts and codes differ).
Outcome CheckAppend(const TCompleteModel& m, const MeshGeometry& g, ImportMode mode);

// Appends the triangles (Verts shifted by the old NumVerts) and, to every frame, the vertex
// records; then rebuilds the working vertices by `rule` from frame `currentFrame` (clamped). A
// model without skin vertices gets one at (0, 0) so the triangles' skin index 0 stays valid.
void AppendGeometry(TCompleteModel& m, const MeshGeometry& g, WorkVertsRule rule, int currentFrame);

// Adds one frame after the last one holding `records` (NumVerts of them) and named `name`.
void AppendFrame(TCompleteModel& m, std::vector<TModelVertex> records, const FrameName& name);

} // namespace karst
