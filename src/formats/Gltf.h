#pragma once
// glTF 2.0 export (".glb" binary, ".gltf" text with every buffer embedded), written through
// tinygltf.
//
// One mesh with one indexed triangle primitive. A glTF vertex is a (model vertex, skin vertex)
// pair, so seams keep their texture. Frame 0 gives the base POSITION and NORMAL; every frame,
// frame 0 included, is a morph target of POSITION and NORMAL displacements named by its frame name
// in mesh.extras.targetNames, so any frame is shown at weight 1 with the others at 0; the default
// weights show frame 0. Normals are the area-weighted averages of the face normals at each vertex.
//
// Frames are grouped into animations as the games group them, by the name with its trailing digits
// cut ("run1".."run6" is "run"); each group is one animation with a "weights" channel, one key per
// frame at `fps`, LINEAR (the games blend between frames), times from 0. When no name groups with
// another, the whole model is one animation "frames".
//
// The current skin is a PNG in the palette's colours (embedded), the material's base colour
// texture, with KHR_materials_unlit and a NEAREST sampler; TEXCOORD_0 is (skin vertex + 0.5) / skin
// size, as in the MD2 command list. Without a skin: no texture, a grey material.
//
// Axes: the games are Z-up, glTF Y-up: (x, y, z) becomes (x, z, -y), times `scale` (model units
// are kept by default).
#include "model/Model.h"
#include "platform/Outcome.h"

#include <cstdint>
#include <string>
#include <vector>

namespace karst {

struct GltfExportOptions {
    double fps = 10.0;   // animation keys per second, > 0
    double scale = 1.0;  // glTF units per model unit, > 0
    int skin = 0;        // the skin written (the skin editor's current one)
    bool binary = true;  // ".glb"; false: ".gltf" with data URIs
    // 768-byte palette of the skin's colours; null: the skin is left out (grey material).
    const std::uint8_t* palette768 = nullptr;
    // ".gltf" only: the buffer and the skin as files beside the .gltf (its name with ".bin" and
    // ".png"), which refers to them by name, rather than embedded.
    bool separate = false;
    // Threads the frames are spread over; 0: as many as the processor runs at once. The file is
    // the same whatever the number.
    int threads = 0;
};

// A run of frames that plays as one animation.
struct FrameGroup {
    std::string name;
    int first = 0;
    int count = 0;
};

// The animations of a model with these frame names (see above). Names that cut to nothing keep
// their whole name; a stem that comes back later gets "_2", "_3" ... so animation names are unique.
std::vector<FrameGroup> GroupFramesByName(const std::vector<std::string>& names);

// The file's bytes (GLB or glTF JSON); a failure with the reason for a model that cannot be
// written (no frames, no triangles, indices out of range, non-finite positions).
Outcome EncodeGltf(const TCompleteModel& model, const GltfExportOptions& options,
                   std::vector<std::uint8_t>& out);
// Writes the file atomically (with options.separate for a ".gltf", the .bin and .png beside it
// first); options.binary is taken from the extension (".glb" or ".gltf").
Outcome SaveGltf(const std::string& path, const TCompleteModel& model, GltfExportOptions options);

} // namespace karst
