#pragma once
// A copy of one skin image taken before a paint stroke ("Paint") or a colour range replacement
// ("Colour Replace"). Apply copies it back into the same skin slot.
#include "undo/BaseUndoNode.h"

#include <vector>

namespace karst {

class SkinPaintUndoNode : public BaseUndoNode {
  public:
    // Copies skin `skinIndex`; with no such skin the record holds nothing (skin index -1) and applies
    // nothing.
    SkinPaintUndoNode(std::string name, const TCompleteModel& model, int skinIndex);

    // Copies the stored pixels back; answers no, changing nothing, when the record holds no pixels or
    // the skin slot no longer has the stored size.
    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The stored pixels become a copy of the skin in its present state.
    void PrepareRedo(const UndoContext& ctx) override;
    // width x height + 36.
    std::int64_t SizeInBytes() const override;

    std::int32_t SkinIndex() const { return skinIndex_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  protected:
    // Adding, deleting or resizing skins moves or reshapes the slot the record names.
    ShapePart DependsOn() const override { return ShapePart::Skins; }

  private:
    bool SlotMatches(const TCompleteModel& model) const;

    std::int32_t skinIndex_ = -1;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace karst
