#pragma once
// 3D Studio binary files (".3DS"): a tree of chunks, each a u16 identifier, a u32 length counting its
// 6 header bytes, its data and its children, then the data and the children; little-endian.
//
// The reader understands 0x4D4D main, 0x3D3D editor, 0x4000 named object (NUL-terminated name,
// ignored), 0x4100 triangle mesh, 0x4110 vertex list (u16 n, n x f32 x, y, z) and 0x4120 face list
// (u16 m, m x u16 a, b, c, flags, then its own children, skipped); every other chunk is skipped by
// its length. All vertex lists of a file form one list of at most 2048 vertices, all face lists one
// list of at most 4096 faces; face (a, b, c) becomes the triangle (c, b, a) plus the number of
// vertices collected before the face list's own object (the count after the previous face list).
// Materials, mapping, cameras and lights are neither read nor written.
//
// The writer produces one mesh object and a minimal keyframer:
//   4D4D main { 0002 version i32 3,
//     3D3D editor { 3D3E mesh version i32 3, 0100 master scale f32 0.0625,
//       4000 object name\0 { 4100 mesh { 4110 vertices, 4160 local axes (0.0625 scale, origin 0),
//         4120 faces (c, b, a, flags 7) { 4150 smoothing i32 1 per face } } } },
//     B000 keyframer { B00A header u16 5 "KARSTSCENE\0" i32 10, B008 segment 0..10, B009 time 0,
//       B002 object node { B030 id 0, B010 name\0 0 0 FFFF, B013 pivot 0,
//         B020 position 0, B021 rotation 0, B022 scale 1 (one key each at frame 0) } } }
// Every length is filled in after the chunk's children are written.
#include "formats/ImportAppend.h"

#include <string>
#include <string_view>

namespace karst {

// The texts of the reader's refusals.
inline constexpr const char* k3dsNotA3ds = "Not a 3DS file.";
inline constexpr const char* k3dsUnexpectedEnd = "Unexpected End of file.";
inline constexpr const char* k3dsTooManyVerts = "file exceed maximum number of vertices";
inline constexpr const char* k3dsTooManyTris = "file exceeds maximum number of triangles";
inline constexpr const char* k3dsCountMismatch = "Incorrect Number of vertices or Triangles";
// A chunk shorter than its header, overrunning its parent or nested absurdly deep.
inline constexpr const char* k3dsDamagedChunk = "Damaged 3DS file: a chunk does not fit inside its parent.";
inline constexpr const char* k3dsBadFace =
    "Damaged 3DS file: a face refers to a vertex that is not in the file.";
inline constexpr const char* k3dsBadNumber = "Damaged 3DS file: a vertex position is not a number.";

constexpr int k3dsMaxVerts = 2048;
constexpr int k3dsMaxFaces = 4096;

// Parses the chunk tree into geometry (triangles already reversed and offset). A failure holds one
// of the texts above.
Outcome Parse3DS(std::string_view bytes, MeshGeometry& out);

// Appends the file's geometry or adds it as a frame named frameName, exactly as the ASC reader
// does. On failure the result holds a text for a message box, and m is unchanged.
Outcome Import3DSBytes(TCompleteModel& m, std::string_view bytes, const FrameName& frameName, ImportMode mode,
                       int currentFrame = 0);
// Fails with "Could not open file " + fileName when the file cannot be read.
Outcome Import3DS(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame = 0);

// The file bytes for frame `frame` of m (positions from the frame's own array). Empty when the
// frame does not exist or the model has more vertices or triangles than 16-bit counts can hold.
std::string Export3DSFrameBytes(const TCompleteModel& m, int frame);
// Fails without a message of its own when there is nothing to write or the file could not be
// written; an existing file is then kept as it was.
Outcome Export3DSFrame(const TCompleteModel& m, const std::string& fileName, int frame);

} // namespace karst
