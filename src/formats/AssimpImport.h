#pragma once
// Models from every format the Open Asset Import Library (assimp, Debian's libassimp-dev) reads and
// none of the program's own readers takes: glTF/GLB, FBX, Collada, OBJ, Blender, MD5, IQM, X, SMD,
// PLY, STL ... (ModelFileKindOf names the rule).
//
// A file becomes a new model with one mesh: every mesh of every node, triangulated, with the node
// transforms applied, joined; corners at the same position in every frame share one model vertex,
// corners with the same texture coordinates one skin vertex, and triangles that then use a vertex
// twice are dropped. The first texture-coordinate set gives the skin vertices, scaled to the skin
// (the half-texel rule of the MD2 command list: S = u * width - 0.5); a mesh without texture
// coordinates puts its corners on skin vertex (0, 0) and the result notes it. The diffuse (or base
// colour) texture of the first material that has one, embedded or a file beside the model, becomes
// the one skin, quantised to the palette, at its own size or the size asked for; without a texture
// the skin is blank.
//
// Axes: the games are Z-up. assimp hands files over Y-up, as glTF is, unless the file states its up
// axis (FBX's global settings); a Y-up position (x, y, z) becomes (x, -z, y), the inverse of the glTF
// export's rule, so a round trip returns the same positions. Units are the file's, times `scale`.
//
// Animation: each animation chosen is sampled at 1/fps seconds from its first key to its last, both
// included (the last step is shorter when the length is no multiple of it); each sample is one frame
// named after the animation and the sample's number from 01 ("run01", cut to 15 characters, the
// number kept). Skeletons are baked on the CPU: the node hierarchy is evaluated at the sample time
// (positions and scales interpolated linearly between keys, rotations spherically), and each vertex
// is moved by its weighted bone matrices (the bone's offset matrix, then its node's global
// transform). Morph targets are blended by their weight keys. A file without animation gives one
// frame ("frame01"), the meshes at rest.
//
// Key frames: an MDC file's key frames (assimp reads one per import) are read one import each and
// become the frames, under the file's frame names when each is its own, else "frame01"...; every
// key frame must have the first's meshes, vertices and faces in the same order. An MD3 given to
// assimp gives its first key frame only (assimp's MD3 reader gives no other), and the import says
// so; the dispatch reads MD3 files with the program's own reader (formats/Md3.h), whose meshes
// become a model here by the same rules (ModelFromKeyFrameMeshes).
//
// Refused with a message, the target unchanged: a file assimp cannot read, a texture named but not
// found or not decodable, no triangles, positions that are not finite, more vertices, skin vertices,
// frames (2048) or source data than a model can hold, an unknown animation name, key frames that
// cannot be read or do not match the first.
#include "model/Model.h"
#include "platform/Outcome.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct aiScene;

namespace karst {

enum class ImportUpAxis { File, Y, Z };

struct AssimpImportOptions {
    // "all" (every animation, in file order) or the name of one animation.
    std::string animation = "all";
    // Samples per second of animation.
    double fps = 10.0;
    // Every position is multiplied by this after the axis rule.
    double scale = 1.0;
    // File: the axis the file states, else Y. Y or Z: what the file's positions are, whatever it states.
    ImportUpAxis up = ImportUpAxis::File;
    // The skin size; 0 x 0: the texture's own size (256 x 256 without a texture).
    int skinWidth = 0;
    int skinHeight = 0;
    // The 768-byte palette the skin is quantised to; null: the one of the load (ModelIoOptions), else
    // BlankPalette.
    const std::uint8_t* palette768 = nullptr;
    // Told before each frame is baked (frames done, frames in all); false cancels the import, which
    // then fails as cancelled with the target unchanged. Empty: nothing is told.
    std::function<bool(std::size_t done, std::size_t total)> progress;
};

// Bounds that keep a lying file from sizing anything: the corners of all meshes together (source
// vertices, and triangles times three), and position records baked (source vertices times frames).
constexpr std::size_t kMaxImportCorners = std::size_t{3} << 20;
constexpr std::size_t kMaxImportPositions = std::size_t{1} << 24;

// True when assimp reads files with this name's extension (any case).
bool IsAssimpModelName(const std::string& path);

// The file at `path` into `target` (replaced only on success). Textures are looked up beside it.
Outcome ImportAssimpFile(const std::string& path, TCompleteModel& target, const AssimpImportOptions& options);

// The same from bytes; `extension` (".glb", "gltf" ...) tells assimp the format. Only embedded
// textures can be found.
Outcome ImportAssimpMemory(const std::uint8_t* data, std::size_t size, const std::string& extension,
                           TCompleteModel& target, const AssimpImportOptions& options);

// Import-Append: the file read as ImportAssimpFile reads it, then added to `target` as frames (every
// frame it gives, after the last; its vertex and triangle counts must equal the model's, and its
// vertices are taken in their order) or as geometry (frame 0's positions added to every frame, its
// skin vertices rescaled to the model's skin). Refused with the reason and `target` unchanged.
Outcome ImportAssimpAppend(TCompleteModel& target, const std::string& path, bool asFrames,
                           const AssimpImportOptions& options);

// The adding itself, of a model already read from `path` (the name the refusals give): as frames,
// or as geometry whose working vertices are then those of frame `currentFrame`.
Outcome AppendImportedModel(TCompleteModel& target, const TCompleteModel& read, const std::string& path,
                             bool asFrames, int currentFrame);

// Meshes of key frames read by one of the program's own readers (MD3), already in the game's axes,
// to be joined into one model as a file's meshes are joined above: welded, the skin vertices scaled
// to the skin, the texture quantised, the frames named after `frameNames` when each is its own
// (printable, not empty, no two alike), else "frame01", "frame02" ... The up axis and scale of the
// options apply as to a Z-up file; the animation settings do not.
struct KeyFrameMeshes {
    struct Mesh {
        std::string name;
        std::size_t vertices = 0;
        // frames * vertices * 3 coordinates, frame after frame.
        std::vector<float> positions;
        // vertices * 2: u to the right and v downwards, from 0 to 1 across the texture.
        std::vector<float> uv;
        // Corners in the games' (clockwise) order, indices below `vertices`.
        std::vector<std::array<std::uint32_t, 3>> tris;
    };
    std::vector<Mesh> meshes;
    std::vector<std::string> frameNames; // as stored, one per frame
    std::size_t frames = 0;
    // The texture the file names, looked up beside the file in `directory` as the import looks up a
    // texture (also under the extensions .tga, .jpg, .png); not found, or no directory: no texture
    // and a notice. Empty: none.
    std::string texture;
    std::string directory;
};
Outcome ModelFromKeyFrameMeshes(KeyFrameMeshes meshes, const std::string& sourceName, TCompleteModel& target,
                                 const AssimpImportOptions& options);

// The baking itself, from a scene already read: textures named by the scene are looked up in
// `directory` (empty: only embedded ones).
Outcome ModelFromAssimpScene(const aiScene& scene, const std::string& directory,
                             const std::string& sourceName, TCompleteModel& target,
                             const AssimpImportOptions& options);

} // namespace karst
