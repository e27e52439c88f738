/*
 * Keeps a full copy of one skin's pixels and writes it back on Apply. SlotMatches guards both
 * directions, so pixels are exchanged only with a slot of the recorded shape. PrepareRedo has to
 * run before Apply replaces the pixels it copies.
 */
#include "undo/SkinPaintUndoNode.h"

#include "model/Model.h"

namespace karst {

SkinPaintUndoNode::SkinPaintUndoNode(std::string name, const TCompleteModel& model, int skinIndex)
    : BaseUndoNode(std::move(name), model) {
    width_ = model.Header.SkinWidth;
    height_ = model.Header.SkinHeight;
    // An index out of range leaves skinIndex_ at -1, which SlotMatches rejects.
    if (skinIndex >= 0 && static_cast<std::size_t>(skinIndex) < model.Skins.size()) {
        skinIndex_ = skinIndex;
        pixels_ = model.Skins[static_cast<std::size_t>(skinIndex)];
    }
}

bool SkinPaintUndoNode::SlotMatches(const TCompleteModel& m) const {
    if (skinIndex_ < 0 || static_cast<std::size_t>(skinIndex_) >= m.Skins.size()) return false;
    return m.Header.SkinWidth == width_ && m.Header.SkinHeight == height_ &&
           m.Skins[static_cast<std::size_t>(skinIndex_)].size() == pixels_.size();
}

bool SkinPaintUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model) || !SlotMatches(ctx.Model)) return false;
    ctx.Model.Skins[static_cast<std::size_t>(skinIndex_)] = pixels_;
    return true;
}

std::unique_ptr<BaseUndoNode> SkinPaintUndoNode::Clone() const {
    return std::make_unique<SkinPaintUndoNode>(*this);
}

void SkinPaintUndoNode::PrepareRedo(const UndoContext& ctx) {
    if (SlotMatches(ctx.Model)) pixels_ = ctx.Model.Skins[static_cast<std::size_t>(skinIndex_)];
}

std::int64_t SkinPaintUndoNode::SizeInBytes() const {
    // Widening before the multiplication forms the product in 64 bits: 256 x 128 gives 32768 + 36
    // = 32804.
    return static_cast<std::int64_t>(width_) * height_ + 36;
}

} // namespace karst
