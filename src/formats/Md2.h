#pragma once
// Quake 2 MD2 models ("IDP2", version 8): the reader, the writer and the file layout.
//
// File layout (little-endian): a 68-byte header of seventeen i32 (tag, version, skin width and
// height, frame size, counts of skins, vertices, skin vertices, triangles, command words and frames,
// then the offsets of skin names, skin vertices, triangles, frames, command list and end), and the
// sections at those offsets: skin names (64 bytes each, NUL-padded), skin vertices (i16 s, i16 t in
// skin pixels), triangles (three i16 vertex and three i16 skin-vertex indices), frames (frame size
// bytes each: f32 scale[3], f32 translate[3], 16-byte name, then per vertex x, y, z bytes and a
// normal index; position = byte * scale + translate) and the command list (see Md2Commands.h). The
// writer puts them one after the other from offset 68, in this order.
//
// Skin images are not stored in the file: the reader looks the stored name up in the game directory
// (see GameFiles.h: base path + name, then the base path's pak archives, then the model's own
// archive; backslashes in the name are read as slashes) and loads it as a PCX image of the header's
// skin size. A name that leaves the base path (absolute or with a ".." component) is not opened.
// When the stored name is found nowhere, the same name as PNG and then TGA is tried, then the file
// name alone (as stored, PNG, TGA) in the model's own directory; a PNG or TGA skin is quantised to
// the program palette, and a skin taken from anywhere but the stored name says so in a message
// (title "Message"). When nothing is found the skin is blank with the message
// "Could not load the PCX file: <base path + name>.  Using blank skin." (title "Message").
// Messages go through CurrentHost(); failures of the reader carry the title "Error" and the caller
// adds its own "Error Loading file: " message.
#include "model/Model.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace karst {

// Reads the file into a temporary model and, on success only, replaces `target` with it (1). On
// failure (0) `target` is untouched and one message was shown. Each section is read at the offset
// the header gives (frames frame size apart); the header is kept as read. Files whose sections start
// or end outside the file or overlap each other or the header, a frame size smaller than a frame,
// counts outside the limits and indices outside the counts are refused.
int LoadMD2(TCompleteModel& target, const std::string& fileName, const std::string& basePath);
// modelPath names where the bytes came from (a file or ARCHIVE.pak:ENTRY) for the skins beside the
// model and in its archive; without it only the base path is searched.
int LoadMD2FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                      const std::string& basePath);
int LoadMD2FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                      const std::string& basePath, const std::string& modelPath);

// Asked once per skin, in order, for the name to record (relative to the base path); nullopt means
// the user cancelled and nothing is written.
using SkinNameProvider = std::function<std::optional<std::string>(int skin)>;
// Told before each frame is written (frame index, frame count, frame name).
using SaveProgress = std::function<void(int done, int total, const std::string& frameName)>;

struct Md2SaveOptions {
    SkinNameProvider skinName; // empty: keep the names stored in the model
    SaveProgress progress;     // optional
};

// Writes the model as MD2 (1) or returns 0 when a limit message was shown, a skin name was refused or
// cancelled, or the file could not be created (no message). The writer updates the model: header
// (tag, version, frame size, offsets, command-word count), skin names (lower case, '/' separators,
// NUL after the first NUL) and skin-vertex coordinates outside the skin (reset to 0).
int SaveMD2(TCompleteModel& model, const std::string& fileName, const Md2SaveOptions& options = {});
// The same steps into memory instead of a file.
int EncodeMD2(TCompleteModel& model, std::vector<std::uint8_t>& out, const Md2SaveOptions& options = {});

// The skin name for a file chosen in the skin dialog: the chosen path with the base path removed
// from its front (compared without regard to case or slash direction). nullopt when the file does
// not lie under the base path, when the rest would leave it (absolute, or a ".." component: the
// reader would not open such a name) or when the name would not fit in 63 characters.
std::optional<std::string> SkinNameUnderBasePath(const std::string& chosenPath, const std::string& basePath);

// The provider the export command uses: for each skin a file-open dialog through CurrentHost() (empty
// file name, default extension "PCX", filter "PCX Files (*.PCX)|*.PCX", the base path as initial
// directory). Cancel cancels the export; a file outside the base path, or one whose name would not
// fit, is refused with a message (title "Error") and also ends the export.
SkinNameProvider MakeSkinDialogProvider(const std::string& basePath);

} // namespace karst
