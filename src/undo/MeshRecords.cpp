/*
 * Undoes edits that add, remove or renumber mesh elements, and also mirroring and flipping. An
 * IndexPatch describes how to get from the source, the model handed to Apply, to the target it
 * should become: elements in Drop are left out, elements in Own come from the record, and the rest
 * is carried over in order. MeshEditRecorder copies the mesh before an edit, and its Finish
 * compares that copy with the edited model to build such patches, or falls back to a full
 * snapshot. PrepareRedo reverses the patches and must run before Apply, since it collects the very
 * elements that Apply will discard.
 */
#include "undo/MeshRecords.h"

#include "undo/CompleteUndoNode.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

namespace karst {

namespace {

template <class T> std::int64_t VectorBytes(const std::vector<T>& v) {
    return static_cast<std::int64_t>(v.size() * sizeof(T));
}

// Strictly ascending, so duplicates fail too, and within 0 .. limit - 1. An empty list passes.
bool Ascending(const std::vector<std::int32_t>& v, std::size_t limit) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] < 0 || static_cast<std::size_t>(v[i]) >= limit) return false;
        if (i > 0 && v[i] <= v[i - 1]) return false;
    }
    return true;
}

// The target array of `p` from `source`: the held records (records[k] for the k-th held index) at
// their places, the rest carried over in runs (`carry` turns a source element into its target form).
template <class T, class Records, class Carry>
void Rebuild(std::vector<T>& out, const std::vector<T>& source, const IndexPatch& p, const Records& records,
             Carry carry) {
    const auto n = static_cast<std::size_t>(p.TargetCount);
    out.clear();
    // The caller's array is reused and so keeps its capacity. It is emptied first, so it must not
    // be the source array itself.
    out.reserve(n);
    std::size_t s = 0, own = 0, drop = 0;
    // Example: source A B C D with Drop {1}, Own {0} holding X, and TargetCount 4. X goes to place
    // 0, the run up to the dropped B gives A, then B is skipped and C D follow, making X A C D.
    while (out.size() < n) {
        const std::size_t t = out.size();
        // A held element has priority at its place, and it uses up no source element.
        if (own < p.Own.size() && static_cast<std::size_t>(p.Own[own]) == t) {
            out.push_back(records(own++));
            continue;
        }
        // Dropped elements may lie next to each other, so all of them at this point are passed
        // over before a run begins.
        while (drop < p.Drop.size() && static_cast<std::size_t>(p.Drop[drop]) == s) {
            ++s;
            ++drop;
        }
        const std::size_t targetEnd = own < p.Own.size() ? static_cast<std::size_t>(p.Own[own]) : n;
        const std::size_t sourceEnd =
            drop < p.Drop.size() ? static_cast<std::size_t>(p.Drop[drop]) : source.size();
        // A run ends at the next held place in the target or the next dropped element in the
        // source, whichever comes first, so untouched stretches are carried over in one call.
        const std::size_t run = std::min(targetEnd - t, sourceEnd - s);
        if (run == 0) break; // an inconsistent patch (checked before)
        carry(out, source.data() + s, run);
        s += run;
    }
}

template <class T> void CopyRun(std::vector<T>& out, const T* from, std::size_t count) {
    out.insert(out.end(), from, from + count);
}

// The indices are not checked here; callers take them from patches that were tested or freshly
// built for the same array.
template <class T> std::vector<T> Picked(const std::vector<T>& from, const std::vector<std::int32_t>& at) {
    std::vector<T> out;
    out.reserve(at.size());
    for (std::int32_t i : at)
        out.push_back(from[static_cast<std::size_t>(i)]);
    return out;
}

// Comparing bits tells 0.0 from -0.0 and finds a NaN equal to itself, neither of which == does.
// Undo has to bring back the exact bytes, so this is the comparison it needs.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Field by field (the record has padding), floats by their bits.
bool SameVertex(const TModelVertex& a, const TModelVertex& b) {
    return SameBits(a.X, b.X) && SameBits(a.Y, b.Y) && SameBits(a.Z, b.Z) && a.Selected == b.Selected &&
           a.Visible == b.Visible && SameBits(a.Reserved1, b.Reserved1) && a.Reserved2 == b.Reserved2;
}

bool SameSkinVertex(const TSkinVertex& a, const TSkinVertex& b) {
    return SameBits(a.S, b.S) && SameBits(a.T, b.T) && a.Selected == b.Selected;
}

// The fields of a triangle that are not derived from the positions (centre and normal are
// recomputed after every undo).
bool SameTriangle(const TModelTriangle& a, const TModelTriangle& b) {
    return a.Verts == b.Verts && a.SkinVerts == b.SkinVerts && a.Selected == b.Selected &&
           a.Visible == b.Visible && a.SkinSelected == b.SkinSelected;
}

// The corners renumbered through `to` (source vertex -> target vertex); false when one has no target.
bool Renumber(TModelTriangle& t, const std::vector<std::int32_t>& to) {
    // On failure the corners before the bad one have already been changed, so callers pass a copy
    // of the triangle.
    for (auto& c : t.Verts) {
        if (c < 0 || static_cast<std::size_t>(c) >= to.size() || to[static_cast<std::size_t>(c)] < 0)
            return false;
        c = static_cast<std::int16_t>(to[static_cast<std::size_t>(c)]);
    }
    return true;
}

// A patch from pairs (target i, source to[i]) of elements that correspond; pairs where `same` fails
// become held (target) and dropped (source) elements. `to` must ascend where it is not -1.
template <class Same>
IndexPatch PatchFromPairs(const std::vector<std::int32_t>& to, std::size_t sourceCount, Same same) {
    // With `to` {0, -1, 1}, three source elements and `same` always true, element 1 of the target
    // has no partner and becomes Own {1}, while source element 2 is left over and becomes Drop
    // {2}. Each accepted pair uses up one element on both sides, so the numbers carried over agree
    // as Consistent demands.
    IndexPatch p;
    p.TargetCount = static_cast<std::int32_t>(to.size());
    std::vector<std::uint8_t> used(sourceCount, 0);
    for (std::size_t i = 0; i < to.size(); ++i) {
        const std::int32_t j = to[i];
        if (j >= 0 && same(i, static_cast<std::size_t>(j))) {
            used[static_cast<std::size_t>(j)] = 1;
        } else {
            p.Own.push_back(static_cast<std::int32_t>(i));
        }
    }
    for (std::size_t j = 0; j < sourceCount; ++j)
        if (!used[j]) p.Drop.push_back(static_cast<std::int32_t>(j));
    // The record counts what it holds.
    p.Own.shrink_to_fit();
    p.Drop.shrink_to_fit();
    return p;
}

// `to` if it is a valid correspondence of `from` elements onto `onto` elements (ascending where not
// -1), or the identity on the common prefix when `to` is empty; empty when invalid.
bool Correspondence(const std::vector<std::int32_t>& given, std::size_t from, std::size_t onto,
                    std::vector<std::int32_t>& to) {
    // With nothing given, elements pair up by index: 5 elements onto 3 give 0, 1, 2, -1, -1.
    if (given.empty()) {
        to.assign(from, -1);
        for (std::size_t i = 0; i < from && i < onto; ++i)
            to[i] = static_cast<std::int32_t>(i);
        return true;
    }
    if (given.size() != from) return false;
    std::int32_t last = -1;
    for (std::int32_t j : given) {
        // A -1 marks an element without a partner and does not affect the order test for those
        // after it.
        if (j < 0) continue;
        // Rebuild can carry elements over only in their order, so a correspondence that reorders
        // or repeats targets cannot be expressed as a patch.
        if (j <= last || static_cast<std::size_t>(j) >= onto) return false;
        last = j;
    }
    to = given;
    return true;
}

} // namespace

// ---- IndexPatch --------------------------------------------------------------------------------

IndexPatch IndexPatch::Reversed(std::int32_t sourceCount) const {
    // What was held is dropped on the way back and the other way round. Only the indices are
    // reversed; the records for the new Own list have to be picked from the source at the old
    // Drop.
    IndexPatch r;
    r.TargetCount = sourceCount;
    r.Own = Drop;
    r.Drop = Own;
    return r;
}

std::vector<std::int32_t> IndexPatch::SourceToTarget(std::int32_t sourceCount) const {
    // With four source elements, Drop {1} and Own {0}, the map is 1, -1, 2, 3: the held element
    // takes place 0 and moves the carried ones along.
    std::vector<std::int32_t> map(static_cast<std::size_t>(std::max(sourceCount, 0)), -1);
    std::int32_t t = 0;
    std::size_t own = 0, drop = 0;
    for (std::int32_t s = 0; s < sourceCount; ++s) {
        if (drop < Drop.size() && Drop[drop] == s) {
            ++drop;
            continue;
        }
        // Places filled from the record belong to no source element, so they are skipped before
        // the next number is given out.
        while (own < Own.size() && Own[own] == t) {
            ++own;
            ++t;
        }
        map[static_cast<std::size_t>(s)] = t++;
    }
    return map;
}

bool IndexPatch::Consistent(std::size_t sourceCount) const {
    if (TargetCount < 0 || !Ascending(Own, static_cast<std::size_t>(TargetCount)) ||
        !Ascending(Drop, sourceCount))
        return false;
    // Both sides count the carried elements, which must agree. The subtractions cannot wrap,
    // because a strictly ascending list below a limit has no more entries than that limit.
    return sourceCount - Drop.size() == static_cast<std::size_t>(TargetCount) - Own.size();
}

std::int64_t IndexPatch::Bytes() const {
    return VectorBytes(Own) + VectorBytes(Drop);
}

// ---- MeshChangeUndoNode ------------------------------------------------------------------------

// ---- HeldVertices ------------------------------------------------------------------------------

HeldVertices HeldVertices::Gather(const std::vector<const std::vector<TModelVertex>*>& from,
                                  const std::vector<std::int32_t>& at) {
    // A default vertex supplies the values to compare with. If all the gathered vertices match it
    // in everything but position, three floats each are enough: 10 vertices in 20 frames take 600
    // floats.
    const TModelVertex fresh;
    bool plain = true;
    for (const auto* a : from)
        for (std::int32_t i : at) {
            const TModelVertex& v = (*a)[static_cast<std::size_t>(i)];
            // One vertex that differs is enough to store all of them whole, so a HeldVertices uses
            // a single form throughout.
            plain = plain && v.Selected == fresh.Selected && v.Visible == fresh.Visible &&
                    SameBits(v.Reserved1, fresh.Reserved1) && v.Reserved2 == fresh.Reserved2;
        }
    HeldVertices h;
    if (plain) {
        // The order is array by array and, within each, in the order of `at`, which is why Apply
        // finds vertex k of frame f at f * held + k.
        h.positions_.reserve(3 * at.size() * from.size());
        for (const auto* a : from)
            for (std::int32_t i : at) {
                const TModelVertex& v = (*a)[static_cast<std::size_t>(i)];
                h.positions_.insert(h.positions_.end(), {v.X, v.Y, v.Z});
            }
    } else {
        h.whole_.reserve(at.size() * from.size());
        for (const auto* a : from)
            for (std::int32_t i : at)
                h.whole_.push_back((*a)[static_cast<std::size_t>(i)]);
    }
    return h;
}

std::int64_t MeshChangeUndoNode::Payload::Bytes() const {
    return static_cast<std::int64_t>(sizeof(Payload)) + Verts.Bytes() + FrameRecords.Bytes() + Work.Bytes() +
           VectorBytes(WorkRecords) + Tris.Bytes() + VectorBytes(TriRecords) + Skin.Bytes() +
           VectorBytes(SkinRecords);
}

// The payload is const and shared between clones; PrepareRedo replaces the pointer and does not
// touch the payload another record may still use.
MeshChangeUndoNode::MeshChangeUndoNode(std::string name, const TCompleteModel& model,
                                       std::shared_ptr<const Payload> payload)
    : BaseUndoNode(std::move(name), model), payload_(std::move(payload)) {}

namespace {

// Whether the patches of `p` apply to the model's arrays.
bool PatchesFit(const MeshChangeUndoNode::Payload& p, const TCompleteModel& m) {
    // All frames must be as long as the working vertices, since one vertex patch serves every
    // frame. The working vertices have a patch of their own, which must lead to the same count,
    // and FrameRecords needs one vertex for each held index in each frame.
    const std::size_t nv = m.WorkVerts.size();
    for (const auto& f : m.Frames)
        if (f.size() != nv) return false;
    return p.Verts.Consistent(nv) && p.Work.Consistent(nv) && p.Work.TargetCount == p.Verts.TargetCount &&
           p.FrameRecords.size() == p.Verts.Own.size() * m.Frames.size() &&
           p.WorkRecords.size() == p.Work.Own.size() && p.Tris.Consistent(m.Tris.size()) &&
           p.TriRecords.size() == p.Tris.Own.size() && p.Skin.Consistent(m.SkinVerts.size()) &&
           p.SkinRecords.size() == p.Skin.Own.size();
}

} // namespace

bool MeshChangeUndoNode::Apply(const UndoContext& ctx) {
    TCompleteModel& m = ctx.Model;
    // All tests come before the first write, because the arrays are then replaced one after the
    // other and a refusal halfway would leave them out of step.
    if (!payload_ || !Fits(m) || !PatchesFit(*payload_, m)) return false;
    const Payload& p = *payload_;
    const std::size_t held = p.Verts.Own.size();
    // Taken before WorkVerts is replaced, since SourceToTarget needs the count from before the
    // change.
    const auto sourceVerts = static_cast<std::int32_t>(m.WorkVerts.size());
    // Each frame is rebuilt into the array the previous one left.
    std::vector<TModelVertex> next;
    for (std::size_t f = 0; f < m.Frames.size(); ++f) {
        Rebuild(
            next, m.Frames[f], p.Verts, [&](std::size_t k) { return p.FrameRecords[f * held + k]; },
            CopyRun<TModelVertex>);
        std::swap(m.Frames[f], next);
    }
    Rebuild(
        next, m.WorkVerts, p.Work, [&](std::size_t k) { return p.WorkRecords[k]; }, CopyRun<TModelVertex>);
    std::swap(m.WorkVerts, next);

    // The map comes from Verts and not from Work. Work also drops and holds a vertex whose working
    // record merely changed, and its map would show that vertex as gone although it survives.
    const std::vector<std::int32_t> to = p.Verts.SourceToTarget(sourceVerts);
    std::vector<TModelTriangle> tris;
    // Held triangles already name the target's vertices. Carried ones still name the source's, so
    // only these go through the map.
    Rebuild(
        tris, m.Tris, p.Tris, [&](std::size_t k) { return p.TriRecords[k]; },
        [&to](std::vector<TModelTriangle>& out, const TModelTriangle* from, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                TModelTriangle t = from[i];
                Renumber(t, to);
                out.push_back(t);
            }
        });
    std::swap(m.Tris, tris);
    std::vector<TSkinVertex> skin;
    Rebuild(
        skin, m.SkinVerts, p.Skin, [&](std::size_t k) { return p.SkinRecords[k]; }, CopyRun<TSkinVertex>);
    std::swap(m.SkinVerts, skin);

    m.Header.NumVerts = p.Verts.TargetCount;
    m.Header.NumTris = p.Tris.TargetCount;
    m.Header.NumSkinVerts = p.Skin.TargetCount;
    // Just the three kinds this record rebuilds get their identities back; those of frames and
    // skins stay as they are.
    m.Numbering.Verts = p.Numbering.Verts;
    m.Numbering.Tris = p.Numbering.Tris;
    m.Numbering.SkinVerts = p.Numbering.SkinVerts;
    return true;
}

std::unique_ptr<BaseUndoNode> MeshChangeUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new MeshChangeUndoNode(*this));
}

void MeshChangeUndoNode::PrepareRedo(const UndoContext& ctx) {
    const TCompleteModel& m = ctx.Model;
    // If the patches do not fit, the payload stays unchanged, and Apply would refuse the same
    // model.
    if (!payload_ || !PatchesFit(*payload_, m)) return;
    const Payload& p = *payload_;
    auto r = std::make_shared<Payload>();
    // The identities from before the undo are kept, so that the redo can give them back.
    r->Numbering = m.Numbering;
    const auto nv = static_cast<std::int32_t>(m.WorkVerts.size());
    r->Verts = p.Verts.Reversed(nv);
    // Pointers are enough here, so no frame is copied whole just to pick a few vertices from it.
    std::vector<const std::vector<TModelVertex>*> frames;
    for (const auto& f : m.Frames)
        frames.push_back(&f);
    // The elements this undo drops are the ones the redo has to supply, so they are gathered now
    // while the model still has them.
    r->FrameRecords = HeldVertices::Gather(frames, p.Verts.Drop);
    r->Work = p.Work.Reversed(nv);
    r->WorkRecords = Picked(m.WorkVerts, p.Work.Drop);
    r->Tris = p.Tris.Reversed(static_cast<std::int32_t>(m.Tris.size()));
    r->TriRecords = Picked(m.Tris, p.Tris.Drop);
    r->Skin = p.Skin.Reversed(static_cast<std::int32_t>(m.SkinVerts.size()));
    r->SkinRecords = Picked(m.SkinVerts, p.Skin.Drop);
    payload_ = std::move(r);
}

std::int64_t MeshChangeUndoNode::SizeInBytes() const {
    return static_cast<std::int64_t>(sizeof(MeshChangeUndoNode) + Name().size()) +
           (payload_ ? payload_->Bytes() : 0);
}

// ---- MeshEditRecorder --------------------------------------------------------------------------

MeshEditRecorder::MeshEditRecorder(std::string name, const TCompleteModel& before)
    : name_(std::move(name)), header_(before.Header), numbering_(before.Numbering), work_(before.WorkVerts),
      tris_(before.Tris), skinVerts_(before.SkinVerts) {}

std::unique_ptr<BaseUndoNode> MeshEditRecorder::Finish(const TCompleteModel& edited) {
    // The directions are easy to confuse: the old mesh is the target of the undo and the edited
    // mesh its source, while VertexTo and TriangleTo lead from old indices to new ones.
    const std::size_t oldVerts = work_.size(), newVerts = edited.WorkVerts.size();
    const auto& oldFrames = sink_.OldFrames;
    std::vector<std::int32_t> vertexTo, triangleTo;
    bool usable = Correspondence(sink_.VertexTo, oldVerts, newVerts, vertexTo) &&
                  Correspondence(sink_.TriangleTo, tris_.size(), edited.Tris.size(), triangleTo) &&
                  (oldFrames.empty() || oldFrames.size() == edited.Frames.size());
    // Without the old arrays the frames must be those of the model before.
    for (std::size_t f = 0; f < edited.Frames.size() && usable; ++f)
        usable = (oldFrames.empty() ? edited.Frames[f].size() : oldFrames[f].size()) == oldVerts &&
                 edited.Frames[f].size() == newVerts;
    // A snapshot needs no correspondence between old and new elements, so it serves when none can
    // be used.
    if (!usable) return Snapshot(edited);

    auto p = std::make_shared<MeshChangeUndoNode::Payload>();
    p->Numbering = numbering_;
    // A vertex with a partner counts as unchanged in every frame, without comparison. An edit that
    // alters a vertex's frame records therefore has to give it -1 in VertexTo, or the undo would
    // carry the altered record over.
    p->Verts = PatchFromPairs(vertexTo, newVerts, [](std::size_t, std::size_t) { return true; });
    std::vector<const std::vector<TModelVertex>*> frames;
    for (std::size_t f = 0; f < edited.Frames.size(); ++f)
        frames.push_back(oldFrames.empty() ? &edited.Frames[f] : &oldFrames[f]);
    p->FrameRecords = HeldVertices::Gather(frames, p->Verts.Own);
    // The working records are compared, because they can differ, for example in the selection,
    // where the frames do not.
    p->Work = PatchFromPairs(vertexTo, newVerts, [&](std::size_t i, std::size_t j) {
        return SameVertex(work_[i], edited.WorkVerts[j]);
    });
    p->WorkRecords = Picked(work_, p->Work.Own);

    // This leads from new vertex numbers back to old ones, which is the same map Apply will use on
    // carried triangles.
    const std::vector<std::int32_t> vertexFrom = p->Verts.SourceToTarget(static_cast<std::int32_t>(newVerts));
    p->Tris = PatchFromPairs(triangleTo, edited.Tris.size(), [&](std::size_t i, std::size_t j) {
        // The edited triangle is put through the renumbering Apply would do and then compared with
        // the old one. A triangle whose corners merely shifted because other vertices went away is
        // thus carried over and costs nothing.
        TModelTriangle t = edited.Tris[j];
        return Renumber(t, vertexFrom) && SameTriangle(t, tris_[i]);
    });
    p->TriRecords = Picked(tris_, p->Tris.Own);

    std::vector<std::int32_t> skinTo;
    // Skin vertices have no correspondence from the edit and are paired by index. After a removal
    // in the middle, the later ones that differ from their new neighbours at the same index are
    // held.
    Correspondence({}, skinVerts_.size(), edited.SkinVerts.size(), skinTo);
    p->Skin = PatchFromPairs(skinTo, edited.SkinVerts.size(), [&](std::size_t i, std::size_t j) {
        return SameSkinVertex(skinVerts_[i], edited.SkinVerts[j]);
    });
    p->SkinRecords = Picked(skinVerts_, p->Skin.Own);

    // A snapshot of the model as it was, where that is no larger.
    TCompleteModel counts;
    // Only the header is filled in, so the size is estimated from the old counts without building
    // the snapshot.
    counts.Header = header_;
    const std::int64_t snapshot = counts.MemorySize() + 20;
    // The same sum that SizeInBytes will report for the finished record.
    const std::int64_t change =
        static_cast<std::int64_t>(sizeof(MeshChangeUndoNode) + name_.size()) + p->Bytes();
    // Up to here elements have only been copied out of the recorder, so its arrays are still
    // complete for the snapshot.
    if (change >= snapshot) return Snapshot(edited);

    // The old arrays are freed only once the record exists: until then an edit that runs out of
    // memory can still put them back.
    auto record = std::make_unique<MeshChangeUndoNode>(name_, edited, std::move(p));
    // Swapping with an empty vector releases the memory; clear() would keep the outer array's
    // capacity.
    std::vector<std::vector<TModelVertex>>().swap(sink_.OldFrames);
    return record;
}

std::unique_ptr<BaseUndoNode> MeshEditRecorder::Snapshot(const TCompleteModel& edited) {
    auto r = std::make_unique<CompleteUndoNode>(name_, edited, CompleteUndoNode::FramesHandedOver{});
    TCompleteModel& s = r->SnapshotToFill();
    s.Header = header_;
    s.Numbering = numbering_;
    // The recorder's copies are moved into the record, so it cannot produce another one after
    // this.
    s.WorkVerts = std::move(work_);
    s.Tris = std::move(tris_);
    s.SkinVerts = std::move(skinVerts_);
    // With one old array per frame these are moved in without copying. Otherwise the frames have
    // to be copied, as the edited model goes on using its own.
    if (sink_.OldFrames.size() == edited.Frames.size())
        s.Frames = std::move(sink_.OldFrames);
    else
        s.Frames = edited.Frames;
    return r;
}

// ---- MirrorUndoNode ----------------------------------------------------------------------------

MirrorUndoNode::MirrorUndoNode(std::string name, const TCompleteModel& before,
                               std::shared_ptr<const Reflection> r)
    : BaseUndoNode(std::move(name), before), r_(std::move(r)) {}

namespace {

// EachCoordinate indexes frames and vertices without checks, so this must have passed first.
// Affected is unsigned and needs no test for negative values.
bool ReflectionFits(const MirrorUndoNode::Reflection& r, const TCompleteModel& m) {
    for (std::int32_t f : r.Frames)
        if (f < 0 || static_cast<std::size_t>(f) >= m.Frames.size()) return false;
    for (std::int32_t f : r.Frames)
        for (std::uint32_t i : r.Affected)
            if (i >= m.Frames[static_cast<std::size_t>(f)].size()) return false;
    return true;
}

// Calls visit(vertex, axis, kept value or null) for every reflected coordinate of the frames, in the
// order of the kept values.
template <class Model, class Visit>
void EachCoordinate(const MirrorUndoNode::Reflection& r, bool restores, Model& m, Visit visit) {
    // A single cursor walks through Restore, so its entries must be in ascending order of At.
    std::size_t kept = 0;
    const std::size_t count = r.Affected.size();
    for (std::size_t fi = 0; fi < r.Frames.size(); ++fi) {
        auto& frame = m.Frames[static_cast<std::size_t>(r.Frames[fi])];
        for (std::size_t k = 0; k < count; ++k) {
            auto& v = frame[r.Affected[k]];
            for (int axis = 0; axis < 3; ++axis) {
                // A skipped axis still has its number in `at`, so the numbering does not depend on
                // which axes are reflected.
                if (!r.Axes[axis]) continue;
                // Numbers run by frame, vertex and axis: in the second frame of the list, with
                // four affected vertices, Y of the third is (1 * 4 + 2) * 3 + 1 = 19.
                const auto at =
                    static_cast<std::uint32_t>((fi * count + k) * 3 + static_cast<std::size_t>(axis));
                const float* value = nullptr;
                // The cursor moves on only at a match. Without `restores` the kept values are
                // ignored and each coordinate is computed.
                if (restores && kept < r.Restore.size() && r.Restore[kept].At == at)
                    value = &r.Restore[kept++].Value;
                auto& c = axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
                // A visitor that answers false ends the whole walk, which lets StaysFinite stop at
                // the first bad coordinate.
                if (!visit(c, r.Twice[axis], value)) return;
            }
        }
    }
}

} // namespace

bool MirrorUndoNode::StaysFinite(const TCompleteModel& model) const {
    if (!r_ || !ReflectionFits(*r_, model)) return true; // Apply refuses it
    bool finite = true;
    EachCoordinate(*r_, restores_, model, [&](const float& c, double twice, const float* kept) {
        // A kept value is written back as it is, so there is no computed result to test.
        if (kept) return true;
        // The result is judged as a double, before narrowing, where a value beyond the range of
        // float can still be recognised.
        const double d = Reflect(twice, c);
        finite = std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX);
        return finite;
    });
    return finite;
}

bool MirrorUndoNode::Apply(const UndoContext& ctx) {
    TCompleteModel& m = ctx.Model;
    // The whole reflection is tried out first, so a mirror that would overflow at its last vertex
    // is refused before the first one moves.
    if (!r_ || !Fits(m) || !ReflectionFits(*r_, m) || !StaysFinite(m)) return false;
    EachCoordinate(*r_, restores_, m, [](float& c, double twice, const float* kept) {
        // Rounding to float means that reflecting twice need not return the original bits; the
        // kept values stand in for the computed ones at those coordinates.
        c = kept ? *kept : static_cast<float>(Reflect(twice, c));
        return true;
    });
    return true;
}

std::unique_ptr<BaseUndoNode> MirrorUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new MirrorUndoNode(*this));
}

void MirrorUndoNode::PrepareRedo(const UndoContext&) {
    // Both directions use the same reflection and the shared data stays as it is; they differ only
    // in whether the kept values are used.
    restores_ = !restores_;
}

std::int64_t MirrorUndoNode::SizeInBytes() const {
    std::int64_t n = static_cast<std::int64_t>(sizeof(MirrorUndoNode) + Name().size());
    if (r_)
        n += static_cast<std::int64_t>(sizeof(Reflection)) + VectorBytes(r_->Affected) +
             VectorBytes(r_->Frames) + VectorBytes(r_->Restore);
    return n;
}

// ---- FlipUndoNode ------------------------------------------------------------------------------

FlipUndoNode::FlipUndoNode(std::string name, const TCompleteModel& model, std::vector<std::int32_t> triangles)
    : BaseUndoNode(std::move(name), model), triangles_(std::move(triangles)) {}

bool FlipUndoNode::Apply(const UndoContext& ctx) {
    TCompleteModel& m = ctx.Model;
    if (!Fits(m)) return false;
    // All indices are tested before the first swap, so a bad one cannot leave some triangles
    // flipped and others not.
    for (std::int32_t t : triangles_)
        if (t < 0 || static_cast<std::size_t>(t) >= m.Tris.size()) return false;
    for (std::int32_t t : triangles_) {
        TModelTriangle& tri = m.Tris[static_cast<std::size_t>(t)];
        // Corners 5, 8, 9 become 9, 8, 5, which reverses the winding. The skin corners are swapped
        // alike so that each stays with its vertex. Applying the record again restores the
        // triangle, so undo and redo are the same operation.
        std::swap(tri.Verts[0], tri.Verts[2]);
        std::swap(tri.SkinVerts[0], tri.SkinVerts[2]);
    }
    return true;
}

std::unique_ptr<BaseUndoNode> FlipUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new FlipUndoNode(*this));
}

std::int64_t FlipUndoNode::SizeInBytes() const {
    return static_cast<std::int64_t>(sizeof(FlipUndoNode) + Name().size()) + VectorBytes(triangles_);
}

} // namespace karst
