/*
 * Estimates from a header's counts how much memory the decoded model needs, words the refusal when
 * that exceeds the budget, and hands a finished model to its target by moving the arrays. The sums
 * stop at the largest 64-bit value, so absurd counts land over the budget instead of wrapping to a
 * small total. The budget check belongs before the allocations, the move after the last step that
 * can fail.
 */
#include "formats/ModelLoad.h"

#include "model/Model.h"

#include <algorithm>
#include <cstdio>

namespace karst {

namespace {

constexpr std::uint64_t kSaturated = ~std::uint64_t{0};

std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
    // Dividing first detects the overflow without causing it. The zero test prevents a division by
    // zero and makes zero skins cost nothing, however large their sides are.
    if (a != 0 && b > kSaturated / a) return kSaturated;
    return a * b;
}

std::uint64_t Plus(std::uint64_t a, std::uint64_t b) {
    return b > kSaturated - a ? kSaturated : a + b;
}

std::string Megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

} // namespace

std::uint64_t DecodedModelBytes(const ModelCounts& c) {
    const std::uint64_t frames = Times(Times(c.frames, c.verts), sizeof(TModelVertex));
    const std::uint64_t work = Times(c.verts, sizeof(TModelVertex));
    const std::uint64_t names = Times(c.frames, sizeof(FrameName));
    const std::uint64_t tris = Times(c.tris, sizeof(TModelTriangle));
    const std::uint64_t skinVerts = Times(c.skinVerts, sizeof(TSkinVertex));
    // Skins take one byte per pixel.
    const std::uint64_t skins = Times(c.skins, Times(c.skinWidth, c.skinHeight));
    return Plus(Plus(Plus(frames, work), Plus(names, tris)), Plus(skinVerts, skins));
}

std::optional<std::string> ModelBudgetRefusal(const std::string& kind, const ModelCounts& c) {
    const std::uint64_t total = DecodedModelBytes(c);
    // A total exactly equal to the budget still passes.
    if (total <= kModelMemoryBudget) return std::nullopt;
    const std::uint64_t frames = Times(Times(c.frames, c.verts), sizeof(TModelVertex));
    const std::uint64_t tris = Times(c.tris, sizeof(TModelTriangle));
    const std::uint64_t skinVerts = Times(c.skinVerts, sizeof(TSkinVertex));
    const std::uint64_t skins = Times(c.skins, Times(c.skinWidth, c.skinHeight));
    std::string what;
    // Working vertices and frame names count in the total but are not candidates here. On a tie
    // the earlier branch wins, frames first.
    const std::uint64_t largest = std::max({frames, tris, skinVerts, skins});
    if (largest == frames)
        what = std::to_string(c.frames) + " frames of " + std::to_string(c.verts) + " vertices";
    else if (largest == tris)
        what = std::to_string(c.tris) + " faces";
    else if (largest == skinVerts)
        what = std::to_string(c.skinVerts) + " skin vertices";
    else
        what = std::to_string(c.skins) + " skins of " + std::to_string(c.skinWidth) + " x " +
               std::to_string(c.skinHeight) + " pixels";
    return "The " + kind + " File is too large to load: its " + what + " would take " + Megabytes(total) +
           " MB of memory, more than the " + Megabytes(kModelMemoryBudget) + " MB a model may take.";
}

std::string NotEnoughMemory(const std::string& what) {
    return "not enough memory for " + what;
}

void MoveModelInto(TCompleteModel& target, TCompleteModel& source) {
    // Without this test, moving a model onto itself would clear it before its arrays were taken.
    if (&target == &source) return;
    target.Clear();
    target.Header = source.Header;
    target.Skins = std::move(source.Skins);
    target.SkinNames = {};
    // The bound is the skin count after the move above; name slots beyond it keep the empty value
    // just assigned.
    for (std::size_t i = 0; i < target.Skins.size() && i < target.SkinNames.size(); ++i)
        target.SkinNames[i] = source.SkinNames[i];
    target.SkinVerts = std::move(source.SkinVerts);
    target.Tris = std::move(source.Tris);
    target.WorkVerts = std::move(source.WorkVerts);
    target.Frames = std::move(source.Frames);
    target.FrameNames = std::move(source.FrameNames);
    target.Empty = source.Empty;
    target.Numbering = source.Numbering;
    // The source's header would otherwise still describe arrays it has given away.
    source.Clear();
}

} // namespace karst
