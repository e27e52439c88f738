#pragma once
// Quake 2 MD2 models ("IDP2", version 8): the reader, the writer and the file layout.
//
// File layout (little-endian): a 68-byte header of seventeen i32 (tag, version, skin width and
// height, frame size, counts of skins, vertices, skin vertices, triangles, command words and frames,
// then the offsets of skin names, skin vertices, triangles, frames, command list and end), followed
// without gaps by: skin names (64 bytes each, NUL-padded), skin vertices (i16 s, i16 t in skin
// pixels), triangles (three i16 vertex and three i16 skin-vertex indices), frames (f32 scale[3],
// f32 translate[3], 16-byte name, then per vertex x, y, z bytes and a normal index; position =
// byte * scale + translate) and the command list (see Md2Commands.h).
//
// Skin images are not stored in the file: the reader loads base path + stored name (the base path is
// a plain prefix; backslashes in the name are read as slashes) as a PCX image of the header's skin
// size. A name that leaves the base path (absolute or with a ".." component) or that names anything
// but a regular file is not opened; like a missing file it gives a blank skin and the notice
// "Could not load the PCX file: <path>.  Using blank skin." (title "Message") in the result.
// The reader's refusals carry the title "Error"; the caller adds its own "Error Loading file: ".
// Nothing here talks to the user: the results carry the texts, and the export command asks for the
// skin names before it hands them to the writer.
#include "model/Model.h"
#include "platform/IoResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace karst {

// Reads the file into a temporary model and, on success only, replaces `target` with it. On failure
// `target` is untouched and the result holds the one refusal. The sections are read in file order
// from offset 68; the header's offsets are not consulted, and the header is kept as read. Files that
// end early, counts outside the limits and indices outside the counts are refused.
IoResult LoadMD2(TCompleteModel& target, const std::string& fileName, const std::string& basePath);
IoResult LoadMD2FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                           const std::string& basePath);

// Told before each frame is written (frame index, frame count, frame name).
using SaveProgress = std::function<void(int done, int total, const std::string& frameName)>;

struct Md2SaveOptions {
    // The names to record, one per skin, relative to the base path; nothing keeps the stored names.
    std::optional<std::vector<std::string>> skinNames;
    SaveProgress progress; // optional
};

// What the writer checks before anything is asked or written: the counts agree with the data, the
// command list can be built, at most 32 skins and 2048 frames. A failure holds its message; more
// than 512 frames passes with the notice "Warning: Too Many Frames for Quake 2 to Handle." (title
// "Error"). The export command shows this before it asks for the skin names.
IoResult CheckMD2(const TCompleteModel& model);

// Writes the model as MD2. The checks of CheckMD2 are made again (a failure of them is the writer's
// failure, with the same message), but its notice is CheckMD2's alone: callers that want the
// warning shown run CheckMD2 first. A skin name of more than 63 characters is refused with
// "The skin name is longer than 63 characters: <name>"; a file that cannot be written fails
// without a message of its own and leaves an existing file as it was. The writer updates the model:
// header (tag, version, frame size, offsets, command-word count), skin names (lower case, '/'
// separators, NUL after the first NUL) and skin-vertex coordinates outside the skin (reset to 0).
IoResult SaveMD2(TCompleteModel& model, const std::string& fileName, const Md2SaveOptions& options = {});
// The same steps into memory instead of a file.
IoResult EncodeMD2(TCompleteModel& model, std::vector<std::uint8_t>& out, const Md2SaveOptions& options = {});

// The skin name for a file chosen in the skin dialog: the chosen path with the base path removed
// from its front (compared without regard to case or slash direction). nullopt when the file does
// not lie under the base path, when the rest would leave it (absolute, or a ".." component: the
// reader would not open such a name) or when the name would not fit in 63 characters.
std::optional<std::string> SkinNameUnderBasePath(const std::string& chosenPath, const std::string& basePath);

} // namespace karst
