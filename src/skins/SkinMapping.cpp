/*
 * Works out skin selections and edits the links between triangles and skin vertices. Selection
 * functions choose by mode between the flags on skin vertices and those on triangles; the
 * connected and touching commands first gather a byte per skin vertex, spread those marks over the
 * triangles and then write flags back. The editing functions renumber or redirect triangle
 * corners, and where an edit can be refused, the check comes before the first change to the model.
 * Corners are checked against the skin vertex list before they are used as an index.
 */
#include "skins/SkinMapping.h"

#include <cstddef>

namespace karst {

namespace {

// A pass that changes something sets at least one new mark, so the spreading ends by itself; the
// cap bounds the time when triangles are stored against the direction of spread and each pass
// gains only one.
constexpr int kMaxConnectedPasses = 5000;

bool ValidIndex(const TCompleteModel& m, int s) {
    return s >= 0 && static_cast<std::size_t>(s) < m.SkinVerts.size();
}

// Must hold before MarkCorners, CountMarked or Mixed is called, because those index the marks
// without a check.
bool ValidCorners(const TCompleteModel& m, const TModelTriangle& t) {
    return ValidIndex(m, t.SkinVerts[0]) && ValidIndex(m, t.SkinVerts[1]) && ValidIndex(m, t.SkinVerts[2]);
}

// Sets the three skin vertices of t in `marks`; answers whether any was not set before.
bool MarkCorners(std::vector<std::uint8_t>& marks, const TModelTriangle& t) {
    bool changed = false;
    for (auto s : t.SkinVerts) {
        auto& mark = marks[static_cast<std::size_t>(s)];
        if (!mark) changed = true;
        mark = 1;
    }
    return changed;
}

// Counts corners, not distinct skin vertices: a triangle using one marked vertex twice counts it
// twice, so 3 means that no corner is left unmarked.
int CountMarked(const std::vector<std::uint8_t>& marks, const TModelTriangle& t) {
    int n = 0;
    for (auto s : t.SkinVerts)
        n += marks[static_cast<std::size_t>(s)] ? 1 : 0;
    return n;
}

// True for one or two marked corners: such a triangle touches the marked area and still has
// something to add to it.
bool Mixed(const std::vector<std::uint8_t>& marks, const TModelTriangle& t) {
    const int n = CountMarked(marks, t);
    return n != 0 && n != 3;
}

// The skin vertices of the skin-selected triangles.
std::vector<std::uint8_t> MarksOfSkinSelected(const TCompleteModel& m) {
    std::vector<std::uint8_t> marks(m.SkinVerts.size(), 0);
    for (const auto& t : m.Tris)
        if (t.SkinSelected && ValidCorners(m, t)) MarkCorners(marks, t);
    return marks;
}

std::vector<std::uint8_t> VertexSelection(const TCompleteModel& m) {
    std::vector<std::uint8_t> marks(m.SkinVerts.size(), 0);
    for (std::size_t i = 0; i < m.SkinVerts.size(); ++i)
        marks[i] = m.SkinVerts[i].Selected ? 1 : 0;
    return marks;
}

// Needs one mark per skin vertex, as VertexSelection and MarksOfSkinSelected produce.
void SetVertexSelection(TCompleteModel& m, const std::vector<std::uint8_t>& marks) {
    for (std::size_t i = 0; i < m.SkinVerts.size(); ++i)
        m.SkinVerts[i].Selected = marks[i];
}

// Marks are updated in place, so the spread can run through several triangles in one pass. With
// vertex 0 marked, triangles (0,1,2) and (2,3,4) are both finished in the first pass; stored the
// other way round, they need a second.
void SelectConnected(TCompleteModel& m, SkinElementMode mode) {
    const bool vertices = mode == SkinElementMode::SkinVertices;
    std::vector<std::uint8_t> marks = vertices ? VertexSelection(m) : MarksOfSkinSelected(m);
    for (int pass = 0; pass < kMaxConnectedPasses; ++pass) {
        bool changed = false;
        for (auto& t : m.Tris) {
            if (!ValidCorners(m, t) || !Mixed(marks, t)) continue;
            // MarkCorners stands first so that it runs even when changed is already true; after
            // the || it would be skipped.
            changed = MarkCorners(marks, t) || changed;
            if (!vertices) t.SkinSelected = 1;
        }
        if (!changed) break;
    }
    if (vertices) {
        SetVertexSelection(m, marks);
        return;
    }
    // Catches triangles whose corners were all marked through their neighbours: they were not
    // mixed when their turn came, so the passes did not select them.
    for (auto& t : m.Tris)
        if (ValidCorners(m, t) && CountMarked(marks, t) == 3) t.SkinSelected = 1;
}

// Reads one mark set and writes another, which limits the growth to one ring. With vertex 0
// selected, triangle (0,1,2) adds 1 and 2, but (2,3,4) adds nothing, because 2 was not marked
// before.
void SelectTouching(TCompleteModel& m, SkinElementMode mode) {
    if (mode == SkinElementMode::SkinVertices) {
        const std::vector<std::uint8_t> before = VertexSelection(m);
        std::vector<std::uint8_t> after = before;
        for (const auto& t : m.Tris)
            if (ValidCorners(m, t) && CountMarked(before, t) > 0) MarkCorners(after, t);
        SetVertexSelection(m, after);
        return;
    }
    const std::vector<std::uint8_t> first = MarksOfSkinSelected(m);
    std::vector<std::uint8_t> second = first;
    for (const auto& t : m.Tris)
        if (ValidCorners(m, t) && Mixed(first, t)) MarkCorners(second, t);
    // Triangles selected before keep their flag if their corners are valid, since the second set
    // includes their marks.
    for (auto& t : m.Tris)
        t.SkinSelected = (ValidCorners(m, t) && CountMarked(second, t) == 3) ? 1 : 0;
}

} // namespace

std::vector<std::uint8_t> SkinSelectionFlags(const TCompleteModel& m, SkinElementMode mode) {
    // The same kind number is used for the count and for the copy, so the buffer has exactly the
    // size the copy is asked to fill.
    const int kind = mode == SkinElementMode::SkinVertices ? 2 : 3;
    std::vector<std::uint8_t> flags(m.SelectionFlagCount(kind), 0);
    if (!flags.empty()) m.CopySelectionFlags(flags.data(), kind);
    return flags;
}

// Leaves out untouched when it answers false; k must be 0, 1 or 2.
bool SkinCorner(const TCompleteModel& m, const TModelTriangle& t, int k, SkinPoint& out) {
    const int s = t.SkinVerts[static_cast<std::size_t>(k)];
    if (!ValidIndex(m, s)) return false;
    const TSkinVertex& v = m.SkinVerts[static_cast<std::size_t>(s)];
    out = {v.S, v.T};
    return true;
}

// Does not stop at the first hit, so vertices lying on top of each other and overlapping triangles
// all take the value.
void SkinClickSelect(TCompleteModel& m, SkinElementMode mode, SkinPoint p, std::uint8_t value) {
    if (mode == SkinElementMode::SkinVertices) {
        for (auto& v : m.SkinVerts) {
            // trunc(d) = 0 exactly when -1 < d < 1.
            const float dS = v.S - p.S, dT = v.T - p.T;
            if (dS > -1.0f && dS < 1.0f && dT > -1.0f && dT < 1.0f) v.Selected = value;
        }
        return;
    }
    for (auto& t : m.Tris) {
        SkinPoint c[3];
        // The containment test needs three points, so one bad corner rules the triangle out.
        if (!SkinCorner(m, t, 0, c[0]) || !SkinCorner(m, t, 1, c[1]) || !SkinCorner(m, t, 2, c[2])) continue;
        if (PointInTriangle(c[0], c[1], c[2], p)) t.SkinSelected = value;
    }
}

void SkinBoxSelect(TCompleteModel& m, SkinElementMode mode, SkinPoint a, SkinPoint b, std::uint8_t value) {
    if (mode == SkinElementMode::SkinVertices) {
        for (auto& v : m.SkinVerts)
            if (PointInRect(a, b, {v.S, v.T})) v.Selected = value;
        return;
    }
    // A box lying wholly within a triangle hits nothing, as only corners are tested. A triangle
    // with one bad corner can still be hit through its other corners.
    for (auto& t : m.Tris)
        for (int k = 0; k < 3; ++k) {
            SkinPoint c;
            if (SkinCorner(m, t, k, c) && PointInRect(a, b, c)) {
                t.SkinSelected = value;
                break;
            }
        }
}

void ApplySkinSelectCommand(TCompleteModel& m, SkinElementMode mode, SkinSelectCommand command) {
    const bool vertices = mode == SkinElementMode::SkinVertices;
    // Runs f over the flags of the current mode; this is enough for commands that decide each
    // element on its own. Connected and Touching depend on neighbours and have their own
    // functions.
    auto each = [&](auto&& f) {
        if (vertices)
            for (auto& v : m.SkinVerts)
                v.Selected = f(v.Selected);
        else
            for (auto& t : m.Tris)
                t.SkinSelected = f(t.SkinSelected);
    };
    switch (command) {
    case SkinSelectCommand::All:
        each([](std::uint8_t) -> std::uint8_t { return 1; });
        break;
    case SkinSelectCommand::None:
        each([](std::uint8_t) -> std::uint8_t { return 0; });
        break;
    case SkinSelectCommand::Inverse:
        each([](std::uint8_t f) -> std::uint8_t { return f ? 0 : 1; });
        break;
    case SkinSelectCommand::Connected:
        SelectConnected(m, mode);
        break;
    case SkinSelectCommand::Touching:
        SelectTouching(m, mode);
        break;
    }
}

SkinMappingSnapshot SkinMappingSnapshot::Of(const TCompleteModel& m) {
    SkinMappingSnapshot s;
    s.SkinVerts = m.SkinVerts;
    s.Corners.reserve(m.Tris.size());
    for (const auto& t : m.Tris)
        s.Corners.push_back(t.SkinVerts);
    return s;
}

// Compares exact float values, with no tolerance. The Selected flag of a skin vertex counts as a
// difference, but the triangles' SkinSelected does not.
bool SkinMappingSnapshot::SameAs(const TCompleteModel& m) const {
    if (SkinVerts.size() != m.SkinVerts.size() || Corners.size() != m.Tris.size()) return false;
    for (std::size_t i = 0; i < SkinVerts.size(); ++i) {
        const TSkinVertex &a = SkinVerts[i], &b = m.SkinVerts[i];
        if (a.S != b.S || a.T != b.T || a.Selected != b.Selected) return false;
    }
    for (std::size_t i = 0; i < Corners.size(); ++i)
        if (Corners[i] != m.Tris[i].SkinVerts) return false;
    return true;
}

// Both means are taken before either axis changes. The axes are then tested and mirrored
// separately, so S can be refused while T is still mirrored.
void MirrorSkinSelection(TCompleteModel& m, SkinElementMode mode, bool mirrorS, bool mirrorT) {
    const std::vector<std::uint8_t> affected = AffectedSkinVertices(m, mode);
    float sumS = 0.0f, sumT = 0.0f;
    int count = 0;
    for (std::size_t i = 0; i < affected.size(); ++i)
        if (affected[i]) {
            sumS += m.SkinVerts[i].S;
            sumT += m.SkinVerts[i].T;
            ++count;
        }
    if (count == 0) return;
    const float meanS = sumS / static_cast<float>(count);
    const float meanT = sumT / static_cast<float>(count);
    auto mirrorAxis = [&](float TSkinVertex::*axis, float mean, int size) {
        // S values 10 and 30 have the mean 20, so each becomes 40 - S and they trade places.
        // Values 0, 0 and 9 have the mean 3, and 6 - 9 = -3 leaves the skin, so that axis stays
        // unchanged.
        const float twice = 2.0f * mean;
        for (std::size_t i = 0; i < affected.size(); ++i) {
            if (!affected[i]) continue;
            const float v = twice - m.SkinVerts[i].*axis;
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // refused too.
            if (!(v >= 0.0f && v < static_cast<float>(size))) return;
        }
        for (std::size_t i = 0; i < affected.size(); ++i)
            if (affected[i]) m.SkinVerts[i].*axis = twice - m.SkinVerts[i].*axis;
    };
    if (mirrorS) mirrorAxis(&TSkinVertex::S, meanS, m.Header.SkinWidth);
    if (mirrorT) mirrorAxis(&TSkinVertex::T, meanT, m.Header.SkinHeight);
}

void WeldSkinVerts(TCompleteModel& m) {
    // The list size serves as the mark for no selected vertex. The surviving vertex keeps its own
    // position; nothing is averaged.
    std::size_t target = m.SkinVerts.size();
    for (std::size_t i = 0; i < m.SkinVerts.size(); ++i)
        if (m.SkinVerts[i].Selected) {
            target = i;
            break;
        }
    // With 2, 5 and 7 selected, corners naming 5 or 7 become 2. No triangle with valid corners
    // then uses 5 or 7, which is what lets the compaction drop them.
    if (target < m.SkinVerts.size())
        for (auto& t : m.Tris)
            for (auto& s : t.SkinVerts)
                if (ValidIndex(m, s) && m.SkinVerts[static_cast<std::size_t>(s)].Selected)
                    s = static_cast<std::int16_t>(target);
    m.CompactSkinVerts();
}

SkinEditResult DetachSkinFaces(TCompleteModel& m) {
    const std::size_t n = m.SkinVerts.size();
    // Only a vertex found in both sets needs a copy; one used by selected triangles alone is
    // already theirs.
    std::vector<std::uint8_t> usedBySelected(n, 0), usedByOther(n, 0);
    bool anySelected = false;
    for (const auto& t : m.Tris) {
        if (!ValidCorners(m, t)) continue;
        MarkCorners(t.SkinSelected ? usedBySelected : usedByOther, t);
        anySelected = anySelected || t.SkinSelected;
    }
    if (!anySelected) return SkinEditResult::Unchanged;
    // The copies, numbered in the order the selected triangles' corners meet their originals.
    std::vector<int> copyOf(n, -1);
    std::vector<std::size_t> originals;
    // Plans the copies without touching the model. With n = 4, (0,1,2) selected and (1,2,3) not,
    // vertices 1 and 2 get the copies 4 and 5, and the selected triangle ends as (0,4,5).
    for (const auto& t : m.Tris) {
        if (!t.SkinSelected || !ValidCorners(m, t)) continue;
        for (auto s : t.SkinVerts) {
            const auto i = static_cast<std::size_t>(s);
            if (usedByOther[i] && copyOf[i] < 0) {
                copyOf[i] = static_cast<int>(n + originals.size());
                originals.push_back(i);
            }
        }
    }
    if (originals.empty()) return SkinEditResult::Unchanged;
    // Checked before the first append, so a refusal leaves nothing to undo.
    if (n + originals.size() > static_cast<std::size_t>(kMaxSkinVerts)) return SkinEditResult::TooMany;
    for (std::size_t i : originals) {
        TSkinVertex copy = m.SkinVerts[i];
        copy.Selected = 0;
        m.SkinVerts.push_back(copy);
    }
    // Compares with the old count n, not through ValidIndex: the list has grown by now, and an
    // index of n or more would pass that test yet lie beyond the end of copyOf.
    for (auto& t : m.Tris) {
        if (!t.SkinSelected) continue;
        for (auto& s : t.SkinVerts)
            if (s >= 0 && static_cast<std::size_t>(s) < n && copyOf[static_cast<std::size_t>(s)] >= 0)
                s = static_cast<std::int16_t>(copyOf[static_cast<std::size_t>(s)]);
    }
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    return SkinEditResult::Changed;
}

// Builds a table from old to new numbers, with -1 for removed vertices. With vertex 1 of 5
// selected it reads 0, -1, 1, 2, 3, so (0,2,4) becomes (0,1,3) and (1,2,3) becomes (0,0,0).
SkinEditResult DeleteSelectedSkinVerts(TCompleteModel& m) {
    const std::size_t n = m.SkinVerts.size();
    if (n <= 1) return SkinEditResult::Unchanged;
    std::vector<int> newIndex(n, -1);
    std::vector<TSkinVertex> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (!m.SkinVerts[i].Selected) {
            newIndex[i] = static_cast<int>(kept.size());
            kept.push_back(m.SkinVerts[i]);
        }
    if (kept.size() == n) return SkinEditResult::Unchanged;
    if (kept.empty()) return SkinEditResult::AllSelected;
    // Each triangle is examined completely before its corners are rewritten, because newIndex may
    // only be looked up with old numbers.
    for (auto& t : m.Tris) {
        bool removed = false;
        for (auto s : t.SkinVerts)
            if (ValidIndex(m, s) && newIndex[static_cast<std::size_t>(s)] < 0) removed = true;
        for (auto& s : t.SkinVerts)
            if (removed)
                s = 0;
            else if (ValidIndex(m, s))
                s = static_cast<std::int16_t>(newIndex[static_cast<std::size_t>(s)]);
    }
    // Replaced only after the corners are renumbered, since ValidIndex has to check them against
    // the old list.
    m.SkinVerts = std::move(kept);
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    return SkinEditResult::Changed;
}

} // namespace karst
