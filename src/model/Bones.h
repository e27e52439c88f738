#pragma once
// The bone hierarchy every model owns: a forest of bones with rest and posed positions and per-frame
// rotations and scales. Posing moves only the bones; no vertex is bound to a bone.
#include "model/Vec3.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace karst {

constexpr int kBoneFrameSlots = 2048;

struct TBone {
    TBone* Parent = nullptr;
    TBone* FirstChild = nullptr;
    TBone* PrevSibling = nullptr;
    TBone* NextSibling = nullptr;
    unsigned char Selected = 0;
    std::array<char, 16> Name{};
    Vec3 Position;
    Vec3 RestPosition;
    // Angles[0] about Z (turned in view 0), [1] about Y (view 1), [2] about X (view 2), per frame.
    std::array<std::array<float, kBoneFrameSlots>, 3> Angles{};
    std::array<std::array<float, kBoneFrameSlots>, 3> Scales{};
};

class TBoneList {
  public:
    TBoneList() = default;
    TBoneList(const TBoneList&) = delete;
    TBoneList& operator=(const TBoneList&) = delete;

    TBone* First() const { return first_; }

    // New root bone at the position, inserted before the previous first root.
    TBone* CreateBone(float x, float y, float z);
    void ClearBones();

    // First bone in visiting order (children before their parent) within the tolerance on each flagged axis.
    TBone* FindBoneAt(const Vec3& p, float tolerance, bool ax, bool ay, bool az) const;
    void SelectBonesAt(const Vec3& p, float tolerance, bool ax, bool ay, bool az, unsigned char value);
    void SelectBonesInBox(const Vec3& c1, const Vec3& c2, bool ax, bool ay, bool az, unsigned char value);
    void SelectAllBones(unsigned char value);
    bool AnyBoneSelected() const;
    // Runs the action on every selected bone, children before their parent. The next sibling is
    // fetched before a bone is handled, so the action may relink the bone it is given.
    void ForEachSelectedBone(const std::function<void(TBone&)>& action);
    // Visits every bone in the same order.
    void ForEachBone(const std::function<void(TBone&)>& action) const;

    // Moves bone under newParent (or to the root list after the first root when null). A request
    // that would make a cycle (the bone itself or one of its descendants as parent) is refused and
    // returns false; the bone stays where it is.
    bool SetParent(TBone* bone, TBone* newParent);
    // Moves the list pointer to the first root, as the assign-parent tool does after relinking.
    void RewindToFirstRoot();

    void ResetPose();
    void PoseBones(int frame);

    int Count() const { return static_cast<int>(storage_.size()); }

  private:
    void Unlink(TBone* b);
    static void Visit(TBone* b, const std::function<void(TBone&)>& action);
    static void PoseChildren(TBone* parent, int frame);

    TBone* first_ = nullptr;
    std::vector<std::unique_ptr<TBone>> storage_;
};

} // namespace karst
