/*
 * Fills a small model with known values, finds the first difference between two models, and edits
 * a model's arrays directly without touching an undo list. ModelDiff returns an empty string for
 * equal models, so its helpers pass text back only when something differs. The edits keep the
 * parts of a model in step: when vertices, skin vertices, triangles, frames or skins are added or
 * removed, the matching header count and the indices that refer to them have to change too.
 * ModelDiff reads the header first, so a stale count shows up before the array behind it.
 */
#include "UndoFixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace karst::test {

// The counts go into the header before Allocate, because the loops after it index the arrays by
// those same counts. The values differ from element to element, so a swapped or shifted one is
// noticed by ModelDiff.
void MakeFixture(TCompleteModel& m) {
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.NumVerts = 6;
    m.Header.NumTris = 4;
    m.Header.NumFrames = 5;
    m.Header.NumSkinVerts = 6;
    m.Header.NumSkins = 2;
    m.Header.SkinWidth = 4;
    m.Header.SkinHeight = 4;
    m.Allocate(true);
    const float base[6][3] = {{0, 0, 0}, {4, 0, 1}, {0, 3, 2}, {-2, -1, 5}, {1.5f, 2.5f, -3}, {7, 7, 7}};
    for (int f = 0; f < 5; ++f) {
        // Frame 2 puts vertex 1 at (4 + 2, 0, 1 + 1) = (6, 0, 2).
        for (int i = 0; i < 6; ++i)
            m.Frames[f][i].SetPos({base[i][0] + f, base[i][1], base[i][2] + 0.5f * f});
        m.FrameNames[f] = MakeName<kFrameNameSize>("frame" + std::to_string(f));
    }
    const int tris[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 4}, {2, 4, 3}};
    // Only the last corner of the last triangle differs from the vertex table: 5 instead of 3. So
    // skin vertex 5 is in use while vertex 5 is not, and code that mixes up the two index sets
    // gives a different result.
    const int skinTris[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 4}, {2, 4, 5}};
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k) {
            m.Tris[t].Verts[k] = static_cast<std::int16_t>(tris[t][k]);
            m.Tris[t].SkinVerts[k] = static_cast<std::int16_t>(skinTris[t][k]);
        }
    for (int s = 0; s < 6; ++s)
        m.SkinVerts[s] = {0.5f * s, 3.0f - 0.25f * s, 0};
    // With 16 pixels in each skin, skin 0 holds 0 to 15 and skin 1 holds 16 to 31, so no value
    // occurs in both.
    for (int k = 0; k < 2; ++k)
        for (std::size_t p = 0; p < m.Skins[k].size(); ++p)
            m.Skins[k][p] = static_cast<std::uint8_t>(p + 16 * k);
    m.SkinNames[0] = MakeName<kSkinNameSize>("skin0.pcx");
    m.SkinNames[1] = MakeName<kSkinNameSize>("skin1.pcx");
    m.WorkVerts[0].Selected = 1;
    m.WorkVerts[2].Selected = 1;
    m.Tris[1].Selected = 1;
    m.SkinVerts[1].Selected = 1;
    m.SkinVerts[3].Selected = 1;
    m.Tris[2].SkinSelected = 1;
    // The working vertices are set from a frame, so this follows the filling of the frames, and
    // the normals come after it.
    m.SetWorkFrame(kFixtureFrame, -1);
    UpdateFaceNormals(m, nullptr, kFixtureFrame);
}

namespace {

// Relative to the magnitude once it exceeds 1, so large coordinates get their share of rounding.
bool Near(float a, float b, float tol) {
    // At a tolerance of 0.001, 2000 and 2001 match because 2.001 is allowed, while values below 1
    // may differ by 0.001 only. A tolerance of 0 demands equality, and a NaN matches nothing, not
    // even another NaN.
    return std::fabs(a - b) <= tol * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

// The index may be a number or a word such as "size". The result is never empty, which callers
// would take for "no difference".
template <class T> std::string Fail(const char* what, T index) {
    std::ostringstream s;
    s << what << " " << index;
    return s.str();
}

// Frames are compared with flags off, working vertices with flags on, so a stray selection or
// visibility flag in a frame is not reported.
std::string VertsDiff(const std::vector<TModelVertex>& a, const std::vector<TModelVertex>& b, float tol,
                      bool flags, const char* what) {
    // Equal sizes are what allow b to be indexed by a's positions below.
    if (a.size() != b.size()) return Fail(what, "size");
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Near(a[i].X, b[i].X, tol) || !Near(a[i].Y, b[i].Y, tol) || !Near(a[i].Z, b[i].Z, tol)) {
            std::ostringstream s;
            s << what << " position " << i << ": (" << a[i].X << ", " << a[i].Y << ", " << a[i].Z << ") vs ("
              << b[i].X << ", " << b[i].Y << ", " << b[i].Z << ")";
            return s.str();
        }
        if (flags && (a[i].Selected != b[i].Selected || a[i].Visible != b[i].Visible)) return Fail(what, i);
    }
    return {};
}

} // namespace

std::string ModelDiff(const TCompleteModel& a, const TCompleteModel& b, float tol) {
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        if (a.Header.Field(i) != b.Header.Field(i)) return Fail("header field", i);
    if (a.Empty != b.Empty) return "Empty";
    if (a.Tris.size() != b.Tris.size()) return "triangle count";
    for (std::size_t i = 0; i < a.Tris.size(); ++i) {
        const auto &s = a.Tris[i], &t = b.Tris[i];
        if (s.Verts != t.Verts || s.SkinVerts != t.SkinVerts || s.Selected != t.Selected ||
            s.Visible != t.Visible || s.SkinSelected != t.SkinSelected)
            return Fail("triangle", i);
    }
    if (a.Frames.size() != b.Frames.size()) return "frame count";
    for (std::size_t f = 0; f < a.Frames.size(); ++f) {
        // The temporary string behind c_str() lives until the end of this full statement, and
        // VertsDiff copies the text into its result, so the pointer does not dangle.
        std::string d =
            VertsDiff(a.Frames[f], b.Frames[f], tol, false, ("frame " + std::to_string(f)).c_str());
        if (!d.empty()) return d;
    }
    std::string d = VertsDiff(a.WorkVerts, b.WorkVerts, tol, true, "working vertex");
    if (!d.empty()) return d;
    if (a.SkinVerts.size() != b.SkinVerts.size()) return "skin vertex count";
    for (std::size_t i = 0; i < a.SkinVerts.size(); ++i) {
        const auto &s = a.SkinVerts[i], &t = b.SkinVerts[i];
        if (!Near(s.S, t.S, tol) || !Near(s.T, t.T, tol) || s.Selected != t.Selected) {
            std::ostringstream o;
            o << "skin vertex " << i << ": (" << s.S << ", " << s.T << ", " << int{s.Selected} << ") vs ("
              << t.S << ", " << t.T << ", " << int{t.Selected} << ")";
            return o.str();
        }
    }
    if (a.Skins != b.Skins) return "skin pixels";
    if (a.SkinNames != b.SkinNames) return "skin names";
    if (a.FrameNames != b.FrameNames) return "frame names";
    return {};
}

// The starting value of w is past the end, but it is used only for a corner whose skin vertex is
// selected, and then the search has found one. In the fixture w is 1: corners {0, 3, 1} become {0,
// 1, 1} and {1, 3, 4} become {1, 1, 4}. Skin vertex 3 is then unreferenced and left to
// CompactSkinVerts.
void SkinWeld(TCompleteModel& m) {
    std::size_t w = m.SkinVerts.size();
    for (std::size_t i = 0; i < m.SkinVerts.size(); ++i)
        if (m.SkinVerts[i].Selected) {
            w = i;
            break;
        }
    for (auto& t : m.Tris)
        for (auto& s : t.SkinVerts)
            if (m.SkinVerts[static_cast<std::size_t>(s)].Selected) s = static_cast<std::int16_t>(w);
    m.CompactSkinVerts();
}

// A model with a single skin vertex is left alone. In the fixture 1 and 3 go, so newIndex is {0,
// -1, 1, -1, 2, 3}: triangle {2, 4, 5} becomes {1, 2, 3} and the other three collapse to {0, 0,
// 0}.
void SkinDeleteSelected(TCompleteModel& m) {
    if (m.SkinVerts.size() == 1) return;
    std::vector<int> newIndex(m.SkinVerts.size(), -1);
    std::vector<TSkinVertex> kept;
    for (std::size_t i = 0; i < m.SkinVerts.size(); ++i)
        if (!m.SkinVerts[i].Selected) {
            newIndex[i] = static_cast<int>(kept.size());
            kept.push_back(m.SkinVerts[i]);
        }
    for (auto& t : m.Tris) {
        bool lost = false;
        // The three corners are checked before any is rewritten, since one lost corner sends the
        // whole triangle to 0.
        for (auto s : t.SkinVerts)
            lost = lost || newIndex[static_cast<std::size_t>(s)] < 0;
        for (auto& s : t.SkinVerts)
            s = lost ? 0 : static_cast<std::int16_t>(newIndex[static_cast<std::size_t>(s)]);
    }
    m.SkinVerts = std::move(kept);
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
}

// A skin vertex is copied only if an unselected face uses it too, and selected faces that share it
// also share the copy. In the fixture triangle 2 uses 1, 3 and 4, all shared, so it ends up with
// 6, 7 and 8 and the count rises to 9. The result is false when nothing had to be copied.
bool SkinDetach(TCompleteModel& m) {
    const std::size_t n = m.SkinVerts.size();
    std::vector<std::uint8_t> usedByOther(n, 0);
    for (const auto& t : m.Tris)
        if (!t.SkinSelected)
            for (auto s : t.SkinVerts)
                usedByOther[static_cast<std::size_t>(s)] = 1;
    std::vector<int> copy(n, -1);
    bool changed = false;
    for (auto& t : m.Tris) {
        if (!t.SkinSelected) continue;
        for (auto& s : t.SkinVerts) {
            const auto old = static_cast<std::size_t>(s);
            // usedByOther and copy cover only the n original skin vertices, so the range test has
            // to come first.
            if (old >= n || !usedByOther[old]) continue;
            if (copy[old] < 0) {
                copy[old] = static_cast<int>(m.SkinVerts.size());
                m.SkinVerts.push_back({m.SkinVerts[old].S, m.SkinVerts[old].T, 0});
            }
            s = static_cast<std::int16_t>(copy[old]);
            changed = true;
        }
    }
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    return changed;
}

// The vertex leaves the working vertices and each frame alike, or their positions would no longer
// line up. Deleting vertex 0 drops the first two triangles and turns {1, 3, 4} into {0, 2, 3}.
void DeleteVertex(TCompleteModel& m, int index) {
    const auto at = static_cast<std::size_t>(index);
    m.WorkVerts.erase(m.WorkVerts.begin() + index);
    for (auto& f : m.Frames)
        f.erase(f.begin() + index);
    std::vector<TModelTriangle> kept;
    for (auto t : m.Tris) {
        bool uses = false;
        for (auto v : t.Verts)
            uses = uses || static_cast<std::size_t>(v) == at;
        if (uses) continue;
        for (auto& v : t.Verts)
            if (static_cast<std::size_t>(v) > at) --v;
        kept.push_back(t);
    }
    m.Tris = std::move(kept);
    m.Header.NumVerts = static_cast<std::int32_t>(m.WorkVerts.size());
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
}

// The last frame is duplicated, so there must be one; the copy has the right vertex count by
// itself.
void AppendFrame(TCompleteModel& m) {
    m.Frames.push_back(m.Frames.back());
    m.FrameNames.push_back(MakeName<kFrameNameSize>("added"));
    m.Header.NumFrames = static_cast<std::int32_t>(m.Frames.size());
}

// Appending at the end keeps the existing indices valid, and no triangle uses the new skin vertex.
void AppendSkinVertex(TCompleteModel& m) {
    m.SkinVerts.push_back({1, 1, 0});
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
}

// Vertices and skin vertices stay, even those that no other triangle uses.
void DeleteTriangle(TCompleteModel& m, int index) {
    m.Tris.erase(m.Tris.begin() + index);
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
}

// SkinNames keeps its length while Skins shrinks, so the later names move down one slot and the
// last is blanked. Deleting skin 0 brings "skin1.pcx" to slot 0.
void DeleteSkin(TCompleteModel& m, int index) {
    m.Skins.erase(m.Skins.begin() + index);
    for (std::size_t i = static_cast<std::size_t>(index); i + 1 < m.SkinNames.size(); ++i)
        m.SkinNames[i] = m.SkinNames[i + 1];
    m.SkinNames.back() = {};
    m.Header.NumSkins = static_cast<std::int32_t>(m.Skins.size());
}

} // namespace karst::test
