#pragma once
// LightWave objects (".LWO", the LWOB form), IFF chunks, big-endian:
//   "FORM" u32 size "LWOB" then chunks of tag (4 bytes) + u32 size + data, padded to an even size:
//   "PNTS"  size / 12 points, three f32 x, y, z each
//   "POLS"  polygons: u16 vertex count k, k x u16 point indices, i16 surface; a negative surface
//           is followed by a u16 count of detail polygons, which follow as ordinary polygons
//   others  skipped by their size
// A triangle (i1, i2, i3) becomes (i3, i2, i1); a quad (i1, i2, i3, i4) the two triangles
// (i3, i2, i1) and (i4, i3, i1); polygons of any other size are skipped. Positions are as stored.
//
// The readers fail with "Could not open file " + the name when the file cannot be read, "Number of
// Triangles different in file" and "Numver of Vertices different in File" for an added frame whose
// counts differ, and for a refused file one of the texts below or a limit text of CheckAppend. On
// any failure the model is unchanged.
#include "formats/ImportAppend.h"

#include <string>
#include <string_view>

namespace karst {

inline constexpr const char* kLwoTriangleMismatch = "Number of Triangles different in file";
inline constexpr const char* kLwoVertexMismatch = "Numver of Vertices different in File";
inline constexpr const char* kLwoNotLwob = "Not a LightWave object file (only the LWOB form can be read).";
inline constexpr const char* kLwoDamaged = "The LightWave object file is damaged or cut short.";
inline constexpr const char* kLwoBadIndex =
    "The LightWave object file is damaged: a polygon refers to a point that is not in it.";
inline constexpr const char* kLwoTooManyPoints =
    "The LightWave object has more points than a model can hold (32767).";

// What the LWO reader collected: points (unselected, visible) and triangles (indices into them).
using TLoadVertFace = MeshGeometry;

// Parses the IFF structure. A failure holds kLwoNotLwob, kLwoDamaged, kLwoBadIndex or
// kLwoTooManyPoints.
Outcome ParseLWO(std::string_view bytes, TLoadVertFace& out);

// AppendGeometry: points appended to every frame and, unselected and visible, after the existing
// working vertices (whose flags are kept); triangles appended unselected. AppendFrame: the counts
// must equal NumTris and NumVerts; the new frame is a copy of the last frame's records with the
// file's positions, unselected, named frameName.
Outcome ImportLWOBytes(TCompleteModel& m, std::string_view bytes, const FrameName& frameName,
                       ImportMode mode);
Outcome ImportLWO(TCompleteModel& m, const std::string& fileName, ImportMode mode);

} // namespace karst
