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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace karst {

// 1 on success (the target replaced by the file's model: Ident and Version 0), 0 on failure with one
// message shown and the target untouched. Skin groups become consecutive skins, frame groups
// consecutive frames. Files that end early, unknown skin types, empty groups, counts outside the
// limits and indices outside the counts are refused.
int LoadMDL(TCompleteModel& target, const std::string& fileName);
int LoadMDLFromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size);

// Asks the host, in order and while the answers are Yes, about a model without frames, skins,
// vertices or faces; a No writes nothing (false). Otherwise writes one model-wide scale and origin,
// single skins, single frames with outward vertex normals (as the MD2 writer chooses them) and zero
// skin coordinates; true when the file was written. The model is not changed.
bool SaveMDL(const TCompleteModel& model, const std::string& fileName, const SaveProgress& progress = {});
// The same without the file (the prompts are asked all the same).
bool EncodeMDL(const TCompleteModel& model, std::vector<std::uint8_t>& out,
               const SaveProgress& progress = {});

} // namespace karst
