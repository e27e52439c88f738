#pragma once
// The skins and the skin mapping as they were before "Resize Skin...": every skin picture, the skin
// size, every skin vertex (S, T, Selected) and the numbering of both. Resizing blanks every picture
// and scales every skin vertex, so Apply puts all of it back exactly, with the numbering the
// records made before the resize were stamped with (they fit again). A record whose model gained or
// lost skins or skin vertices since (its numbering changed) is refused like every other.
#include "model/Model.h"
#include "undo/BaseUndoNode.h"

#include <vector>

namespace karst {

class SkinSizeUndoNode : public BaseUndoNode {
  public:
    SkinSizeUndoNode(std::string name, const TCompleteModel& model);

    // Restores the skins, the skin size and the skin vertices. Answers no, changing nothing, when
    // the model does not fit or holds another number of skins or skin vertices.
    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The record becomes the model's present skins and mapping.
    void PrepareRedo(const UndoContext& ctx) override;
    // The bytes of every stored picture, 12 a skin vertex, and 36.
    std::int64_t SizeInBytes() const override;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    const std::vector<std::vector<std::uint8_t>>& Skins() const { return skins_; }

  protected:
    ShapePart DependsOn() const override { return ShapePart::Skins | ShapePart::SkinVerts; }

  private:
    void Capture(const TCompleteModel& model);

    std::vector<std::vector<std::uint8_t>> skins_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<TSkinVertex> verts_;
    std::uint64_t skinNumbering_ = 0;
    std::uint64_t skinVertNumbering_ = 0;
};

} // namespace karst
