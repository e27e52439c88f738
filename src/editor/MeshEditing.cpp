/*
 * Appends, deletes, mirrors, flips, extrudes, subdivides and welds parts of a mesh, mostly those
 * whose Selected flag is set. A vertex has the same index in WorkVerts and in every frame, so an
 * edit that adds or removes one does it in all of them, then updates the header counts and calls
 * Renumbered. Such edits can hand the replaced frame arrays to a FrameSink, with maps from old to
 * new numbers where elements go away. Mirror and flip keep the numbering and build an undo record
 * instead. Checks and limits come before the first change, so a refused edit leaves the mesh
 * alone.
 */
#include "editor/MeshEditing.h"

#include "editor/Selection.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace karst {

namespace {

bool InRange(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The narrowing is unchecked, so the index must already fit; the edits that add vertices test
// kMaxVerts first.
std::int16_t Index16(int i) {
    return static_cast<std::int16_t>(i);
}

TModelTriangle NewTriangle(int a, int b, int c) {
    TModelTriangle t;
    t.Verts = {Index16(a), Index16(b), Index16(c)};
    return t;
}

// Keeps the records marked in `keep`, in their order, without a new allocation.
template <class T> void KeepMarked(std::vector<T>& a, const std::vector<std::uint8_t>& keep) {
    // The write position never passes the read position, so no record is overwritten before it is
    // read. Marks {1, 0, 1} move record 2 to slot 1 and leave two records. `keep` needs a mark for
    // each record.
    std::size_t w = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (keep[i]) a[w++] = a[i];
    a.resize(w);
}

// `frame` becomes `next`; the old array goes to the sink when there is one.
void Replace(std::vector<TModelVertex>& frame, std::vector<TModelVertex>&& next, FrameSink* sink) {
    // The old array must leave before the assignment overwrites it. Callers go through the frames
    // in order, so the sink receives the arrays in frame order.
    if (sink) sink->OldFrames.push_back(std::move(frame));
    frame = std::move(next);
}

// Old triangle numbers follow a second renumbering: TriangleTo (the identity when empty, over
// `before` triangles) composed with `next` (-1 for a removed triangle).
void ComposeTriangles(FrameSink* sink, std::size_t before, const std::vector<std::int32_t>& next) {
    if (!sink) return;
    auto& to = sink->TriangleTo;
    // An earlier map {0, -1, 1} followed by `next` = {-1, 0} gives {-1, -1, 0}: old triangle 0
    // goes now, 1 was gone already, and 2 ends as 0. `next` is indexed by the numbers left after
    // the first pass.
    if (to.empty()) {
        to.resize(before);
        for (std::size_t i = 0; i < before; ++i)
            to[i] = static_cast<std::int32_t>(i);
    }
    for (auto& t : to)
        if (t >= 0) t = next[static_cast<std::size_t>(t)];
}

// A copy of the records marked in `keep` (`count` of them), in their order.
std::vector<TModelVertex> Kept(const std::vector<TModelVertex>& a, const std::vector<std::uint8_t>& keep,
                               std::size_t count) {
    std::vector<TModelVertex> out;
    out.reserve(count);
    // Runs of kept records go over in one copy each.
    for (std::size_t i = 0; i < a.size();) {
        if (!keep[i]) {
            ++i;
            continue;
        }
        // Marks {1, 1, 0, 1} copy the ranges [0, 2) and [3, 4). `count` only sizes the
        // reservation; the marks decide what is copied.
        std::size_t j = i + 1;
        while (j < a.size() && keep[j])
            ++j;
        out.insert(out.end(), a.begin() + static_cast<std::ptrdiff_t>(i),
                   a.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    return out;
}

// A copy of `a` followed by `extra` newly constructed records.
std::vector<TModelVertex> Grown(const std::vector<TModelVertex>& a, std::size_t extra) {
    std::vector<TModelVertex> out;
    // Reserving the final size first lets the copy and the added records share one allocation.
    out.reserve(a.size() + extra);
    out.insert(out.end(), a.begin(), a.end());
    out.resize(a.size() + extra);
    return out;
}

// Keeps the vertices marked in `keep` (renumbered consecutively in their old order) in the working
// vertices and every frame; triangles with a corner that goes are dropped, the others renumbered.
void KeepVertices(TCompleteModel& m, const std::vector<std::uint8_t>& keep, FrameSink* sink) {
    // The old vertex count is kept because WorkVerts shrinks below, while the triangle corners
    // still use old numbers. Marks {1, 0, 1, 1} give newIndex {0, -1, 1, 2}.
    const std::size_t n = m.WorkVerts.size();
    std::vector<int> newIndex(n, -1);
    int next = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) newIndex[i] = next++;
    KeepMarked(m.WorkVerts, keep);
    for (auto& frame : m.Frames)
        Replace(frame, Kept(frame, keep, static_cast<std::size_t>(next)), sink);
    if (sink) sink->VertexTo.assign(newIndex.begin(), newIndex.end());

    std::size_t w = 0;
    std::vector<std::int32_t> triTo(m.Tris.size(), -1);
    for (std::size_t t = 0; t < m.Tris.size(); ++t) {
        TModelTriangle tri = m.Tris[t];
        bool kept = true;
        for (auto& c : tri.Verts) {
            // A corner that was already outside the model also costs the triangle its place, so
            // newIndex is never read out of bounds.
            if (!InRange(c, n) || newIndex[static_cast<std::size_t>(c)] < 0) {
                kept = false;
                break;
            }
            c = Index16(newIndex[static_cast<std::size_t>(c)]);
        }
        if (kept) {
            triTo[t] = static_cast<std::int32_t>(w);
            m.Tris[w++] = tri;
        }
    }
    // Must run before the resize, while m.Tris.size() is still the old count that an empty map is
    // filled from.
    ComposeTriangles(sink, m.Tris.size(), triTo);
    const bool trisDropped = w != m.Tris.size();
    m.Tris.resize(w);
    m.Header.NumVerts = next;
    m.Header.NumTris = static_cast<std::int32_t>(w);
    // Rewritten corners alone do not renumber triangles; their part is reported only when one was
    // dropped and later ones moved down.
    m.Renumbered(trisDropped ? ModelPart::Verts | ModelPart::Tris : ModelPart::Verts);
}

float Third(float a, float b, float c) {
    // Summing in double keeps three large floats from overflowing and rounds the mean to float
    // only once.
    return static_cast<float>((static_cast<double>(a) + b + c) / 3.0);
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The faces Extrude moves: the Selected triangles (with `visibleOnly`, only the Visible ones), or
// none when one of them has a corner outside the model (a model breaking its own invariants is left
// alone).
std::vector<std::size_t> ExtrudedFaces(const TCompleteModel& m, bool visibleOnly) {
    std::vector<std::size_t> faces;
    for (std::size_t t = 0; t < m.Tris.size(); ++t) {
        const TModelTriangle& tri = m.Tris[t];
        if (!tri.Selected || (visibleOnly && !tri.Visible)) continue;
        // A single bad corner gives up the whole set, so later steps can index by these corners
        // without further checks.
        for (auto c : tri.Verts)
            if (!InRange(c, m.WorkVerts.size())) return {};
        faces.push_back(t);
    }
    return faces;
}

// distance times the normalised negation of the mean of the faces' normals: from their stored
// normals (the working positions) when `frame` is null, else from the frame's positions.
Vec3 ExtrudeStep(const TCompleteModel& m, const std::vector<std::size_t>& faces, float d,
                 const std::vector<TModelVertex>* frame) {
    Vec3 sum;
    for (std::size_t t : faces) {
        if (!frame) {
            sum.Add(m.Tris[t].Normal);
            continue;
        }
        // Worked on a copy, so the triangle's stored normal, which belongs to the working
        // positions, is not replaced by this frame's.
        TModelTriangle tri = m.Tris[t];
        m.UpdateTriangle(tri, *frame);
        sum.Add(tri.Normal);
    }
    // `faces` must not be empty, or this divides by zero; ExtrudeSelectedFaces returns before
    // then. Two faces with normal (0, 0, 1) and d = 5 give the step (0, 0, -5).
    const auto count = static_cast<float>(faces.size());
    const Vec3 n = Normalized(Vec3(-sum.x / count, -sum.y / count, -sum.z / count));
    return {d * n.x, d * n.y, d * n.z};
}

// The corners of the faces, each once.
std::vector<std::uint8_t> CornersOf(const TCompleteModel& m, const std::vector<std::size_t>& faces) {
    std::vector<std::uint8_t> corner(m.WorkVerts.size(), 0);
    for (std::size_t t : faces)
        for (auto c : m.Tris[t].Verts)
            corner[static_cast<std::size_t>(c)] = 1;
    return corner;
}

} // namespace

// ---- Create Vertex and Build Face --------------------------------------------------------------

bool AppendVertex(TCompleteModel& m, const Vec3& at, FrameSink* sink) {
    // At the limit the call fails before any array grows. Otherwise the same record, selected and
    // visible, goes to the end of the working copy and of each frame.
    if (m.Header.NumVerts >= kMaxVerts) return false;
    TModelVertex v;
    v.SetPos(at);
    v.Selected = 1;
    v.Visible = 1;
    m.WorkVerts.push_back(v);
    for (auto& frame : m.Frames) {
        // Growing a separate copy leaves the old array whole for the sink.
        std::vector<TModelVertex> next = Grown(frame, 1);
        next.back() = v;
        Replace(frame, std::move(next), sink);
    }
    m.Header.NumVerts = static_cast<std::int32_t>(m.WorkVerts.size());
    m.Renumbered(ModelPart::Verts);
    return true;
}

bool EnsureSkinVertexZero(TCompleteModel& m) {
    // Only an empty list gets a record, so skin index 0 exists once triangles are added. True
    // tells the caller that the skin list changed.
    if (!m.SkinVerts.empty()) return false;
    m.SkinVerts.push_back(TSkinVertex{});
    m.Header.NumSkinVerts = 1;
    m.Renumbered(ModelPart::SkinVerts);
    return true;
}

bool ValidFaceCorners(const TCompleteModel& m, int v1, int v2, int v3) {
    const std::size_t n = m.WorkVerts.size();
    return InRange(v1, n) && InRange(v2, n) && InRange(v3, n) && v1 != v2 && v2 != v3 && v1 != v3;
}

bool AppendFace(TCompleteModel& m, int v1, int v2, int v3) {
    // Tested before the skin list is touched, so refused corners change nothing. The three corners
    // must be different vertices of the model.
    if (!ValidFaceCorners(m, v1, v2, v3)) return false;
    EnsureSkinVertexZero(m);
    TModelTriangle t = NewTriangle(v1, v2, v3);
    t.Selected = 1;
    m.Tris.push_back(t);
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
    m.Renumbered(ModelPart::Tris);
    return true;
}

// ---- Delete Selected ---------------------------------------------------------------------------

bool DeleteSelectedVertices(TCompleteModel& m, FrameSink* sink) {
    std::vector<std::uint8_t> keep(m.WorkVerts.size());
    bool any = false;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        keep[i] = m.WorkVerts[i].Selected ? 0 : 1;
        any = any || !keep[i];
    }
    // Without this return, an empty selection would still replace each frame array and renumber
    // the vertices. Triangles that lose a corner go along with the vertices in KeepVertices.
    if (!any) return false;
    KeepVertices(m, keep, sink);
    return true;
}

bool DeleteSelectedFaces(TCompleteModel& m, bool deleteIsolated, FrameSink* sink) {
    std::vector<std::uint8_t> keepTri(m.Tris.size());
    bool changed = false;
    for (std::size_t t = 0; t < keepTri.size(); ++t) {
        keepTri[t] = m.Tris[t].Selected ? 0 : 1;
        changed = changed || !keepTri[t];
    }
    if (changed) {
        std::vector<std::int32_t> triTo(keepTri.size(), -1);
        std::int32_t next = 0;
        for (std::size_t t = 0; t < keepTri.size(); ++t)
            if (keepTri[t]) triTo[t] = next++;
        // This map is the first of two renumberings when isolated vertices follow; KeepVertices
        // then composes its own on top, so the sink still maps from the original triangle numbers.
        ComposeTriangles(sink, keepTri.size(), triTo);
        KeepMarked(m.Tris, keepTri);
        m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
        m.Renumbered(ModelPart::Tris);
    }
    // Runs after the faces are gone, so vertices that only they used count as isolated. It covers
    // the whole model, not just the deleted faces, and runs even when no face was selected.
    if (deleteIsolated) {
        const std::size_t n = m.WorkVerts.size();
        std::vector<std::uint8_t> used(n, 0);
        for (const auto& t : m.Tris)
            for (auto c : t.Verts)
                if (InRange(c, n)) used[static_cast<std::size_t>(c)] = 1;
        bool isolated = false;
        for (auto u : used)
            isolated = isolated || !u;
        if (isolated) {
            KeepVertices(m, used, sink);
            changed = true;
        }
    }
    return changed;
}

// ---- Mirror ------------------------------------------------------------------------------------

MirrorResult MirrorSelection(TCompleteModel& m, ElementMode mode, const MirrorRequest& r,
                             std::unique_ptr<BaseUndoNode>* record) {
    if (mode == ElementMode::Bones || !(r.ReflectX || r.ReflectY || r.ReflectZ)) return MirrorResult::Nothing;
    const std::size_t n = m.WorkVerts.size();
    std::vector<std::uint32_t> affected;
    if (mode == ElementMode::Vertices) {
        for (std::size_t i = 0; i < n; ++i)
            if (m.WorkVerts[i].Selected) affected.push_back(static_cast<std::uint32_t>(i));
    } else {
        // Marks make a corner shared by several faces enter the list once; listed twice, it would
        // be reflected twice and land back where it started.
        std::vector<std::uint8_t> mark(n, 0);
        for (const auto& t : m.Tris)
            if (t.Selected)
                for (auto c : t.Verts)
                    if (InRange(c, n)) mark[static_cast<std::size_t>(c)] = 1;
        for (std::size_t i = 0; i < n; ++i)
            if (mark[i]) affected.push_back(static_cast<std::uint32_t>(i));
    }
    if (affected.empty()) return MirrorResult::Nothing;

    // The arrays reflected, and the frames they stand for in the record (the working copy stands for
    // the current frame; over a range that holds the current frame, that frame is a target itself).
    std::vector<std::vector<TModelVertex>*> targets;
    std::vector<std::int32_t> frames;
    const int frameCount = static_cast<int>(m.Frames.size());
    if (!r.OverRange) {
        targets.push_back(&m.WorkVerts);
        if (r.CurrentFrame >= 0 && r.CurrentFrame < frameCount) frames.push_back(r.CurrentFrame);
    } else {
        // The range is cut to existing frames: -2 .. 9 on a model with 4 frames becomes 0 .. 3.
        for (int f = std::max(r.First, 0); f <= r.Last && f < frameCount; ++f) {
            targets.push_back(&m.Frames[static_cast<std::size_t>(f)]);
            frames.push_back(f);
        }
        // The working copy goes last and gets no entry in `frames`, so the leading targets still
        // match `frames` index for index, which the record below relies on.
        if (r.CurrentFrame >= r.First && r.CurrentFrame <= r.Last) targets.push_back(&m.WorkVerts);
    }
    if (targets.empty()) return MirrorResult::Nothing;
    // What each target holds once the working positions are committed: the current frame's array
    // reads them from the working vertices.
    const bool commit = r.CommitWork && r.CurrentFrame >= 0 && r.CurrentFrame < frameCount;
    std::vector<const std::vector<TModelVertex>*> sources(targets.begin(), targets.end());
    if (commit)
        for (auto& src : sources)
            if (src == &m.Frames[static_cast<std::size_t>(r.CurrentFrame)]) src = &m.WorkVerts;

    // 2 c - v, worked in double so that a result a float holds is not lost to an overflowing 2 c.
    const Vec3 c = SelectionCentroid(m, mode);
    const bool reflect[3] = {r.ReflectX, r.ReflectY, r.ReflectZ};
    // With the centre at x = 3 the doubled value is 6, so a vertex at x = 1 goes to 5. Only the
    // axes flagged in `reflect` are used.
    const double twice[3] = {2.0 * c.x, 2.0 * c.y, 2.0 * c.z};
    auto reflected = [&](const TModelVertex& v, int k) {
        const float p = k == 0 ? v.X : k == 1 ? v.Y : v.Z;
        return MirrorUndoNode::Reflect(twice[k], p);
    };
    // All targets are tested before any coordinate moves, so OutOfRange leaves the model as it
    // was. The comparison with FLT_MAX is needed because a double can hold results that a float
    // cannot.
    for (const auto* verts : sources)
        for (std::uint32_t i : affected)
            for (int k = 0; k < 3; ++k)
                if (reflect[k]) {
                    const double d = reflected((*verts)[i], k);
                    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
                        return MirrorResult::OutOfRange;
                }
    // Stays null when the caller wants no record; the mirroring itself runs either way.
    auto reflection = record ? std::make_shared<MirrorUndoNode::Reflection>() : nullptr;
    if (reflection) {
        reflection->Affected = affected;
        reflection->Frames = frames;
        for (int k = 0; k < 3; ++k) {
            reflection->Axes[k] = reflect[k];
            reflection->Twice[k] = twice[k];
        }
    }
    // The targets that stand for the record's frames come first; their coordinates whose reflection
    // back would not give them exactly are kept in the record. The record is complete before any
    // coordinate changes.
    const std::size_t recorded = frames.size();
    std::unique_ptr<BaseUndoNode> made;
    if (reflection) {
        const auto inexact = [&](std::size_t ti, auto&& visit) {
            const auto& verts = *sources[ti];
            for (std::size_t a = 0; a < affected.size(); ++a) {
                const TModelVertex& v = verts[affected[a]];
                const float coords[3] = {v.X, v.Y, v.Z};
                for (int k = 0; k < 3; ++k) {
                    if (!reflect[k]) continue;
                    const float before = coords[k];
                    // With a centre of 16777216 and a coordinate of 1, the reflection 33554431
                    // rounds to 33554432 as a float and reflects back to 0, so the 1 has to be
                    // stored.
                    const auto after = static_cast<float>(MirrorUndoNode::Reflect(twice[k], before));
                    const auto back = static_cast<float>(MirrorUndoNode::Reflect(twice[k], after));
                    // Comparing bits also tells -0.0 from 0.0. The stored position numbers target,
                    // affected vertex and axis in one count: with 4 affected vertices, target 1,
                    // vertex 2 and axis Y give (4 + 2) * 3 + 1 = 19.
                    if (std::bit_cast<std::uint32_t>(back) != std::bit_cast<std::uint32_t>(before))
                        visit(static_cast<std::uint32_t>((ti * affected.size() + a) * 3 +
                                                         static_cast<std::size_t>(k)),
                              before);
                }
            }
        };
        // Stops at the recorded frames, so a working copy appended after them is left out.
        for (std::size_t ti = 0; ti < recorded; ++ti)
            inexact(ti, [&](std::uint32_t at, float value) { reflection->Restore.push_back({at, value}); });
        reflection->Restore.shrink_to_fit();
        made = std::make_unique<MirrorUndoNode>("Mirror", m, std::move(reflection));
    }
    // Nothing from here can fail.
    if (commit) m.CommitWorkVerts(r.CurrentFrame);
    // The commit comes first, so a current frame among the targets now holds the positions that
    // were checked and recorded through `sources`.
    for (auto* target : targets) {
        auto& verts = *target;
        for (std::uint32_t i : affected) {
            TModelVertex& v = verts[i];
            float* coords[3] = {&v.X, &v.Y, &v.Z};
            for (int k = 0; k < 3; ++k)
                if (reflect[k])
                    *coords[k] = static_cast<float>(MirrorUndoNode::Reflect(twice[k], *coords[k]));
        }
    }
    // The caller's pointer is written only on success; the earlier returns leave it as it was.
    if (record) *record = std::move(made);
    return MirrorResult::Mirrored;
}

// ---- Flip Normals ------------------------------------------------------------------------------

bool FlipSelectedFaces(TCompleteModel& m, int currentFrame, std::unique_ptr<BaseUndoNode>* record) {
    std::vector<std::int32_t> flipped;
    for (std::size_t i = 0; i < m.Tris.size(); ++i)
        if (m.Tris[i].Selected) flipped.push_back(static_cast<std::int32_t>(i));
    if (flipped.empty()) return false;
    // The record is made before any triangle turns; nothing after it allocates.
    std::unique_ptr<BaseUndoNode> made;
    if (record) made = std::make_unique<FlipUndoNode>("Flip Normals", m, flipped);
    for (std::int32_t i : flipped) {
        TModelTriangle& t = m.Tris[static_cast<std::size_t>(i)];
        // Swapping the outer corners turns (a, b, c) into (c, b, a) and so reverses the winding.
        // The skin corners swap with them, so each corner keeps its skin vertex.
        std::swap(t.Verts[0], t.Verts[2]);
        std::swap(t.SkinVerts[0], t.SkinVerts[2]);
    }
    // The stored normals follow the winding, so they are recomputed after the swap.
    UpdateSelectedFaceNormals(m, currentFrame);
    if (record) *record = std::move(made);
    return true;
}

// ---- Extrude -----------------------------------------------------------------------------------

int ExtrudeDuplicateCount(const TCompleteModel& m) {
    const std::size_t n = m.WorkVerts.size();
    // The marks count a vertex once however many of the counted faces share it; corners outside
    // the model are skipped.
    std::vector<std::uint8_t> mark(n, 0);
    int count = 0;
    for (const auto& t : m.Tris)
        if (t.Selected && t.Visible)
            for (auto c : t.Verts)
                if (InRange(c, n) && !mark[static_cast<std::size_t>(c)]) {
                    mark[static_cast<std::size_t>(c)] = 1;
                    ++count;
                }
    return count;
}

ExtrudeCounts ExtrudeSelectedFaces(TCompleteModel& m, float d, FrameSink* sink) {
    const std::size_t nv = m.WorkVerts.size();
    const std::vector<std::size_t> faces = ExtrudedFaces(m, false);
    if (faces.empty()) return {};

    // Duplicates in ascending order of the vertices they copy.
    const std::vector<std::uint8_t> corner = CornersOf(m, faces);
    // With 5 vertices and corners 1, 3 and 4, the duplicates get numbers 5, 6 and 7; the other
    // vertices keep -1, which later means no copy.
    std::vector<int> dup(nv, -1);
    int next = static_cast<int>(nv);
    for (std::size_t i = 0; i < nv; ++i)
        if (corner[i]) dup[i] = next++;
    const int duplicates = next - static_cast<int>(nv);
    // Exactly kMaxVerts vertices are still allowed. Nothing has changed at this point, so an empty
    // result means an untouched model.
    if (next > kMaxVerts) return {};

    // The steps of the working copy (along the stored normals, those of the working positions) and
    // of every frame (along the faces' normals in its own positions). Every duplicate must stay
    // within the float range, or nothing changes.
    const Vec3 step = ExtrudeStep(m, faces, d, nullptr);
    // Computed before the faces are redirected to their duplicates below, while their corners
    // still name vertices that each frame has.
    std::vector<Vec3> frameSteps;
    frameSteps.reserve(m.Frames.size());
    for (const auto& frame : m.Frames)
        frameSteps.push_back(ExtrudeStep(m, faces, d, &frame));
    auto fits = [&](const std::vector<TModelVertex>& verts, const Vec3& s) {
        for (std::size_t i = 0; i < nv; ++i)
            if (corner[i] && !Finite(Add(verts[i].Pos(), s))) return false;
        return true;
    };
    bool finite = fits(m.WorkVerts, step);
    for (std::size_t f = 0; f < m.Frames.size() && finite; ++f)
        finite = fits(m.Frames[f], frameSteps[f]);
    if (!finite) {
        ExtrudeCounts refused;
        refused.OutOfRange = true;
        return refused;
    }

    // Boundary edges: an edge that no other triangle of the faces has, in either direction. Each
    // undirected edge counts the distinct faces having it.
    struct EdgeUse {
        // SIZE_MAX stands for no face yet. Remembering the last face keeps one that has the same
        // edge twice from counting as two faces.
        std::size_t lastFace = SIZE_MAX;
        int faces = 0;
    };
    auto key = [](int a, int b) {
        const auto lo = static_cast<std::uint32_t>(std::min(a, b)),
                   hi = static_cast<std::uint32_t>(std::max(a, b));
        // The smaller index goes into the upper half, so both directions of an edge share a key: 3
        // to 7 and 7 to 3 both give 3 * 65536 + 7 = 196615. It relies on corners being 16-bit and
        // not negative, as ExtrudedFaces checked.
        return (lo << 16) | hi;
    };
    std::unordered_map<std::uint32_t, EdgeUse> edges;
    edges.reserve(faces.size() * 3);
    for (std::size_t t : faces) {
        const auto& v = m.Tris[t].Verts;
        for (int k = 0; k < 3; ++k) {
            EdgeUse& e = edges[key(v[static_cast<std::size_t>(k)], v[static_cast<std::size_t>((k + 1) % 3)])];
            if (e.lastFace != t) {
                e.lastFace = t;
                ++e.faces;
            }
        }
    }

    // All duplicates are added in one resize. They are fresh records that take only a position
    // from their original, not its flags.
    m.WorkVerts.resize(nv + static_cast<std::size_t>(duplicates));
    for (std::size_t i = 0; i < nv; ++i)
        if (dup[i] >= 0)
            m.WorkVerts[static_cast<std::size_t>(dup[i])].SetPos(Add(m.WorkVerts[i].Pos(), step));

    for (std::size_t f = 0; f < m.Frames.size(); ++f) {
        auto& frame = m.Frames[f];
        // Each frame moves by its own step, so the extrusion follows the direction its faces have
        // in that frame.
        const Vec3& fstep = frameSteps[f];
        std::vector<TModelVertex> grown = Grown(frame, static_cast<std::size_t>(duplicates));
        for (std::size_t i = 0; i < nv; ++i)
            if (dup[i] >= 0) grown[static_cast<std::size_t>(dup[i])].SetPos(Add(grown[i].Pos(), fstep));
        Replace(frame, std::move(grown), sink);
    }

    // The faces take their duplicates; side triangles join each boundary edge to its copy.
    std::vector<std::array<std::int16_t, 3>> corners;
    corners.reserve(faces.size());
    for (std::size_t t : faces) {
        // The old corners are saved before being overwritten, because the side triangles need both
        // the originals and the duplicates.
        corners.push_back(m.Tris[t].Verts);
        for (auto& c : m.Tris[t].Verts)
            c = Index16(dup[static_cast<std::size_t>(c)]);
    }
    std::vector<TModelTriangle> sides;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const auto& k = corners[f];
        for (int e = 0; e < 3; ++e) {
            const int a = k[static_cast<std::size_t>(e)], b = k[static_cast<std::size_t>((e + 1) % 3)];
            // An edge shared by two extruded faces stays inside the moved patch and gets no wall.
            // One triangle alone has 3 open edges and gets 6 sides; two sharing an edge have 4 and
            // get 8.
            if (edges[key(a, b)].faces > 1) continue;
            const int a2 = dup[static_cast<std::size_t>(a)], b2 = dup[static_cast<std::size_t>(b)];
            // All three cases build the same two triangles, (a, b, b2) and (a, b2, a2), with the
            // same winding; only the corner listed first differs.
            switch (e) {
            case 0:
                sides.push_back(NewTriangle(a, b, b2));
                sides.push_back(NewTriangle(b2, a2, a));
                break;
            case 1:
                sides.push_back(NewTriangle(b2, a, b));
                sides.push_back(NewTriangle(a, b2, a2));
                break;
            default:
                sides.push_back(NewTriangle(b, b2, a));
                sides.push_back(NewTriangle(a2, a, b2));
                break;
            }
        }
    }
    ModelPart renumbered = ModelPart::Verts;
    // A selection without open edges, such as a closed surface, adds no sides, so the triangles
    // keep their numbers and only the vertices are reported.
    if (!sides.empty()) {
        EnsureSkinVertexZero(m);
        m.Tris.insert(m.Tris.end(), sides.begin(), sides.end());
        renumbered = renumbered | ModelPart::Tris;
    }
    m.Header.NumVerts = static_cast<std::int32_t>(m.WorkVerts.size());
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
    m.Renumbered(renumbered);
    return {duplicates, static_cast<int>(sides.size())};
}

// ---- Subdivide ---------------------------------------------------------------------------------

namespace {

bool ThreeSkinVerts(const TModelTriangle& t) {
    const auto& s = t.SkinVerts;
    return s[0] != s[1] && s[1] != s[2] && s[0] != s[2];
}

} // namespace

SubdivideCounts SubdivideCount(const TCompleteModel& m) {
    SubdivideCounts c;
    for (const auto& t : m.Tris)
        if (t.Selected) {
            ++c.Centres;
            // Triangles that repeat a skin vertex get a mesh centre but no skin centre. The edit
            // applies the same test, so these counts match what it adds.
            if (ThreeSkinVerts(t)) ++c.SkinCentres;
        }
    return c;
}

SubdivideCounts SubdivideSelectedFaces(TCompleteModel& m, int currentFrame, FrameSink* sink) {
    const SubdivideCounts counts = SubdivideCount(m);
    const std::size_t nv = m.WorkVerts.size(), nt = m.Tris.size(), ns = m.SkinVerts.size();
    // Both limits are checked before any array grows, using the counts above; reaching a limit
    // exactly is allowed.
    if (counts.Centres == 0 || nv + static_cast<std::size_t>(counts.Centres) > kMaxVerts ||
        ns + static_cast<std::size_t>(counts.SkinCentres) > kMaxSkinVerts)
        return {};
    // Collecting all selected triangles first finishes the corner checks before the first frame is
    // replaced.
    std::vector<std::size_t> split;
    for (std::size_t t = 0; t < nt; ++t)
        if (m.Tris[t].Selected) {
            for (auto c : m.Tris[t].Verts)
                if (!InRange(c, nv)) return {}; // a model breaking its own invariants is left alone
            for (auto s : m.Tris[t].SkinVerts)
                if (!InRange(s, ns)) return {};
            split.push_back(t);
        }

    for (auto& frame : m.Frames) {
        std::vector<TModelVertex> next = Grown(frame, split.size());
        for (std::size_t j = 0; j < split.size(); ++j) {
            const auto& k = m.Tris[split[j]].Verts;
            const TModelVertex& a = next[static_cast<std::size_t>(k[0])];
            const TModelVertex& b = next[static_cast<std::size_t>(k[1])];
            const TModelVertex& c = next[static_cast<std::size_t>(k[2])];
            // Triangle j gets its centre at index nv + j in each frame, averaged from that frame's
            // own corners. `next` already has its full size, so the references above stay valid.
            next[nv + j].SetPos({Third(a.X, b.X, c.X), Third(a.Y, b.Y, c.Y), Third(a.Z, b.Z, c.Z)});
        }
        Replace(frame, std::move(next), sink);
    }
    // The working copy takes over the current frame's records whole, so working positions must
    // have been committed to that frame beforehand.
    if (currentFrame >= 0 && currentFrame < static_cast<int>(m.Frames.size()))
        m.WorkVerts = m.Frames[static_cast<std::size_t>(currentFrame)];
    else
        m.WorkVerts.resize(nv + split.size());

    // Growing before the loop keeps the references to the three parts valid. With nt = 4, the
    // second split triangle puts its new parts at 6 and 7.
    m.Tris.resize(nt + 2 * split.size());
    for (std::size_t j = 0; j < split.size(); ++j) {
        // Copied by value because the first part is written over the original.
        const TModelTriangle old = m.Tris[split[j]];
        const auto& k = old.Verts;
        const auto& s = old.SkinVerts;
        const int c = static_cast<int>(nv + j);
        TModelTriangle& self = m.Tris[split[j]];
        TModelTriangle& first = m.Tris[nt + 2 * j];
        TModelTriangle& second = m.Tris[nt + 2 * j + 1];
        // Each part is the old triangle with one corner replaced by the centre, so all three keep
        // its winding. They start as fresh records and do not take over its flags.
        self = NewTriangle(k[0], c, k[2]);
        first = NewTriangle(k[0], k[1], c);
        second = NewTriangle(c, k[1], k[2]);
        if (ThreeSkinVerts(old)) {
            const std::int16_t sc = Index16(static_cast<int>(m.SkinVerts.size()));
            const TSkinVertex &p = m.SkinVerts[static_cast<std::size_t>(s[0])],
                              &q = m.SkinVerts[static_cast<std::size_t>(s[1])],
                              &r = m.SkinVerts[static_cast<std::size_t>(s[2])];
            TSkinVertex centre;
            // The centre is worked out before push_back, which may move the skin list and leave p,
            // q and r dangling.
            centre.S = Third(p.S, q.S, r.S);
            centre.T = Third(p.T, q.T, r.T);
            m.SkinVerts.push_back(centre);
            // The skin corners follow the same replacement as the mesh corners, so the texture
            // stays in place across the three parts.
            self.SkinVerts = {s[0], sc, s[2]};
            first.SkinVerts = {s[0], s[1], sc};
            second.SkinVerts = {sc, s[1], s[2]};
        } else {
            self.SkinVerts = s;
        }
    }
    m.Header.NumVerts = static_cast<std::int32_t>(nv + split.size());
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    m.Renumbered(counts.SkinCentres > 0 ? ModelPart::Verts | ModelPart::Tris | ModelPart::SkinVerts
                                        : ModelPart::Verts | ModelPart::Tris);
    return counts;
}

// ---- Weld --------------------------------------------------------------------------------------

bool WeldSelectedVertices(TCompleteModel& m, FrameSink* sink) {
    const std::size_t n = m.WorkVerts.size();
    std::vector<std::uint8_t> welded(n, 0);
    std::vector<std::size_t> w; // W in index order
    for (std::size_t i = 0; i < n; ++i)
        if (m.WorkVerts[i].Selected) {
            welded[i] = 1;
            w.push_back(i);
        }
    if (w.empty()) return false;
    const std::size_t f0 = w.front(), count = w.size();

    // The first welded vertex f0 survives and takes in the others. With 6 vertices and 1, 3 and 4
    // selected, f0 is 1, newIndex becomes {0, 1, 2, 1, 1, 3} and 4 vertices remain.
    std::vector<int> newIndex(n);
    std::vector<std::uint8_t> keep(n, 1);
    int next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (welded[i] && i != f0) {
            newIndex[i] = static_cast<int>(f0); // nothing before f0 goes, so it keeps its number
            keep[i] = 0;
        } else {
            newIndex[i] = next++;
        }
    }
    // Corners on any welded vertex now name f0. The triangle list keeps its length and order, so
    // triangle numbers do not change.
    for (auto& t : m.Tris)
        for (auto& c : t.Verts)
            if (InRange(c, n)) c = Index16(newIndex[static_cast<std::size_t>(c)]);
    // Every vertex of W is gone or changed (f0's records); the others keep theirs.
    if (sink) {
        sink->VertexTo.assign(newIndex.begin(), newIndex.end());
        for (std::size_t i : w)
            sink->VertexTo[i] = -1;
    }

    for (auto& frame : m.Frames) {
        double sx = 0, sy = 0, sz = 0;
        for (std::size_t i : w) {
            sx += frame[i].X;
            sy += frame[i].Y;
            sz += frame[i].Z;
        }
        // The surviving vertex keeps the remaining fields of the highest-numbered welded record,
        // read here before the frame is replaced; only its position becomes the mean.
        TModelVertex last = frame[w.back()];
        std::vector<TModelVertex> kept = Kept(frame, keep, static_cast<std::size_t>(next));
        const auto c = static_cast<double>(count);
        last.SetPos({static_cast<float>(sx / c), static_cast<float>(sy / c), static_cast<float>(sz / c)});
        kept[f0] = last;
        Replace(frame, std::move(kept), sink);
    }
    // The working vertices are reset to default records of the new count, so they must be loaded
    // from a frame before they are used as positions.
    m.WorkVerts.assign(static_cast<std::size_t>(next), TModelVertex{});
    m.Header.NumVerts = next;
    // Welding a single vertex removes none, so the numbering stands and no renumbering is
    // reported.
    if (static_cast<std::size_t>(next) != n) m.Renumbered(ModelPart::Verts);
    return true;
}

} // namespace karst
