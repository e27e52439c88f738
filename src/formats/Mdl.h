#pragma once
// Quake MDL models ("IDPO", version 6): the reader and the writer.
//
// File layout (little-endian): an 84-byte header (tag, version, f32 scale[3], f32 origin[3], f32
// bounding radius, f32 eye position[3], i32 skin entries, skin width, skin height, vertices,
// triangles, frame entries, sync type, flags, f32 size); skin entries (i32 type 0: one image of
// width x height bytes; type 1: i32 count n, n f32 intervals, n images); one skin-vertex record per
// vertex (i32 on-seam, s, t); triangles (i32 faces-front, three i32 vertex indices); frame entries
// (i32 type 0: a single frame; any other type: i32 count n, group bounding boxes, n f32 intervals,
// n single frames). A single frame is a bounding-box minimum and maximum (4 bytes each), a 16-byte
// name and one (x, y, z, normal index) byte quadruple per vertex; position = byte * scale + origin.
//
// MDL keeps one skin coordinate per vertex; a vertex on the seam, seen from a back-facing triangle,
// uses its coordinate shifted right by half the skin width. The reader turns that into separate skin
// vertices; the writer stores zero skin coordinates.
#include "formats/Md2.h"
#include "model/Model.h"
#include "platform/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace karst {

class ByteSource;

// On success the target is replaced by the file's model (Ident and Version 0); on failure the
// result holds the one refusal and the target is untouched. Skin groups become consecutive skins,
// frame groups consecutive frames. Files that end early, unknown skin types, empty groups, counts
// outside the limits and indices outside the counts are refused.
Outcome LoadMDL(TCompleteModel& target, const std::string& fileName);
Outcome LoadMDLFromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size);
// The same from any source of bytes (a file, an archive entry): the header is read and checked
// first, then each section once its length has been checked against what is left of the file; a
// model larger than the memory budget (ModelLoad.h) is refused before it is allocated.
Outcome LoadMDLFromSource(TCompleteModel& target, ByteSource& source);

// The questions the export asks, in order and while the answers are Yes (buttons Yes and No, a No
// ends the export without writing), about a model without frames, skins, vertices or faces. The
// text is the question and the title its box's ("No Frames" ...). The writer does not ask: whoever
// talks to the user does, before calling it.
std::vector<UserMessage> MdlSaveQuestions(const TCompleteModel& model);

// What the writer refuses, with its message: counts that disagree with the data (skins of another
// size than the header's, faces naming vertices that do not exist).
Outcome CheckMDL(const TCompleteModel& model);

// Writes one model-wide scale and origin, single skins, single frames with outward vertex normals
// (as the MD2 writer chooses them) and zero skin coordinates. A model whose counts disagree with
// its data is refused with a message; a file that cannot be written fails without a message of its
// own and leaves an existing file as it was. The model is not changed.
Outcome SaveMDL(const TCompleteModel& model, const std::string& fileName, const SaveProgress& progress = {});
// The same without the file.
Outcome EncodeMDL(const TCompleteModel& model, std::vector<std::uint8_t>& out,
                  const SaveProgress& progress = {});

} // namespace karst
