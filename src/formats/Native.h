#pragma once
// The native model format (".KST"): the editor's own document format, a plain image of the model
// store so that everything the editor keeps survives a save and load unchanged.
//
// Layout, all numbers little-endian (i16/i32 signed, f32 IEEE single):
//   1  tag, the three bytes "KST"                                          3
//   2  header block: seventeen i32 in TModelHeader order, as stored         68
//   3  NumSkins skin images, SkinWidth x SkinHeight bytes each, top row first
//   4  NumSkins skin names, 64 bytes each
//   5  NumSkinVerts skin-vertex records                                     12 each
//        f32 S, f32 T, u8 Selected, 3 bytes padding (0)
//   6  NumTris triangle records                                             40 each
//        3 x i16 Verts, 3 x i16 SkinVerts, 3 x f32 Centre, 3 x f32 Normal,
//        u8 Selected, u8 Visible, u8 SkinSelected, 1 byte padding (0)
//   7  NumFrames frame names, 16 bytes each
//   8  for each frame in order, NumVerts vertex records                     36 each
//        3 x f32 X Y Z, u8 Selected, u8 Visible, 2 bytes padding (0),
//        f32 reserved (1.0), 4 x u32 reserved (0) - both as held in the frame's records
// There is no padding between sections and nothing after section 8.
//
// The working vertices, the bones and the MD2 command workspace are not stored.
#include "model/Model.h"
#include "platform/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karst {

class ByteSource;

constexpr std::size_t kNativeTagSize = 3;
constexpr std::size_t kNativeHeaderSize = 68;
constexpr std::size_t kNativePreambleSize = kNativeTagSize + kNativeHeaderSize;
constexpr std::size_t kNativeSkinVertSize = 12;
constexpr std::size_t kNativeTriangleSize = 40;
constexpr std::size_t kNativeVertexSize = 36;

// The exact size in bytes of a native file with this header, or nothing when the header cannot
// describe a model this program holds: a negative count or skin size, more than 32 skins or 2048
// frames, more than 32767 vertices or skin vertices. Computed without overflow.
std::optional<std::uint64_t> NativeFileSize(const TModelHeader& header);

// Writes the model to fileName; a failure has no message of its own. The file is first written beside the
// target under a temporary name and renamed over it only when complete, so a failed save leaves an
// existing file as it was; an existing file keeps its permissions. A model whose arrays disagree
// with its header counts, whose counts are outside the limits above, or whose triangles index
// outside the arrays is not written, so every file written here loads again. The model is not
// changed; callers commit the working vertices first.
Outcome SaveNative(const TCompleteModel& model, const std::string& fileName);

// The bytes SaveNative writes, or nothing for a model it refuses.
std::optional<std::vector<std::uint8_t>> NativeBytes(const TCompleteModel& model);

// Reads a native file into target. The file is refused, with a message naming what is wrong, and
// target left exactly as it was, when it cannot be read, its tag is not "KST" ("Error, not a KST
// File"), a header count fails NativeFileSize (the count, its value and its range are named), the
// model would take more than the memory budget (ModelLoad.h), its length is not exactly the size
// the header announces (both lengths named; checked before anything is allocated; trailing bytes
// count as damage), or a face indexes a vertex or skin vertex outside the counts (the face named).
// The header is read first and then the sections in pieces, so the file is never held in memory
// beside its model. Flags, centres and normals are taken as stored. On success the target's arrays
// and header are replaced (its bones stay), Empty is false and the working vertices are fresh (at
// the origin, unselected, visible): the caller copies frame 0 into them.
Outcome LoadNative(TCompleteModel& target, const std::string& fileName);

// The same reader over bytes in memory, and over any source of bytes (an archive entry).
Outcome LoadNativeFromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size);
Outcome LoadNativeFromSource(TCompleteModel& target, ByteSource& source);

} // namespace karst
