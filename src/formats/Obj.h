#pragma once
// Wavefront OBJ export of frames: each frame one OBJ file with positions, texture coordinates and
// smooth normals, triangles turned counter-clockwise, a material file beside it (".mtl", the same
// name) and the skin as a PNG beside them in the palette's colours. Axes as the glTF export: the
// game's Z-up (x, y, z) becomes Y-up (x, z, -y), times `scale`. Texture coordinates are
// (skin vertex + 0.5) / skin size with v counted from the bottom, as OBJ counts it.
#include "model/Model.h"
#include "platform/Outcome.h"

#include <cstdint>
#include <string>
#include <vector>

namespace karst {

struct ObjExportOptions {
    int firstFrame = 0; // the frames written, both included
    int lastFrame = 0;
    double scale = 1.0;
    int skin = 0;                             // the skin written
    const std::uint8_t* palette768 = nullptr; // null: no skin image, a grey material
};

// The name of frame `frame`'s file: the path itself for a single frame, else the path without its
// extension plus "_" and the four-digit number counted from 1 (walk.obj: walk_0001.obj ...).
std::string ObjFrameFileName(const std::string& path, int frame, const ObjExportOptions& options);

// The OBJ text of one frame and the material file's text; `materialFile` and `imageFile` are the
// names the texts refer to (beside the OBJ file).
std::string EncodeObjFrame(const TCompleteModel& model, int frame, const ObjExportOptions& options,
                           const std::string& materialFile);
std::string EncodeObjMaterial(bool withSkin, const std::string& imageFile);

// Writes every file (each replaced only once complete); a failure with the reason, or without a
// message when a file could not be written (the caller names it).
Outcome SaveObj(const std::string& path, const TCompleteModel& model, const ObjExportOptions& options);

} // namespace karst
