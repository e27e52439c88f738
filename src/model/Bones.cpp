/*
 * Keeps a forest of bones linked as siblings and children, with storage_ owning them and first_
 * pointing at a root. Searching, selecting and resetting go through Visit, while SetParent and
 * Unlink rewire links without touching positions. PoseBones starts from the rest positions and
 * works from the roots down, each bone carrying its whole subtree along.
 */
#include "model/Bones.h"

#include "model/Matrix3.h"

#include <cmath>

namespace karst {

TBone* TBoneList::CreateBone(float x, float y, float z) {
    auto bone = std::make_unique<TBone>();
    bone->Position = bone->RestPosition = Vec3(x, y, z);
    // The struct starts with scales of zero, so a new bone needs 1 in each slot to keep its size
    // in every frame.
    for (auto& s : bone->Scales)
        s.fill(1.0f);
    TBone* b = bone.get();
    storage_.push_back(std::move(bone));
    b->NextSibling = first_;
    if (first_) first_->PrevSibling = b;
    first_ = b;
    return b;
}

// Frees the bones themselves, so pointers handed out earlier by CreateBone or FindBoneAt dangle
// afterwards.
void TBoneList::ClearBones() {
    first_ = nullptr;
    storage_.clear();
}

void TBoneList::Visit(TBone* b, const std::function<void(TBone&)>& action) {
    while (b) {
        TBone* next = b->NextSibling;
        Visit(b->FirstChild, action);
        action(*b);
        b = next;
    }
}

void TBoneList::ForEachBone(const std::function<void(TBone&)>& action) const {
    Visit(first_, action);
}

// An axis without its flag is ignored; with no flag set, every bone matches. A distance equal to
// the tolerance still counts.
static bool Near(const Vec3& pos, const Vec3& p, float tol, bool ax, bool ay, bool az) {
    if (ax && std::fabs(pos.x - p.x) > tol) return false;
    if (ay && std::fabs(pos.y - p.y) > tol) return false;
    if (az && std::fabs(pos.z - p.z) > tol) return false;
    return true;
}

TBone* TBoneList::FindBoneAt(const Vec3& p, float tolerance, bool ax, bool ay, bool az) const {
    TBone* found = nullptr;
    ForEachBone([&](TBone& b) {
        // The walk cannot stop early, so the test on found keeps the first match.
        if (!found && Near(b.Position, p, tolerance, ax, ay, az)) found = &b;
    });
    return found;
}

void TBoneList::SelectBonesAt(const Vec3& p, float tolerance, bool ax, bool ay, bool az,
                              unsigned char value) {
    ForEachBone([&](TBone& b) {
        if (Near(b.Position, p, tolerance, ax, ay, az)) b.Selected = value;
    });
}

// Takes the bounds in either order, so box corners need no sorting: 3 lies between 5 and 1.
static bool Between(float v, float a, float b) {
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    return v >= lo && v <= hi;
}

void TBoneList::SelectBonesInBox(const Vec3& c1, const Vec3& c2, bool ax, bool ay, bool az,
                                 unsigned char value) {
    ForEachBone([&](TBone& b) {
        const Vec3& p = b.Position;
        if (ax && !Between(p.x, c1.x, c2.x)) return;
        if (ay && !Between(p.y, c1.y, c2.y)) return;
        if (az && !Between(p.z, c1.z, c2.z)) return;
        b.Selected = value;
    });
}

void TBoneList::SelectAllBones(unsigned char value) {
    ForEachBone([&](TBone& b) { b.Selected = value; });
}

bool TBoneList::AnyBoneSelected() const {
    bool any = false;
    ForEachBone([&](TBone& b) { any = any || b.Selected != 0; });
    return any;
}

void TBoneList::ForEachSelectedBone(const std::function<void(TBone&)>& action) {
    Visit(first_, [&](TBone& b) {
        if (b.Selected) action(b);
    });
}

// Uses Parent to repair FirstChild or first_, so it must run before Parent is changed. The bone's
// own children stay attached and move with it.
void TBoneList::Unlink(TBone* b) {
    if (b->PrevSibling) b->PrevSibling->NextSibling = b->NextSibling;
    if (b->NextSibling) b->NextSibling->PrevSibling = b->PrevSibling;
    if (b->Parent && b->Parent->FirstChild == b) b->Parent->FirstChild = b->NextSibling;
    if (!b->Parent && first_ == b) first_ = b->NextSibling;
    b->PrevSibling = b->NextSibling = nullptr;
}

static TBone* FirstRootFrom(TBone* b) {
    while (b->Parent)
        b = b->Parent;
    while (b->PrevSibling)
        b = b->PrevSibling;
    return b;
}

bool TBoneList::SetParent(TBone* bone, TBone* newParent) {
    if (!bone || newParent == bone) return false;
    if (newParent) {
        for (TBone* a = newParent; a; a = a->Parent)
            if (a == bone) return false; // would make a cycle
        Unlink(bone);
        bone->Parent = newParent;
        bone->PrevSibling = nullptr;
        bone->NextSibling = newParent->FirstChild;
        if (newParent->FirstChild) newParent->FirstChild->PrevSibling = bone;
        newParent->FirstChild = bone;
        return true;
    }
    TBone* root = FirstRootFrom(bone);
    // The first root is already at the head of the root list, so there is nothing to move.
    if (root == bone) return false;
    Unlink(bone);
    bone->Parent = nullptr;
    bone->PrevSibling = root;
    bone->NextSibling = root->NextSibling;
    if (root->NextSibling) root->NextSibling->PrevSibling = bone;
    root->NextSibling = bone;
    return true;
}

void TBoneList::RewindToFirstRoot() {
    if (first_) first_ = FirstRootFrom(first_);
}

void TBoneList::ResetPose() {
    ForEachBone([](TBone& b) { b.Position = b.RestPosition; });
}

// Applies the parent's transform to all its descendants, then recurses, so a child turns its
// subtree about the place its parent has already moved it to. In a chain A, B, C, A moves B and C,
// then B moves C about B's new position. The parent itself does not move here.
void TBoneList::PoseChildren(TBone* parent, int frame) {
    Matrix3 m =
        Matrix3::FromAngles(parent->Angles[0][frame], parent->Angles[1][frame], parent->Angles[2][frame]);
    m.m[0][0] *= parent->Scales[0][frame];
    m.m[1][1] *= parent->Scales[1][frame];
    m.m[2][2] *= parent->Scales[2][frame];
    const Vec3 c = parent->Position;
    Visit(parent->FirstChild, [&](TBone& d) { d.Position = Add(m.Transform(Subtract(d.Position, c)), c); });
    for (TBone* ch = parent->FirstChild; ch; ch = ch->NextSibling)
        PoseChildren(ch, frame);
}

void TBoneList::PoseBones(int frame) {
    // Without the reset, each call would pose on top of the last one. It comes before the range
    // check, so a frame outside 0 to 2047 leaves the rest pose.
    ResetPose();
    if (frame < 0 || frame >= kBoneFrameSlots) return;
    for (TBone* r = first_; r; r = r->NextSibling)
        PoseChildren(r, frame);
}

} // namespace karst
