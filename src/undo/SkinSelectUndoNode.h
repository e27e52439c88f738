#pragma once
// The skin editor's selection before and after a selection edit ("Select"): one byte per skin vertex
// (skin-vertex mode, their Selected) or per triangle (skin-face mode, their SkinSelected).
#include "undo/AffectedSet.h"
#include "undo/BaseUndoNode.h"

#include <span>
#include <vector>

namespace karst {

class SkinSelectUndoNode : public BaseUndoNode {
  public:
    // `after` and `before` hold NumSkinVerts (skin vertices) or NumTris (skin faces) bytes; a buffer of
    // any other length is not stored, and the record then applies nothing.
    SkinSelectUndoNode(std::string name, const TCompleteModel& model, SkinElementMode mode,
                       std::span<const std::uint8_t> after, std::span<const std::uint8_t> before);

    // Restores the stored before flags; answers no when either buffer is missing.
    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The other flags take the restore flags, then the restore flags take the model's present flags.
    void PrepareRedo(const UndoContext& ctx) override;
    // 2 x count + 36.
    std::int64_t SizeInBytes() const override;

    SkinElementMode Mode() const { return mode_; }
    std::int32_t Count() const { return count_; }
    const std::vector<std::uint8_t>& RestoreFlags() const { return restore_; }
    const std::vector<std::uint8_t>& OtherFlags() const { return other_; }

  protected:
    ShapePart DependsOn() const override;

  private:
    int Kind() const { return mode_ == SkinElementMode::SkinVertices ? 2 : 3; }

    std::vector<std::uint8_t> restore_;
    std::vector<std::uint8_t> other_;
    SkinElementMode mode_;
    std::int32_t count_ = 0;
};

} // namespace karst
