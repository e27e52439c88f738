#pragma once
// Quake 3 models (MD3), read by the program itself: every key frame becomes a frame.
//
// The file (little-endian): a 108-byte header ("IDP3", version 15, the model's name, flags, the
// counts of frames, tags, surfaces and skins, and the offsets of the frames, tags, surfaces and the
// end); 56-byte frame records (bounds, origin, radius, then the frame's 16-byte name); 112-byte tags
// per frame; then the surfaces one after the other, each with a 108-byte header of its own ("IDP3",
// name, flags, the counts of frames, shaders, vertices and triangles, and the offsets, from the
// surface's start, of its triangles, shaders, texture coordinates, positions and end). A surface
// holds 68-byte shaders (a 64-byte name and an index), triangles of three 32-bit vertex indices,
// two floats (s, t) per vertex, and per frame per vertex an 8-byte record: x, y and z as 16-bit
// numbers in 1/64 units and an encoded normal.
//
// Every surface is read, and all of them are joined into one mesh as the import of other tools'
// files joins a file's meshes (formats/AssimpImport.h, ModelFromKeyFrameMeshes): welded, the skin
// coordinates (s, t) scaled to the skin. Positions are the file's, in the game's Z-up axes. Frames
// take the file's frame names when each frame has its own, else "frame01", "frame02" ... The skin is
// the texture the first surface's first shader names, when a file of that name (or the same name as
// TGA, JPEG or PNG) lies beside the model (the name taken as a path under the model's directory,
// without root, drive or ".." parts, so a file cannot name one elsewhere); else the skin is blank
// and the result says so. Tags,
// stored normals, the other shaders and the frames' bounds are not kept.
//
// Refused with a message, the target unchanged: a file that is not an MD3 of version 15, counts
// that are negative or more than a model can hold, a section (frames, tags, a surface, its
// triangles, shaders, texture coordinates or positions) that starts or ends outside the file, a
// surface of another frame count than the file's, a triangle that names a vertex its surface does
// not have. Every count and offset is checked against the file's length and the model memory budget
// (formats/ModelLoad.h) before anything is allocated, and only the sections the headers describe are
// read, never the whole file.
#include "formats/AssimpImport.h"
#include "formats/ByteIO.h"
#include "model/Model.h"
#include "platform/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace karst {

// The MD3 file at `path` into `target` (replaced only on success); its texture is looked up beside
// it. Of the options, the up axis, scale, skin size, palette and progress apply.
Outcome LoadMD3(TCompleteModel& target, const std::string& path, const AssimpImportOptions& options);

// The same from a source of bytes; `directory` is where its texture is looked up (empty: nowhere),
// `sourceName` the file's name for the messages and the skin's name.
Outcome LoadMD3FromSource(TCompleteModel& target, ByteSource& source, const std::string& directory,
                           const std::string& sourceName, const AssimpImportOptions& options);

// The same from bytes in memory, without a texture.
Outcome LoadMD3FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                           const AssimpImportOptions& options);

} // namespace karst
