/*
 * Stores which vertices a transform record affects and reduces those vertices of one frame to a
 * bounding box. FramesStayFinite in the header asks AffectedBox for each frame and lets a test on
 * the box settle it cheaply; vertices are tried one by one only when the box is not finite or the
 * test says no. The affected set and a vertex array may differ in length, so loops stop at the
 * shorter one.
 */
#include "undo/VertexTransformUndoNode.h"

#include <cfloat>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace karst {

VertexTransformUndoNode::VertexTransformUndoNode(std::string name, const TCompleteModel& model, int first,
                                                 int last, ElementMode mode)
    : BaseUndoNode(std::move(name), model), affected_(AffectedVertices(model, mode)),
      vertexCount_(model.Header.NumVerts), first_(first), last_(last) {}

VertexTransformUndoNode::VertexTransformUndoNode(std::string name, const TCompleteModel& model, int first,
                                                 int last, std::vector<std::uint8_t> affected)
    : BaseUndoNode(std::move(name), model), affected_(std::move(affected)),
      vertexCount_(model.Header.NumVerts), first_(first), last_(last) {
    // Fills a short set with zeros and cuts a long one to the count of working vertices.
    affected_.resize(model.WorkVerts.size(), 0);
}

VertexTransformUndoNode::Box
VertexTransformUndoNode::AffectedBox(const std::vector<TModelVertex>& verts) const {
    Box box;
    const std::size_t n = std::min(verts.size(), affected_.size());
    std::size_t i = 0;
    while (i < n && !affected_[i])
        ++i;
    // Any stays false here, and FramesStayFinite then skips the frame.
    if (i == n) return box;
    box.Any = true;
#if defined(__SSE2__)
    // X, Y, Z and the four bytes after them in one load; only the first three lanes are read. A lane
    // that is not a number is noted apart, since the minimum and maximum pass over it.
    const auto* base = reinterpret_cast<const unsigned char*>(verts.data());
    auto load = [&](std::size_t k) {
        return _mm_loadu_ps(reinterpret_cast<const float*>(base + k * sizeof(TModelVertex)));
    };
    static_assert(offsetof(TModelVertex, X) == 0 && offsetof(TModelVertex, Y) == 4 &&
                  offsetof(TModelVertex, Z) == 8 && sizeof(TModelVertex) >= 16);
    __m128 lo = load(i), hi = lo, nan = _mm_cmpunord_ps(lo, lo);
    for (++i; i < n; ++i) {
        if (!affected_[i]) continue;
        const __m128 p = load(i);
        // When either operand is NaN, these return the second one, so a later number replaces a
        // NaN and the bounds forget it; the nan mask remembers.
        lo = _mm_min_ps(lo, p);
        hi = _mm_max_ps(hi, p);
        nan = _mm_or_ps(nan, _mm_cmpunord_ps(p, p));
    }
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, lo);
    _mm_store_ps(h, hi);
    // Mask 7 keeps the X, Y and Z lanes; the fourth lane may hold a NaN pattern by chance.
    box.Finite = (_mm_movemask_ps(nan) & 7) == 0;
    for (int k = 0; k < 3; ++k) {
        box.Lo[k] = l[k];
        box.Hi[k] = h[k];
    }
#else
    const float first[3] = {verts[i].X, verts[i].Y, verts[i].Z};
    for (int k = 0; k < 3; ++k)
        box.Lo[k] = box.Hi[k] = first[k];
    // Starts at the first affected vertex again, so that its coordinates get the NaN test too.
    for (; i < n; ++i) {
        if (!affected_[i]) continue;
        const float p[3] = {verts[i].X, verts[i].Y, verts[i].Z};
        for (int k = 0; k < 3; ++k) {
            if (std::isnan(p[k])) box.Finite = false;
            box.Lo[k] = std::min(box.Lo[k], p[k]);
            box.Hi[k] = std::max(box.Hi[k], p[k]);
        }
    }
#endif
    // An infinity passes the NaN test but ends up in a bound, where it is caught.
    for (int k = 0; k < 3; ++k)
        box.Finite = box.Finite && std::isfinite(box.Lo[k]) && std::isfinite(box.Hi[k]);
    return box;
}

bool VertexTransformUndoNode::WithinFloatRange(double v) {
    // The margin is one part in 100,000; a NaN compares false and so counts as out of range.
    return std::fabs(v) * (1.0 + 1e-5) < static_cast<double>(FLT_MAX);
}

} // namespace karst
