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
// (see GameFiles.h: the name in the base path, then the base path's pak archives, then the model's own
// archive; backslashes in the name are read as slashes) and loads it as a PCX image of the header's
// skin size. A name that leaves the base path (absolute or with a ".." component) is not opened.
// When the stored name is found nowhere, the same name as PNG and then TGA is tried, then the file
// name alone (as stored, PNG, TGA) in the model's own directory; a PNG or TGA skin is quantised to
// the palette the reader is given (the session's; none: BlankPalette), and a skin taken from
// anywhere but the stored name says so in a notice (title "Message"). When nothing is found the
// skin is blank with the notice
// "Could not load the PCX file: <base path / name>.  Using blank skin." (title "Message").
// The reader's refusals carry the title "Error"; the caller adds its own "Error Loading file: ".
// Nothing here talks to the user: the results carry the texts, and the export command asks for the
// skin names before it hands them to the writer.
#include "image/Palette.h"
#include "model/Model.h"
#include "platform/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace karst {

class ByteSource;

// The largest skins the reader takes (and so the writer writes): each side, and all skins together.
constexpr int kMd2MaxSkinSide = 4096;
constexpr std::uint64_t kMd2MaxSkinBytes = std::uint64_t{64} << 20;

// Reads the file into a temporary model and, on success only, moves it into `target`. On failure
// `target` is untouched and the result holds the one refusal. Each section is read at the offset
// the header gives (frames frame size apart); the header is kept as read. Files whose sections start
// or end outside the file or overlap each other or the header, a frame size smaller than a frame,
// counts outside the limits and indices outside the counts are refused.
Outcome LoadMD2(TCompleteModel& target, const std::string& fileName, const std::string& basePath,
                 const PaletteBytes& palette = BlankPalette());
// modelPath names where the bytes came from (a file or ARCHIVE.pak:ENTRY) for the skins beside the
// model and in its archive; without it only the base path is searched.
Outcome LoadMD2FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                           const std::string& basePath, const PaletteBytes& palette = BlankPalette());
Outcome LoadMD2FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                           const std::string& basePath, const std::string& modelPath,
                           const PaletteBytes& palette = BlankPalette());
// The same from any source of bytes (a file, an archive entry): the 68-byte header is read and
// checked first, then only the sections it describes, each once; a model larger than the memory
// budget (ModelLoad.h) is refused from its header.
Outcome LoadMD2FromSource(TCompleteModel& target, ByteSource& source, const std::string& basePath,
                           const std::string& modelPath, const PaletteBytes& palette = BlankPalette());

// Told before each frame is written (frame index, frame count, frame name).
using SaveProgress = std::function<void(int done, int total, const std::string& frameName)>;

struct Md2SaveOptions {
    // The names to record, one per skin, relative to the base path; nothing keeps the stored names.
    std::optional<std::vector<std::string>> skinNames;
    SaveProgress progress; // optional
};

// What the writer checks before anything is asked or written: the counts agree with the data, the
// command list can be built (at most 4096 faces), at most 32 skins, 2048 frames, 32767 vertices and
// 32767 skin vertices, and skins the reader takes (kMd2MaxSkinSide, kMd2MaxSkinBytes). A failure holds its
// message; more than 512 frames passes with the notice "Warning: Too Many Frames for Quake 2 to Handle."
// (title "Error"). The export command shows this before it asks for the skin names.
Outcome CheckMD2(const TCompleteModel& model);

// Writes the model as MD2. The checks of CheckMD2 are made again (a failure of them is the writer's
// failure, with the same message), but its notice is CheckMD2's alone: callers that want the
// warning shown run CheckMD2 first. A skin name of more than 63 characters is refused with
// "The skin name is longer than 63 characters: <name>"; a file that cannot be written fails
// without a message of its own and leaves an existing file as it was. The writer updates the model:
// header (tag, version, frame size, offsets, command-word count), skin names (lower case, '/'
// separators, NUL after the first NUL) and skin-vertex coordinates: outside the skin reset to 0,
// inside rounded to the nearest pixel, as both the 16-bit list and the command list store them.
// Each frame's scale is PackingScale's, so an unchanged model read back is written byte for byte.
Outcome SaveMD2(TCompleteModel& model, const std::string& fileName, const Md2SaveOptions& options = {});
// The same steps into memory instead of a file.
Outcome EncodeMD2(TCompleteModel& model, std::vector<std::uint8_t>& out, const Md2SaveOptions& options = {});

// A packed coordinate as the MD2 and MDL readers decode it: byte * scale + translate, in float.
float UnpackCoordinate(std::uint8_t byte, float scale, float translate);

// The scale the MD2 and MDL writers store for coordinates from lo to hi (translate lo): one of the
// 255 steps of a byte, (hi - lo) / 255, or a neighbouring float when that one makes the reader give
// back hi from byte 255 exactly. So a model read from such a file is written again with the same
// scale, and saving an unchanged model gives the same bytes. 0 when hi equals lo.
float PackingScale(float lo, float hi);

// The skin name for a file chosen in the skin dialog: the chosen path with the base path removed
// from its front (compared directory by directory, without regard to case or slash direction, so a
// base path without its trailing separator is the same directory). nullopt when the file does
// not lie under the base path, when the rest would leave it (absolute, or a ".." component: the
// reader would not open such a name) or when the name would not fit in 63 characters.
std::optional<std::string> SkinNameUnderBasePath(const std::string& chosenPath, const std::string& basePath);

// The skin files an MD2 file names, as its export leaves them for the game: the file holds only the
// names, so a skin the user named but never saved would be blank when the model is opened again.
enum class SkinFileState { Missing, Same, Different };
struct Md2SkinFile {
    int skin = 0;
    std::string name; // as stored: lower case, '/' separators
    std::string path; // base path + name, the file the reader opens first
    SkinFileState state = SkinFileState::Missing;
    std::string where; // the file that answers to the name now (loose, or ARCHIVE.pak:ENTRY)
};
// One entry per skin whose stored name is a PCX file under the base path, in skin order; names
// that are empty, PNG or TGA, or that leave the base path are left out. A name is found as the
// reader finds it (loose, then in the base path's archives); it is Same when it decodes to the
// skin's size and pixels, Different otherwise (also when it cannot be decoded, or when a file of
// that path exists but cannot be read).
std::vector<Md2SkinFile> Md2SkinFiles(const TCompleteModel& model, const std::string& basePath,
                                      const PaletteBytes& palette = BlankPalette());
// Writes the skin's pixels at file.path as a PCX image in `palette`, creating its
// directories and replacing an existing file only once the new one is complete. A failure holds
// "Could not write file: " + path.
Outcome WriteMd2SkinFile(const TCompleteModel& model, const Md2SkinFile& file, const PaletteBytes& palette);

} // namespace karst
