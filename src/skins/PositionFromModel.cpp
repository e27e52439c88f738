/*
 * Gives the selected faces that look toward a chosen side new skin coordinates by projecting their
 * vertices onto a plane. AxesFor supplies the viewing direction and the two projection axes;
 * GetPositionFromModel picks the triangles, numbers the new skin vertices and plans the compaction
 * in scratch arrays. The skin vertices, corners and selection are written only after the limit
 * check, so a refusal leaves them as they were. The face normals are recomputed first, because the
 * choice of triangles depends on them.
 */
#include "skins/PositionFromModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace karst {

namespace {

constexpr double kLow = 10.0;
constexpr double kHigh = 100.0;

// Maps v from [lo, hi] onto [kLow, kHigh]; a range of one value maps to its middle.
float Spread(float v, float lo, float hi) {
    // Catches a range of zero width before the division, and a NaN bound as well.
    if (!(hi > lo)) return static_cast<float>((kLow + kHigh) / 2.0);
    // For example, v = 0 in the range -2 ... 6 gives 10 + 90 * 2 / 8 = 32.5.
    return static_cast<float>(kLow + (kHigh - kLow) * (static_cast<double>(v) - lo) /
                                         (static_cast<double>(hi) - lo));
}

} // namespace

// For the four upright sides T runs against z, so higher points get a smaller T.
ProjectionAxes AxesFor(ProjectionSide side, bool mirror) {
    switch (side) {
    case ProjectionSide::Front:
        return {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    case ProjectionSide::Back:
        return {{1, 0, 0}, mirror ? Vec3{0, 1, 0} : Vec3{0, -1, 0}, {0, 0, -1}};
    case ProjectionSide::Left:
        return {{0, 1, 0}, mirror ? Vec3{1, 0, 0} : Vec3{-1, 0, 0}, {0, 0, -1}};
    case ProjectionSide::Right:
        return {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}};
    case ProjectionSide::Top:
        return {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    case ProjectionSide::Bottom:
        return {{0, 0, 1}, mirror ? Vec3{0, -1, 0} : Vec3{0, 1, 0}, {-1, 0, 0}};
    }
    // Reached only by a value outside the enumeration, which is treated like Front.
    return {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
}

PositionResult GetPositionFromModel(TCompleteModel& m, TCompleteModel* shownReference, int currentFrame,
                                    SkinElementMode mode, const GetPositionAnswer& choice) {
    UpdateFaceNormals(m, shownReference, currentFrame);
    const ProjectionAxes axes = AxesFor(choice.side, choice.mirrorReverseSide);
    const double tolerance = std::clamp(choice.toleranceDegrees, 0, 180);
    // For unit normals the dot product is the cosine of the angle to the view vector, so a
    // tolerance of 60 degrees accepts values from 0.5 upward.
    const double limit = std::cos(tolerance * std::numbers::pi / 180.0);

    const std::size_t numVerts = m.WorkVerts.size();
    const std::size_t oldCount = m.SkinVerts.size();
    auto validVerts = [&](const TModelTriangle& t) {
        for (auto v : t.Verts)
            if (v < 0 || static_cast<std::size_t>(v) >= numVerts) return false;
        return true;
    };
    std::vector<std::uint8_t> chosen(m.Tris.size(), 0);
    // Used in two passes: chosen vertices are first marked 0, then the marks become running
    // numbers. Marks on vertices 2, 5 and 7 end as 0, 1 and 2, so triangles sharing a vertex share
    // its new skin vertex.
    std::vector<int> newIndex(numVerts, -1); // vertex -> its new skin vertex, counted from 0
    for (std::size_t i = 0; i < m.Tris.size(); ++i) {
        const TModelTriangle& t = m.Tris[i];
        // The vertex indices are checked here because the loop below indexes newIndex with them;
        // the negated comparison also leaves out a NaN normal.
        if (!t.Selected || !validVerts(t) || !(Dot(axes.View, t.Normal) >= limit)) continue;
        chosen[i] = 1;
        for (auto v : t.Verts)
            newIndex[static_cast<std::size_t>(v)] = 0;
    }
    int added = 0;
    for (auto& n : newIndex)
        n = (n == 0) ? added++ : -1;

    // Triangle corners as they will be before compaction: the chosen ones on the new skin vertices
    // (numbered after the old ones), the others as they were; -1 marks a corner naming no skin vertex,
    // which is left alone.
    std::vector<std::array<int, 3>> corners(m.Tris.size());
    for (std::size_t i = 0; i < m.Tris.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k) {
            const int old = m.Tris[i].SkinVerts[k];
            if (chosen[i])
                corners[i][k] =
                    static_cast<int>(oldCount) + newIndex[static_cast<std::size_t>(m.Tris[i].Verts[k])];
            else
                corners[i][k] = (old >= 0 && static_cast<std::size_t>(old) < oldCount) ? old : -1;
        }
    const std::size_t total = oldCount + static_cast<std::size_t>(added);
    // Same mark-then-number scheme, over old and new skin vertices together. With 4 old ones of
    // which number 1 is unused, and 2 new ones, the result is 0, -1, 1, 2, 3, 4 and kept is 5.
    std::vector<int> renumber(total, -1);
    for (const auto& c : corners)
        for (int s : c)
            if (s >= 0) renumber[static_cast<std::size_t>(s)] = 0;
    int kept = 0;
    for (auto& r : renumber)
        r = (r == 0) ? kept++ : -1;
    // Tested on the count after compaction, so skin vertices that the mapping frees do not count
    // against the limit.
    if (kept > kMaxSkinVerts) return PositionResult::TooMany;

    // The new skin vertices: projected, then spread over 10 ... 100.
    std::vector<TSkinVertex> fresh(static_cast<std::size_t>(added));
    for (std::size_t v = 0; v < numVerts; ++v) {
        if (newIndex[v] < 0) continue;
        const Vec3 p = m.WorkVerts[v].Pos();
        TSkinVertex& s = fresh[static_cast<std::size_t>(newIndex[v])];
        s.S = Dot(p, axes.SAxis);
        s.T = Dot(p, axes.TAxis);
        s.Selected = 1;
    }
    // The bounds start from fresh[0], which does not exist when no face was chosen.
    if (!fresh.empty()) {
        float minS = fresh[0].S, maxS = fresh[0].S, minT = fresh[0].T, maxT = fresh[0].T;
        for (const auto& s : fresh) {
            minS = std::min(minS, s.S);
            maxS = std::max(maxS, s.S);
            minT = std::min(minT, s.T);
            maxT = std::max(maxT, s.T);
        }
        for (auto& s : fresh) {
            s.S = Spread(s.S, minS, maxS);
            s.T = Spread(s.T, minT, maxT);
        }
    }

    // The selection reset, then the compacted skin-vertex array and corners.
    if (mode == SkinElementMode::SkinVertices)
        for (auto& s : m.SkinVerts)
            s.Selected = 0;
    std::vector<TSkinVertex> result(static_cast<std::size_t>(kept));
    for (std::size_t s = 0; s < total; ++s) {
        if (renumber[s] < 0) continue;
        result[static_cast<std::size_t>(renumber[s])] = s < oldCount ? m.SkinVerts[s] : fresh[s - oldCount];
    }
    for (std::size_t i = 0; i < m.Tris.size(); ++i) {
        TModelTriangle& t = m.Tris[i];
        for (std::size_t k = 0; k < 3; ++k) {
            const int s = corners[i][k];
            if (s >= 0) t.SkinVerts[k] = static_cast<std::int16_t>(renumber[static_cast<std::size_t>(s)]);
        }
        if (mode == SkinElementMode::SkinFaces) t.SkinSelected = chosen[i];
    }
    m.SkinVerts = std::move(result);
    // The header's count must follow the array's size.
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    return PositionResult::Done;
}

} // namespace karst
