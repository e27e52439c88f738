#pragma once
// The one load and save dispatch by file extension, used by the editor and by karst-tool.
//
// LoadModelFile reads into a temporary model and replaces the target only on success; on failure
// the result holds the reader's own message (if any) and then "Error Loading file: " + path (title
// "Error"), and the target is exactly as it was. After a successful load frame 0 is the working
// frame, no working vertex is selected, and the face normals are recomputed; the result may hold
// notices (an MD2 skin shown blank). The finished model is moved into the target, never copied, and
// running out of memory is a refusal like any other ("not enough memory for loading " + path).
//
// Mesh files (".asc", ".3ds", ".lwo", ".sqf") load as their geometry appended to the start-up model.
// MD3 files are read by the program's own reader (formats/Md3.h), every other file assimp reads
// through assimp (formats/AssimpImport.h); both take ModelIoOptions::import.
// A model or mesh file inside a pak archive is named ARCHIVE.pak:ENTRY (see Pak.h); its MD2 skins
// are also looked up in that archive. Such a name is never written to.
//
// SaveModelFile writes the model in the format the extension names; on failure the result holds
// the writer's own message (if any) and then "Error Saving file: " + path (title "Error"). The model
// is not changed: callers commit the working vertices first. Nothing here is shown: the caller shows
// the result once (ShowMessages).
//
// How to add a format: give it a ModelFileKind and its extension in ModelFileKindOf
// (formats/ModelFileKind.h, the one rule), then fill its
// case in the switch of LoadModelFile and/or SaveModelFile with the format's reader or writer.
#include "formats/AssimpImport.h"
#include "image/Palette.h"
#include "formats/ModelFileKind.h"
#include "model/Model.h"
#include "platform/Outcome.h"

#include <cstdint>
#include <functional>

#include <string>

namespace karst {

// What the exports to today's formats (".glb", ".gltf", ".obj") take.
struct InterchangeExportOptions {
    double fps = 10.0;  // glTF animation keys per second
    double scale = 1.0; // units of the file per model unit
    int skin = 0;       // the skin written
    // OBJ writes frames firstFrame .. lastFrame (lastFrame < 0: firstFrame alone), one file each
    // when more than one.
    int firstFrame = 0;
    int lastFrame = -1;
    const std::uint8_t* palette768 = nullptr; // the skin's colours; null: no skin image
    bool separate = false; // ".gltf": the buffer and the skin as files beside it
};

// True for the names of files written by those exports (".glb", ".gltf", ".obj", any case).
bool IsInterchangeExportName(const std::string& path);

struct ModelIoOptions {
    // The game's base directory; MD2 skin names are relative to it.
    std::string basePath;
    // The palette of the session loading: MD2 skins in PNG, TGA, BMP or JPEG, the skin of a model
    // that names none and (unless import.palette768 names another) an imported texture are quantised
    // to it. Null: BlankPalette.
    const PaletteBytes* palette = nullptr;
    // Mesh files (".asc", ".3ds") hold one frame: this one (0 = the first) is written ...
    int meshFrame = 0;
    // ... unless every frame is written, one file each, named as the model export names them: the
    // path without extension plus the zero-padded frame number, or with meshNamesFromFrames the
    // path's directory plus the frame's name.
    bool meshAllFrames = false;
    bool meshNamesFromFrames = false;
    // Answers the writer's questions (the MDL writer's about a model without frames, skins, vertices
    // or faces), asked in order while the answers are yes; a no cancels the save. Empty: yes.
    std::function<bool(const UserMessage& question)> confirm;
    InterchangeExportOptions interchange;
    // How a file read through assimp becomes a model (animations, rate, axes, scale, skin size).
    AssimpImportOptions import;
};

Outcome LoadModelFile(const std::string& path, TCompleteModel& target, const ModelIoOptions& options);
// The options other tools' models are read with: the import's own, quantising to the load's palette
// unless they name another.
AssimpImportOptions ImportOptionsOf(const ModelIoOptions& options);
Outcome SaveModelFile(const std::string& path, const TCompleteModel& model, const ModelIoOptions& options);

} // namespace karst
