/*
 * Holds two flag buffers of equal length, of which Apply writes only restore_ into the model.
 * PrepareRedo turns the record round by shifting restore_ into other_ and reading the model's
 * current flags into restore_. It therefore has to run while the model still shows the selection
 * that Apply is about to replace.
 */
#include "undo/SkinSelectUndoNode.h"

#include "model/Model.h"

namespace karst {

SkinSelectUndoNode::SkinSelectUndoNode(std::string name, const TCompleteModel& model, SkinElementMode mode,
                                       std::span<const std::uint8_t> after,
                                       std::span<const std::uint8_t> before)
    : BaseUndoNode(std::move(name), model), mode_(mode) {
    count_ = mode == SkinElementMode::SkinVertices ? model.Header.NumSkinVerts : model.Header.NumTris;
    const std::size_t n = count_ > 0 ? static_cast<std::size_t>(count_) : 0;
    // Both buffers are stored or neither is, so one wrong length leaves the whole record inert.
    if (n > 0 && after.size() == n && before.size() == n) {
        other_.assign(after.begin(), after.end());
        restore_.assign(before.begin(), before.end());
    }
}

ShapePart SkinSelectUndoNode::DependsOn() const {
    return mode_ == SkinElementMode::SkinVertices ? ShapePart::SkinVerts : ShapePart::Tris;
}

bool SkinSelectUndoNode::Apply(const UndoContext& ctx) {
    if (restore_.empty() || other_.empty() || !Fits(ctx.Model)) return false;
    TCompleteModel& m = ctx.Model;
    if (mode_ == SkinElementMode::SkinVertices) {
        // The array itself is measured before the loop indexes it, so a refusal changes no flag.
        if (m.SkinVerts.size() != restore_.size()) return false;
        for (std::size_t i = 0; i < restore_.size(); ++i)
            m.SkinVerts[i].Selected = restore_[i];
    } else {
        if (m.Tris.size() != restore_.size()) return false;
        for (std::size_t i = 0; i < restore_.size(); ++i)
            m.Tris[i].SkinSelected = restore_[i];
    }
    return true;
}

std::unique_ptr<BaseUndoNode> SkinSelectUndoNode::Clone() const {
    return std::make_unique<SkinSelectUndoNode>(*this);
}

void SkinSelectUndoNode::PrepareRedo(const UndoContext& ctx) {
    if (restore_.empty() || ctx.Model.SelectionFlagCount(Kind()) != restore_.size()) return;
    // This copy must come first, since the next call overwrites restore_. If restore_ is {1,0} and
    // the model shows {0,1}, other_ ends as {1,0} and restore_ as {0,1}.
    other_ = restore_;
    ctx.Model.CopySelectionFlags(restore_.data(), Kind());
}

std::int64_t SkinSelectUndoNode::SizeInBytes() const {
    return 2 * std::int64_t{count_} + 36;
}

} // namespace karst
