#pragma once
// The element and frame counts of a model. An undo record names elements by number, so it is valid
// only while the counts it depends on are those of the model it was made for; the shape is how a
// record remembers them.
#include <cstdint>

namespace karst {

class TCompleteModel;

// Which counts a record depends on (a bit set).
enum class ShapePart : unsigned {
    None = 0,
    Verts = 1,     // NumVerts
    Tris = 2,      // NumTris
    SkinVerts = 4, // NumSkinVerts
    Frames = 8,    // NumFrames
    Skins = 16,    // NumSkins, SkinWidth, SkinHeight
    All = 31,
};
constexpr ShapePart operator|(ShapePart a, ShapePart b) {
    return static_cast<ShapePart>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(ShapePart set, ShapePart part) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(part)) != 0;
}

struct ModelShape {
    std::int32_t NumVerts = 0;
    std::int32_t NumTris = 0;
    std::int32_t NumSkinVerts = 0;
    std::int32_t NumFrames = 0;
    std::int32_t NumSkins = 0;
    std::int32_t SkinWidth = 0;
    std::int32_t SkinHeight = 0;

    // The live counts of a model, read from its header.
    static ModelShape Of(const TCompleteModel& model);
    // True when every count named in `parts` is the same in both shapes.
    bool Matches(const ModelShape& other, ShapePart parts) const;
};

} // namespace karst
