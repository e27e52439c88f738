#pragma once
// "Simple Quake Frames" files (".SQF"), little-endian:
//   0  3 bytes   "SQF"
//   3  i32       vertex count n
//   7  i32       face count m
//   11 n x 3 f32 positions x, y, z
//   11 + 12n     m x 3 i16 vertex indices
// Every position is turned a quarter turn about the z axis on import, (x, y, z) -> (-y, x, z), and
// the imported vertices and triangles arrive selected.
//
// Reasons of the parser, as codes: 0 success; -1 the file cannot be opened or is not SQF; -2 its
// length cannot be determined (or it is too large to read); -4 it is shorter than its counts, a
// count is negative or a position is not a number; -5 a face refers to a vertex outside the file;
// -7 the counts differ from the model's (append frame); -8 the model's limits would be exceeded.
// The readers fail with a text for a message box; on failure the model is unchanged.
#include "formats/ImportAppend.h"

#include <string>
#include <string_view>

namespace karst {

// Parses an SQF file into selected, already turned vertex records and selected triangles.
// Returns 0 or -1, -4, -5, -8.
int ParseSQF(std::string_view bytes, MeshGeometry& out);

// AppendGeometry: the triangles and, in every frame, the vertices are appended and the working
// vertices become a copy of frame currentFrame's records, so exactly the imported vertices and
// triangles are selected. AppendFrame: the counts must equal NumVerts and NumTris (-7); one frame
// named frameName is added.
Outcome ImportSQFBytes(TCompleteModel& m, std::string_view bytes, const FrameName& frameName, ImportMode mode,
                       int currentFrame = 0);
Outcome ImportSQF(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame = 0);

} // namespace karst
