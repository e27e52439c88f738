#pragma once
// A snapshot of the skin mapping taken before the skin editor's weld, delete and detach ("Weld"):
// every skin vertex (S, T, Selected), their count, and the three skin-vertex indices of every
// triangle. Those commands remove, renumber or add skin vertices, so Apply puts back all three: the
// skin-vertex array is replaced as a whole (never written past its end) and NumSkinVerts follows it,
// and so does the identity of the skin-vertex numbering (records made for it fit again).
#include "model/Model.h"
#include "undo/BaseUndoNode.h"

#include <array>
#include <vector>

namespace karst {

class SkinVertsUndoNode : public BaseUndoNode {
  public:
    SkinVertsUndoNode(std::string name, const TCompleteModel& model);

    // Restores the skin vertices, their count and every triangle's SkinVerts. Answers no, changing
    // nothing, when the model has a different number of triangles than the snapshot.
    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The snapshot becomes the model's present skin mapping.
    void PrepareRedo(const UndoContext& ctx) override;
    // 12 x skin-vertex count + 28, plus the 6 bytes of each stored triangle's indices.
    std::int64_t SizeInBytes() const override;

    std::int32_t Count() const { return count_; }
    const std::vector<TSkinVertex>& SkinVerts() const { return verts_; }

  protected:
    ShapePart DependsOn() const override { return ShapePart::SkinVerts | ShapePart::Tris; }

  private:
    void Capture(const TCompleteModel& model);

    std::vector<TSkinVertex> verts_;
    std::int32_t count_ = 0;
    std::vector<std::array<std::int16_t, 3>> triSkinVerts_;
    std::uint64_t numbering_ = 0; // the skin-vertex numbering of the snapshot
};

} // namespace karst
