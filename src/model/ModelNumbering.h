#pragma once
// The kinds of elements a model numbers, and the identity of each numbering.
//
// Undo records, camera picks and the face being built name elements by number. Counts alone cannot
// tell whether those numbers still mean the same elements (deleting one vertex and creating another
// keeps the count), so the model carries one numbering identity per kind of element. Every change
// that adds, removes or reorders elements of a kind calls TCompleteModel::Renumbered for that kind,
// which gives it a value never used before in this run. Assign copies the identities with the
// arrays, so a snapshot put back (Undo of a complete record) brings back the numbering it was taken
// with, and the records made for that numbering fit again.
//
// How to add a command that renumbers elements: change the arrays and the counts, then call
// Renumbered with every kind whose numbers changed (appending counts as a change: the set of numbers
// is a new one).
#include <cstdint>

namespace karst {

// A set of element kinds (bits).
enum class ModelPart : unsigned {
    None = 0,
    Verts = 1,     // vertices: NumVerts, the working vertices and every frame array
    Tris = 2,      // triangles: NumTris
    SkinVerts = 4, // skin vertices: NumSkinVerts
    Frames = 8,    // frames: NumFrames
    Skins = 16,    // skins: NumSkins, SkinWidth, SkinHeight
    All = 31,
};
constexpr ModelPart operator|(ModelPart a, ModelPart b) {
    return static_cast<ModelPart>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(ModelPart set, ModelPart part) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(part)) != 0;
}

// A value no numbering has had before in this run.
std::uint64_t FreshNumberingId();

// One identity per kind; a newly constructed set is fresh in every kind.
struct ModelNumbering {
    std::uint64_t Verts = FreshNumberingId();
    std::uint64_t Tris = FreshNumberingId();
    std::uint64_t SkinVerts = FreshNumberingId();
    std::uint64_t Frames = FreshNumberingId();
    std::uint64_t Skins = FreshNumberingId();

    // Fresh values for the kinds in `parts`.
    void Renew(ModelPart parts);
    // True when every kind in `parts` has the same identity in both.
    bool Matches(const ModelNumbering& other, ModelPart parts) const;
};

} // namespace karst
