/*
 * Edits a model's frame list and keeps the vertex arrays in Frames, the names in FrameNames and
 * Header.NumFrames in step. An edit checks its arguments first, allocates what it needs, writes
 * the working positions into the commit frame and only then changes the containers, so a refused
 * call leaves the model as it was. A move goes through an explicit order, which MoveFramesOrder
 * computes and PermuteFrames applies. Adding, removing or reordering frames ends in Renumbered; a
 * rename does not, because the frame numbers stay.
 */
#include "editor/Frames.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace karst {

namespace {

int FrameCount(const TCompleteModel& m) {
    return static_cast<int>(m.Frames.size());
}

// The working positions written into a frame's array (as TCompleteModel::CommitWorkVerts).
void CommitInto(std::vector<TModelVertex>& frame, const std::vector<TModelVertex>& work) {
    // When the two arrays differ in length only their common part is written; the other fields of
    // the frame's records stay.
    const std::size_t n = std::min(frame.size(), work.size());
    for (std::size_t i = 0; i < n; ++i) {
        frame[i].X = work[i].X;
        frame[i].Y = work[i].Y;
        frame[i].Z = work[i].Z;
    }
}

} // namespace

std::string TypedFrameName(std::string_view name) {
    return std::string(name.substr(0, kFrameNameChars));
}

bool InsertFrame(TCompleteModel& m, int at, int copyOf, std::string_view name, int commitFrame) {
    const int n = FrameCount(m);
    // The two indexes have different limits: with 3 frames, at = 3 appends, while copyOf = 3 is
    // refused. A model without frames is therefore refused too, having nothing to copy.
    if (at < 0 || at > n || copyOf < 0 || copyOf >= n || n >= kMaxFrames ||
        static_cast<int>(m.FrameNames.size()) != n)
        return false;
    std::vector<TModelVertex> copy = m.Frames[static_cast<std::size_t>(copyOf)];
    // The copy is taken before the commit below, so when it comes from the commit frame it needs
    // the working positions as well, or the new frame would hold the older ones.
    if (commitFrame == copyOf) CommitInto(copy, m.WorkVerts);
    const FrameName frameName = MakeName<kFrameNameSize>(TypedFrameName(name));
    // With room reserved in both lists, neither insertion below reallocates, so the two cannot end
    // up with different lengths.
    m.Frames.reserve(m.Frames.size() + 1);
    m.FrameNames.reserve(m.FrameNames.size() + 1);
    // Nothing from here can fail.
    m.CommitWorkVerts(commitFrame);
    // commitFrame counts in the old numbering, so the commit must come before this insertion moves
    // the later frames up.
    m.Frames.insert(m.Frames.begin() + at, std::move(copy));
    m.FrameNames.insert(m.FrameNames.begin() + at, frameName);
    m.Header.NumFrames = n + 1;
    m.Renumbered(ModelPart::Frames);
    return true;
}

bool DeleteFramesFit(const TCompleteModel& m, int first, int last) {
    const int n = FrameCount(m);
    // With 4 frames, 0 .. 2 passes and leaves one frame, while 0 .. 3 is refused.
    return 0 <= first && first <= last && last < n && last - first + 1 < n;
}

bool DeleteFrames(TCompleteModel& m, int first, int last, FrameBlock* removed, int commitFrame) {
    if (!DeleteFramesFit(m, first, last) || m.FrameNames.size() != m.Frames.size()) return false;
    const auto count = static_cast<std::size_t>(last - first + 1);
    if (removed) {
        // The caller's block is emptied only after the range is accepted, so a refused call leaves
        // its contents alone.
        removed->Frames.clear();
        removed->Names.clear();
        removed->Frames.reserve(count);
        removed->Names.reserve(count);
    }
    // Nothing from here can fail.
    m.CommitWorkVerts(commitFrame);
    if (removed) {
        removed->Frames.insert(removed->Frames.end(), std::make_move_iterator(m.Frames.begin() + first),
                               std::make_move_iterator(m.Frames.begin() + last + 1));
        removed->Names.insert(removed->Names.end(), m.FrameNames.begin() + first,
                              m.FrameNames.begin() + last + 1);
    }
    m.Frames.erase(m.Frames.begin() + first, m.Frames.begin() + last + 1);
    m.FrameNames.erase(m.FrameNames.begin() + first, m.FrameNames.begin() + last + 1);
    m.Header.NumFrames = FrameCount(m);
    m.Renumbered(ModelPart::Frames);
    return true;
}

bool MoveFramesFit(int n, int b, int e, int t) {
    // With n = 6 and the block 1 .. 2, t may be 0 to 4; at 4 the block fills positions 4 and 5.
    return 0 <= b && b <= e && e < n && 0 <= t && t <= n - 1 - (e - b);
}

std::vector<int> MoveFramesOrder(int n, int b, int e, int t) {
    if (!MoveFramesFit(n, b, e, t)) return {};
    std::vector<int> order(static_cast<std::size_t>(n), -1);
    for (int i = 0; i <= e - b; ++i)
        order[static_cast<std::size_t>(t + i)] = b + i;
    // For n = 5, b = 1, e = 2, t = 3 the block has taken positions 3 and 4; the others take old
    // frames 0, 3 and 4, giving {0, 3, 4, 1, 2}. The jump is tested before each use, so b = 0
    // works as well.
    int old = 0;
    for (int p = 0; p < n; ++p) {
        if (order[static_cast<std::size_t>(p)] >= 0) continue;
        if (old == b) old = e + 1; // the moved frames are skipped
        order[static_cast<std::size_t>(p)] = old++;
    }
    return order;
}

bool PermuteFrames(TCompleteModel& m, const std::vector<int>& order, int commitFrame) {
    const int n = FrameCount(m);
    if (static_cast<int>(order.size()) != n || static_cast<int>(m.FrameNames.size()) != n) return false;
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    for (int o : order) {
        // With n entries, all in range and none repeated, each frame is named exactly once; a
        // repeat would move from an array already emptied.
        if (o < 0 || o >= n || seen[static_cast<std::size_t>(o)]) return false;
        seen[static_cast<std::size_t>(o)] = 1;
    }
    // The arrays move, they are not copied: a reorder costs one pointer swap per frame.
    std::vector<std::vector<TModelVertex>> frames(static_cast<std::size_t>(n));
    std::vector<FrameName> names(static_cast<std::size_t>(n));
    // Nothing from here can fail.
    m.CommitWorkVerts(commitFrame);
    for (std::size_t p = 0; p < order.size(); ++p) {
        frames[p] = std::move(m.Frames[static_cast<std::size_t>(order[p])]);
        names[p] = m.FrameNames[static_cast<std::size_t>(order[p])];
    }
    m.Frames = std::move(frames);
    m.FrameNames = std::move(names);
    m.Renumbered(ModelPart::Frames);
    return true;
}

bool MoveFrames(TCompleteModel& m, int b, int e, int t) {
    const std::vector<int> order = MoveFramesOrder(FrameCount(m), b, e, t);
    // An order that fits has at least one entry, so empty can only mean refused. No commit frame
    // is passed, so the working positions are not written to a frame here.
    return !order.empty() && PermuteFrames(m, order);
}

bool RenameFrame(TCompleteModel& m, int frame, std::string_view name, int commitFrame) {
    if (frame < 0 || frame >= static_cast<int>(m.FrameNames.size())) return false;
    const FrameName frameName = MakeName<kFrameNameSize>(TypedFrameName(name));
    m.CommitWorkVerts(commitFrame);
    m.FrameNames[static_cast<std::size_t>(frame)] = frameName;
    return true;
}

std::string LastFrameMessage() {
    return "You must have at least one frame";
}

std::string FrameLimitMessage() {
    return "A model holds at most " + std::to_string(kMaxFrames) + " frames.";
}

std::string FrameRangeMessage(int numFrames) {
    return "Choose frames from 0 to " + std::to_string(std::max(0, numFrames - 1)) +
           ", the first no later than the last.";
}

std::string MoveFramesMessage(int numFrames) {
    return "The frames to move must lie within frames 0 to " + std::to_string(std::max(0, numFrames - 1)) +
           ", the first no later than the last, and stay inside the model after the move.";
}

} // namespace karst
