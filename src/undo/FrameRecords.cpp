/*
 * Undoes and redoes frame edits and pasted geometry from small records that hold just the
 * difference, not the whole model. A record is built from the model before its edit; Apply later
 * reverses that edit, and PrepareRedo turns a clone into the opposite record. PrepareRedo has to
 * run while the model still shows the state the undo will remove, because it reads the values the
 * redo needs from there. Each Apply makes its tests before its first write, so an answer of false
 * leaves the model as it was, and a successful one ends in Restore, which gives back numbering
 * identities and the current frame.
 */
#include "undo/FrameRecords.h"

#include <algorithm>
#include <iterator>

namespace karst {

namespace {

// Counts the capacity, which is what the vector really occupies. For a vector of vectors this
// covers the inner headers but not their contents, which callers add in a loop.
template <class T> std::int64_t HeapBytes(const std::vector<T>& v) {
    return static_cast<std::int64_t>(v.capacity() * sizeof(T));
}

// The identities of the kinds in `parts` become those of `from`.
void Adopt(ModelNumbering& to, const ModelNumbering& from, ModelPart parts) {
    // Kinds outside `parts` keep the identity they have, so a record made with ModelPart::None
    // leaves the numbering alone.
    if (Has(parts, ModelPart::Verts)) to.Verts = from.Verts;
    if (Has(parts, ModelPart::Tris)) to.Tris = from.Tris;
    if (Has(parts, ModelPart::SkinVerts)) to.SkinVerts = from.SkinVerts;
    if (Has(parts, ModelPart::Frames)) to.Frames = from.Frames;
    if (Has(parts, ModelPart::Skins)) to.Skins = from.Skins;
}

// Read from the array and not from Header.NumFrames, which FrameListUndoNode::Apply brings up to
// date only after it has changed the array.
int FrameCount(const TCompleteModel& m) {
    return static_cast<int>(m.Frames.size());
}

// A negative index would wrap to a huge value, so frame and vertex indices are tested for being
// below zero before they are converted here.
std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

std::int64_t FrameBlock::Bytes() const {
    std::int64_t bytes = HeapBytes(Frames) + HeapBytes(Names);
    // The sum so far holds the headers of the frame vectors; the vertex arrays behind them are
    // added one by one.
    for (const auto& f : Frames)
        bytes += HeapBytes(f);
    return bytes;
}

// ---- FrameCommandUndoNode ------------------------------------------------------------------------

FrameCommandUndoNode::FrameCommandUndoNode(std::string name, const TCompleteModel& model, int currentFrame,
                                           ModelPart renumbers)
    : BaseUndoNode(std::move(name), model), frame_(currentFrame), renumbers_(renumbers),
      numbering_(model.Numbering) {}

void FrameCommandUndoNode::Restore(const UndoContext& ctx) const {
    Adopt(ctx.Model.Numbering, numbering_, renumbers_);
    // The pointer is optional: a caller with no interest in the frame leaves it null.
    if (ctx.RestoredFrame) *ctx.RestoredFrame = frame_;
}

void FrameCommandUndoNode::Remember(const UndoContext& ctx) {
    frame_ = ctx.CurrentFrame;
    // All identities are copied, although Restore gives back just the kinds in renumbers_.
    numbering_ = ctx.Model.Numbering;
}

// The caller passes the sizeof of its own class, which this base cannot know. A name with capacity
// 31 adds 32 bytes, the terminator included; one with capacity 15 adds nothing.
std::int64_t FrameCommandUndoNode::OwnSize(std::size_t objectSize) const {
    // A name longer than the string's own buffer lives on the heap.
    const std::size_t name = Name().capacity() > 15 ? Name().capacity() + 1 : 0;
    return static_cast<std::int64_t>(objectSize + name);
}

// ---- FrameListUndoNode ---------------------------------------------------------------------------

FrameListUndoNode::FrameListUndoNode(std::string name, const TCompleteModel& model, int currentFrame, int at,
                                     int count)
    : FrameCommandUndoNode(std::move(name), model, currentFrame, ModelPart::Frames), at_(at), count_(count) {}

std::unique_ptr<FrameListUndoNode> FrameListUndoNode::Inserted(std::string name, const TCompleteModel& model,
                                                               int currentFrame, int at, int count) {
    return std::unique_ptr<FrameListUndoNode>(
        new FrameListUndoNode(std::move(name), model, currentFrame, at, count));
}

std::unique_ptr<FrameListUndoNode> FrameListUndoNode::Removed(std::string name, const TCompleteModel& model,
                                                              int currentFrame, int at) {
    auto record = std::unique_ptr<FrameListUndoNode>(
        new FrameListUndoNode(std::move(name), model, currentFrame, at, 0));
    // The empty block already marks the record as one that puts frames back, so PutsBack and
    // DependsOn answer correctly before the frames arrive, and Block() has an object to refer to.
    record->block_ = std::make_shared<FrameBlock>();
    return record;
}

// This replaces the block that Removed made, so a reference obtained earlier from Block() must not
// be used afterwards.
void FrameListUndoNode::HandOver(FrameBlock removed) {
    block_ = std::make_shared<FrameBlock>(std::move(removed));
}

ShapePart FrameListUndoNode::DependsOn() const {
    // Frames put back hold one record per vertex of the model they came from.
    return block_ ? ShapePart::Frames | ShapePart::Verts : ShapePart::Frames;
}

bool FrameListUndoNode::Apply(const UndoContext& ctx) {
    // Once its block has moved into the model, block_ is null, which otherwise means "take frames
    // out". spent_ stops a second Apply from being read that way.
    if (spent_ || !Fits(ctx.Model)) return false;
    TCompleteModel& m = ctx.Model;
    const int n = FrameCount(m);
    if (static_cast<int>(m.FrameNames.size()) != n) return false;
    if (block_) {
        const FrameBlock& b = *block_;
        // at_ may equal n, which puts the frames back at the end.
        if (at_ < 0 || at_ > n || n + b.Count() > kMaxFrames || b.Names.size() != b.Frames.size())
            return false;
        // A frame of another length would break the rule that each frame has one record per vertex
        // of the model.
        for (const auto& f : b.Frames)
            if (f.size() != Index(m.Header.NumVerts)) return false;
        const auto where = m.Frames.begin() + at_;
        // The clone made for redo shares the block at first, but its PrepareRedo lets go of it, so
        // the count can be back at 1 when the undo itself is applied.
        if (block_.use_count() == 1) {
            // No other record holds the frames: they move into the model.
            m.Frames.insert(where, std::make_move_iterator(block_->Frames.begin()),
                            std::make_move_iterator(block_->Frames.end()));
            spent_ = true;
        } else {
            m.Frames.insert(where, b.Frames.begin(), b.Frames.end());
        }
        m.FrameNames.insert(m.FrameNames.begin() + at_, b.Names.begin(), b.Names.end());
        // `b` refers into the block, so the block can be released only after the names have been
        // copied from it.
        if (spent_) block_.reset();
    } else {
        // At least one frame stays.
        if (at_ < 0 || count_ <= 0 || at_ + count_ > n || count_ >= n) return false;
        // With at_ 2 and count_ 3 in a model of 10 frames, frames 2, 3 and 4 go and 7 stay. The
        // names are cut at the same places so that they keep matching their frames.
        m.Frames.erase(m.Frames.begin() + at_, m.Frames.begin() + at_ + count_);
        m.FrameNames.erase(m.FrameNames.begin() + at_, m.FrameNames.begin() + at_ + count_);
    }
    m.Header.NumFrames = FrameCount(m);
    Restore(ctx);
    return true;
}

std::unique_ptr<BaseUndoNode> FrameListUndoNode::Clone() const {
    // The copy constructor is private, so std::make_unique cannot reach it. The copy shares block_
    // instead of duplicating the frames.
    return std::unique_ptr<BaseUndoNode>(new FrameListUndoNode(*this));
}

void FrameListUndoNode::PrepareRedo(const UndoContext& ctx) {
    Remember(ctx);
    if (block_) {
        // The redo takes the frames out again.
        count_ = block_->Count();
        block_.reset();
        return;
    }
    // The redo puts back the frames the undo takes out, as they are now.
    const TCompleteModel& m = ctx.Model;
    auto b = std::make_shared<FrameBlock>();
    // The range is limited to frames that exist: at_ 8 and count_ 5 in a model of 10 frames copy
    // frames 8 and 9.
    const int first = std::clamp(at_, 0, FrameCount(m));
    const int end =
        std::clamp(at_ + count_, first, std::min(FrameCount(m), static_cast<int>(m.FrameNames.size())));
    b->Frames.assign(m.Frames.begin() + first, m.Frames.begin() + end);
    b->Names.assign(m.FrameNames.begin() + first, m.FrameNames.begin() + end);
    // Holding a block is what turns this into a record that puts frames back; count_ has no say
    // while one is held.
    block_ = std::move(b);
    count_ = 0;
}

std::int64_t FrameListUndoNode::SizeInBytes() const {
    std::int64_t size = OwnSize(sizeof(*this));
    // A block shared with a clone is counted in full by each record that holds it.
    if (block_) size += static_cast<std::int64_t>(sizeof(FrameBlock)) + block_->Bytes();
    return size;
}

// ---- FrameMoveUndoNode ---------------------------------------------------------------------------

bool RotateFrames(TCompleteModel& m, int b, int e, int t) {
    const int n = FrameCount(m);
    if (static_cast<int>(m.FrameNames.size()) != n) return false;
    // The moved block has to fit whole at its target: with 10 frames, b 2 and e 4, t can be at
    // most 7.
    if (!(0 <= b && b <= e && e < n && 0 <= t && t <= n - 1 - (e - b))) return false;
    const int len = e - b + 1;
    // Rotating a range swaps the arrays' headers: no frame is copied.
    auto rotate = [&](auto& v) {
        // For frames A B C D E F, moving 3 .. 4 to 1 rotates positions 1 .. 4 and gives A D E B C
        // F. Moving 1 .. 2 to 3 rotates the same positions and also gives A D E B C F, with B now
        // at 3. When t equals b nothing needs to move.
        if (t < b)
            std::rotate(v.begin() + t, v.begin() + b, v.begin() + e + 1);
        else if (t > b)
            std::rotate(v.begin() + b, v.begin() + e + 1, v.begin() + t + len);
    };
    rotate(m.Frames);
    rotate(m.FrameNames);
    return true;
}

// The record stores the opposite move: for frames 1 .. 2 moved to 3 it holds b_ 3, e_ 4 and t_ 1.
FrameMoveUndoNode::FrameMoveUndoNode(std::string name, const TCompleteModel& model, int currentFrame, int b,
                                     int e, int t)
    : FrameCommandUndoNode(std::move(name), model, currentFrame, ModelPart::Frames),
      // The move back: the block now at t .. t + (e - b) returns to b.
      b_(t), e_(t + (e - b)), t_(b) {}

bool FrameMoveUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model)) return false;
    // RotateFrames checks the range itself and changes nothing when it refuses. The number of
    // frames stays the same, so the header needs no update.
    if (!RotateFrames(ctx.Model, b_, e_, t_)) return false;
    Restore(ctx);
    return true;
}

std::unique_ptr<BaseUndoNode> FrameMoveUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new FrameMoveUndoNode(*this));
}

void FrameMoveUndoNode::PrepareRedo(const UndoContext& ctx) {
    Remember(ctx);
    // Source and target trade places: 3 .. 4 to 1 becomes 1 .. 2 to 3. The locals are needed
    // because all three new values come from the old ones.
    const int b = t_, e = t_ + (e_ - b_), t = b_;
    b_ = b;
    e_ = e;
    t_ = t;
}

std::int64_t FrameMoveUndoNode::SizeInBytes() const {
    return OwnSize(sizeof(*this));
}

// ---- FrameNameUndoNode ---------------------------------------------------------------------------

FrameNameUndoNode::FrameNameUndoNode(std::string name, const TCompleteModel& model, int currentFrame,
                                     int frame)
    : FrameCommandUndoNode(std::move(name), model, currentFrame, ModelPart::None),
      renamed_(frame), stored_{} {
    // An index outside the model's names leaves stored_ value-initialised; Apply makes the same
    // range test before it writes the name.
    if (frame >= 0 && Index(frame) < model.FrameNames.size()) stored_ = model.FrameNames[Index(frame)];
}

bool FrameNameUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model)) return false;
    if (renamed_ < 0 || Index(renamed_) >= ctx.Model.FrameNames.size()) return false;
    ctx.Model.FrameNames[Index(renamed_)] = stored_;
    // A rename renumbers nothing, so all this does here is hand back the current frame.
    Restore(ctx);
    return true;
}

std::unique_ptr<BaseUndoNode> FrameNameUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new FrameNameUndoNode(*this));
}

void FrameNameUndoNode::PrepareRedo(const UndoContext& ctx) {
    Remember(ctx);
    // The name in place before the undo is the one the redo has to write again.
    if (renamed_ >= 0 && Index(renamed_) < ctx.Model.FrameNames.size())
        stored_ = ctx.Model.FrameNames[Index(renamed_)];
}

std::int64_t FrameNameUndoNode::SizeInBytes() const {
    return OwnSize(sizeof(*this));
}

// ---- FramePositionsUndoNode ----------------------------------------------------------------------

FramePositionsUndoNode::FramePositionsUndoNode(std::string name, const TCompleteModel& model,
                                               int currentFrame, int first, int last,
                                               std::vector<std::int32_t> verts, bool selection)
    : FrameCommandUndoNode(std::move(name), model, currentFrame, ModelPart::None), first_(first), last_(last),
      verts_(std::move(verts)), selection_(selection) {
    // Capture indexes the arrays without checks, so it may run only after Holds has accepted the
    // model.
    if (Holds(model)) Capture(model);
}

bool FramePositionsUndoNode::Holds(const TCompleteModel& m) const {
    // A range that is empty or outside the model is acceptable only when there is nothing to
    // store: no vertices and no selection flags.
    if (first_ < 0 || first_ > last_ || last_ >= FrameCount(m)) return verts_.empty() && !selection_;
    const std::size_t n = Index(m.Header.NumVerts);
    for (int f = first_; f <= last_; ++f)
        if (m.Frames[Index(f)].size() != n) return false;
    for (std::int32_t v : verts_)
        if (v < 0 || Index(v) >= n) return false;
    return true;
}

void FramePositionsUndoNode::Capture(const TCompleteModel& m) {
    // Values are laid out frame by frame. With two vertices and frames 5 .. 6, the second vertex
    // of frame 6 is at (6 - 5) * 2 + 1 = 3. Apply walks its loops in the same order.
    stored_.clear();
    if (first_ >= 0 && first_ <= last_) {
        stored_.reserve(Index(last_ - first_ + 1) * verts_.size());
        for (int f = first_; f <= last_; ++f)
            for (std::int32_t v : verts_) {
                const TModelVertex& r = m.Frames[Index(f)][Index(v)];
                stored_.push_back({r.X, r.Y, r.Z, r.Reserved2[3]});
            }
    }
    if (selection_) {
        // The buffers are sized first because CopySelectionFlags receives just a raw pointer to
        // write through.
        vertFlags_.resize(m.SelectionFlagCount(0));
        m.CopySelectionFlags(vertFlags_.data(), 0);
        triFlags_.resize(m.SelectionFlagCount(1));
        m.CopySelectionFlags(triFlags_.data(), 1);
    }
}

ShapePart FramePositionsUndoNode::DependsOn() const {
    const ShapePart parts = ShapePart::Verts | ShapePart::Frames;
    // The number of triangles matters only when their flags are stored.
    return selection_ ? parts | ShapePart::Tris : parts;
}

bool FramePositionsUndoNode::Apply(const UndoContext& ctx) {
    TCompleteModel& m = ctx.Model;
    if (!Fits(m) || !Holds(m)) return false;
    if (selection_ && (vertFlags_.size() != m.WorkVerts.size() || triFlags_.size() != m.Tris.size()))
        return false;
    std::size_t k = 0;
    // `k` runs through stored_ without further checks, so its size must be exactly frames times
    // vertices.
    if (first_ >= 0 && first_ <= last_ && stored_.size() == Index(last_ - first_ + 1) * verts_.size())
        for (int f = first_; f <= last_; ++f)
            for (std::int32_t v : verts_) {
                TModelVertex& r = m.Frames[Index(f)][Index(v)];
                const Stored& s = stored_[k++];
                r.X = s.X;
                r.Y = s.Y;
                r.Z = s.Z;
                r.Reserved2[3] = s.Reserved;
            }
    if (selection_) {
        // The flags go to the working vertices, not to the vertex records in the frames.
        for (std::size_t i = 0; i < vertFlags_.size(); ++i)
            m.WorkVerts[i].Selected = vertFlags_[i];
        for (std::size_t t = 0; t < triFlags_.size(); ++t)
            m.Tris[t].Selected = triFlags_[t];
    }
    Restore(ctx);
    return true;
}

std::unique_ptr<BaseUndoNode> FramePositionsUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new FramePositionsUndoNode(*this));
}

void FramePositionsUndoNode::PrepareRedo(const UndoContext& ctx) {
    Remember(ctx);
    // When Holds fails the old values stay, and Apply refuses that same model for the same reason.
    if (Holds(ctx.Model)) Capture(ctx.Model);
}

std::int64_t FramePositionsUndoNode::SizeInBytes() const {
    return OwnSize(sizeof(*this)) + HeapBytes(verts_) + HeapBytes(stored_) + HeapBytes(vertFlags_) +
           HeapBytes(triFlags_);
}

// ---- AppendUndoNode ------------------------------------------------------------------------------

AppendUndoNode::AppendUndoNode(std::string name, const TCompleteModel& model, int currentFrame)
    : FrameCommandUndoNode(std::move(name), model, currentFrame,
                           ModelPart::Verts | ModelPart::Tris | ModelPart::SkinVerts),
      verts_(static_cast<std::int32_t>(model.WorkVerts.size())),
      tris_(static_cast<std::int32_t>(model.Tris.size())),
      skinVerts_(static_cast<std::int32_t>(model.SkinVerts.size())) {
    CaptureFlags(model);
}

// Flags are taken just for the elements that were there before the append: with verts_ 100 and 120
// vertices in the model, 100 flags are stored. The minimum keeps the loops inside a model that has
// fewer.
void AppendUndoNode::CaptureFlags(const TCompleteModel& m) {
    vertFlags_.assign(Index(std::min<std::int32_t>(verts_, static_cast<std::int32_t>(m.WorkVerts.size()))),
                      0);
    for (std::size_t i = 0; i < vertFlags_.size(); ++i)
        vertFlags_[i] = m.WorkVerts[i].Selected;
    triFlags_.assign(Index(std::min<std::int32_t>(tris_, static_cast<std::int32_t>(m.Tris.size()))), 0);
    for (std::size_t t = 0; t < triFlags_.size(); ++t)
        triFlags_[t] = m.Tris[t].Selected;
}

bool AppendUndoNode::Apply(const UndoContext& ctx) {
    TCompleteModel& m = ctx.Model;
    if (!Fits(m)) return false;
    const std::size_t v0 = Index(verts_), t0 = Index(tris_), s0 = Index(skinVerts_);
    if (m.WorkVerts.size() < v0 || m.Tris.size() < t0 || m.SkinVerts.size() < s0) return false;
    if (vertFlags_.size() != v0 || triFlags_.size() != t0) return false;
    // The frames and the working vertices grow or shrink together below, so they have to agree in
    // length beforehand.
    for (const auto& f : m.Frames)
        if (f.size() != m.WorkVerts.size()) return false;
    if (tails_) {
        const Tails& t = *tails_;
        // A redo puts the elements back onto the model as the undo left it.
        if (m.WorkVerts.size() != v0 || m.Tris.size() != t0 || m.SkinVerts.size() != s0 ||
            t.Frames.size() != m.Frames.size())
            return false;
        for (const auto& tail : t.Frames)
            if (tail.size() != t.WorkVerts.size()) return false;
    }
    // This covers the kept elements alone; appended ones bring their own flags along in the
    // records of Tails.
    for (std::size_t i = 0; i < v0; ++i)
        m.WorkVerts[i].Selected = vertFlags_[i];
    for (std::size_t i = 0; i < t0; ++i)
        m.Tris[i].Selected = triFlags_[i];
    if (tails_) {
        const Tails& t = *tails_;
        for (std::size_t f = 0; f < m.Frames.size(); ++f)
            m.Frames[f].insert(m.Frames[f].end(), t.Frames[f].begin(), t.Frames[f].end());
        m.WorkVerts.insert(m.WorkVerts.end(), t.WorkVerts.begin(), t.WorkVerts.end());
        m.Tris.insert(m.Tris.end(), t.Tris.begin(), t.Tris.end());
        m.SkinVerts.insert(m.SkinVerts.end(), t.SkinVerts.begin(), t.SkinVerts.end());
    } else {
        // The sizes were checked to be at least the stored counts, so these calls can only cut
        // elements off the end.
        for (auto& f : m.Frames)
            f.resize(v0);
        m.WorkVerts.resize(v0);
        m.Tris.resize(t0);
        m.SkinVerts.resize(s0);
    }
    m.Header.NumVerts = static_cast<std::int32_t>(m.WorkVerts.size());
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    Restore(ctx);
    return true;
}

std::unique_ptr<BaseUndoNode> AppendUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new AppendUndoNode(*this));
}

void AppendUndoNode::PrepareRedo(const UndoContext& ctx) {
    Remember(ctx);
    const TCompleteModel& m = ctx.Model;
    CaptureFlags(m);
    // The opposite of appending is truncating, which needs nothing beyond the counts and the flags
    // just captured.
    if (tails_) {
        tails_.reset();
        return;
    }
    auto t = std::make_shared<Tails>();
    const std::size_t v0 = Index(verts_), t0 = Index(tris_), s0 = Index(skinVerts_);
    t->Frames.reserve(m.Frames.size());
    // With v0 100 and a frame of 120 vertices, the last 20 are kept. The minimum keeps the start
    // inside a shorter frame, whose tail is then empty.
    for (const auto& f : m.Frames)
        t->Frames.emplace_back(f.begin() + static_cast<std::ptrdiff_t>(std::min(v0, f.size())), f.end());
    t->WorkVerts.assign(m.WorkVerts.begin() + static_cast<std::ptrdiff_t>(std::min(v0, m.WorkVerts.size())),
                        m.WorkVerts.end());
    t->Tris.assign(m.Tris.begin() + static_cast<std::ptrdiff_t>(std::min(t0, m.Tris.size())), m.Tris.end());
    t->SkinVerts.assign(m.SkinVerts.begin() + static_cast<std::ptrdiff_t>(std::min(s0, m.SkinVerts.size())),
                        m.SkinVerts.end());
    // The tails are const and Apply copies out of them, so clones can share them and the record
    // still holds them after being applied.
    tails_ = std::move(t);
}

std::int64_t AppendUndoNode::SizeInBytes() const {
    std::int64_t size = OwnSize(sizeof(*this)) + HeapBytes(vertFlags_) + HeapBytes(triFlags_);
    if (tails_) {
        const Tails& t = *tails_;
        size += static_cast<std::int64_t>(sizeof(Tails)) + HeapBytes(t.Frames) + HeapBytes(t.WorkVerts) +
                HeapBytes(t.Tris) + HeapBytes(t.SkinVerts);
        for (const auto& f : t.Frames)
            size += HeapBytes(f);
    }
    return size;
}

} // namespace karst
