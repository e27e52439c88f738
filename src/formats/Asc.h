#pragma once
// 3D Studio ASCII meshes (".ASC"): named tri-mesh objects with a vertex list and a face list.
//
// Reading works on a lower-cased copy of the file, so every key is case-insensitive:
//   "named object:" ... "tri-mesh" ... "vertices:" <count> ... "faces:" <count>
//   "vertex <i>:" ... "x" ?<number> ... "y" ?<number> ... "z" ?<number>   (number two characters
//   "face <j>:"  ... "a" ?<index>  ... "b" ?<index>  ... "c" ?<index>     after its letter)
// Every vertex and face label of an object is searched from just after that object's face count,
// so the lists may come in any order. Objects with no vertices or no faces are skipped; each
// object's face indices are relative to its own vertices and are shifted past the objects before.
//
// Writing produces exactly:
//   Named Object: "<name>"
//   Tri-mesh, Vertices: <n>    Faces: <m>
//   Vertex List:
//   Vertex <i>: X: <x>    Y: <y>    Z: <z>
//   Face list:Face <j>:    A:<a> B:<b> C:<c> AB:1 BC:1 CA:1      (first face on the "Face list:" line)
//   Smoothing: 1                                                 (after every face line)
// with CR LF line ends and coordinates as FormatAscCoordinate gives them.
//
// Reasons of the parser and the readers, as codes: 0 success; -1 the file cannot be opened; -2 its
// length cannot be determined (or it is too large to read); -3 a "named object:" without a
// "tri-mesh"; -4 a count, vertex, face, marker or number missing or unreadable (or a count the file
// is too short for); -5 a face refers to a vertex outside the file; -7 the counts do not fit the
// model; -8 the model's limits would be exceeded (vertices, frames); -9 the file holds no objects
// (no object with vertices and faces: an empty file is refused, not read as an empty model). The readers fail
// with the text AscResultMessage gives for the code (the file's name in it), or for -7 and -8 with the
// model's own reason; on any failure the model is unchanged.
#include "formats/ImportAppend.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace karst {

struct AscMesh {
    std::vector<Vec3> Verts;
    std::vector<std::array<int, 3>> Faces; // (A, B, C) as in the file, shifted to the whole file's vertices
};

// Parses all objects of an ASC text (any case). Returns 0 or the codes -3, -4, -5, -8 above.
int ParseASC(std::string_view text, AscMesh& out);

// The text for a reader's result code (for a message box); empty for 0.
std::string AscResultMessage(int code, const std::string& fileName);

// Appends the mesh to m: AppendGeometry adds the faces with reversed winding (C, B, A) and the
// vertices to every frame, the working vertices becoming a copy of frame currentFrame's records;
// AppendFrame needs the file's counts to equal NumVerts and NumTris (-7) and adds one frame named
// frameName holding the file's positions.
Outcome ImportASCText(TCompleteModel& m, std::string_view text, const FrameName& frameName, ImportMode mode,
                      int currentFrame = 0);
// The same from a file; the frame name is the file name without directory and extension, cut to
// 15 characters.
Outcome ImportASC(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame = 0);

// Replaces the skin layout from a flat mesh: the face count must equal NumTris (-7); face j gives
// triangle j its SkinVerts (A, B, C); the vertices become the skin vertices (S = x, T = y, z
// ignored), all unselected.
Outcome ImportSkinMeshText(TCompleteModel& m, std::string_view text);
Outcome ImportSkinMesh(TCompleteModel& m, const std::string& fileName);

// The decimal digits of |value| rounded half away from zero to `significant` digits (0 rounds to
// the digit before the first), with the power of ten of the first digit, as number formatting in
// the program's text files needs them. digits is "0" for zero.
struct RoundedDecimal {
    std::string digits;
    int exponent = 0;
    bool negative = false;
};
RoundedDecimal RoundDecimal(double value, int significant);
// Places rounded digits in fixed notation with exactly `decimals` digits after the point
// ("-12.50000000"); the sign is dropped when every written digit is zero.
std::string FixedFromDecimal(const RoundedDecimal& d, int decimals);

// Fixed notation with 8 decimals after rounding to 8 significant digits (-12.5 -> "-12.50000000");
// more than 8 digits before the point gives exponent form with 8 significant digits.
std::string FormatAscCoordinate(float value);

// The whole file text for one object.
std::string AscText(std::string_view objectName, const std::vector<Vec3>& verts,
                    const std::vector<std::array<int, 3>>& faces);
// Frame `frame` of m: its own positions and every triangle's Verts in stored order.
std::string AscFrameText(const TCompleteModel& m, int frame);
// The skin layout as the object "SkinMesh": skin vertices as (S, T, 0), triangles' SkinVerts.
std::string AscSkinMeshText(const TCompleteModel& m);

// Write the texts above, replacing the file only once it is complete; a failure has no message of
// its own (the file could not be written, or the frame does not exist).
Outcome ExportASCFrame(const TCompleteModel& m, const std::string& fileName, int frame);
Outcome ExportSkinMesh(const TCompleteModel& m, const std::string& fileName);

} // namespace karst
