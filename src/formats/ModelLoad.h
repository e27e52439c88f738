#pragma once
// What every model reader shares: the memory one model may take, checked from the header's counts
// before anything is allocated, and the hand-over of a finished model to its target without a copy.
//
// A file's counts are bounded one by one (32 skins, 2048 frames, 32767 vertices), but together they
// can still describe more than any editor session can hold: 2048 frames of 32767 vertices take
// 2.4 GB, and the face count has no bound of its own. A model whose frames, faces, skin vertices
// and skins would take more than kModelMemoryBudget bytes in memory is refused with a message that
// names the count and the limit.
#include <cstdint>
#include <optional>
#include <string>

namespace karst {

class TCompleteModel;

constexpr std::uint64_t kModelMemoryBudget = std::uint64_t{2} << 30;

struct ModelCounts {
    std::uint64_t frames = 0;
    std::uint64_t verts = 0;
    std::uint64_t tris = 0;
    std::uint64_t skinVerts = 0;
    std::uint64_t skins = 0;
    std::uint64_t skinWidth = 0;
    std::uint64_t skinHeight = 0;
};

// The bytes the model's arrays take in memory (frames, working vertices, faces, skin vertices,
// skins, frame names); saturates instead of overflowing.
std::uint64_t DecodedModelBytes(const ModelCounts& counts);

// Nothing when the model fits the budget; else the refusal, "The <kind> File is too large to load:
// ..." naming the largest part (the frames times the vertices, the faces, the skin vertices or the
// skins) with its count, the memory it needs and the limit.
std::optional<std::string> ModelBudgetRefusal(const std::string& kind, const ModelCounts& counts);

// "not enough memory for " + what: the refusal of a load, an import or a command that ran out of
// memory ("not enough memory for loading x.md2").
std::string NotEnoughMemory(const std::string& what);

// Replaces target's header and arrays (not its bones) with those of source, as Assign would copy
// them but moving the arrays, so a large model is never held twice; source is left cleared.
void MoveModelInto(TCompleteModel& target, TCompleteModel& source);

} // namespace karst
