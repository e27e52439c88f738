/*
 * Undo by full snapshot: construction and redo preparation share one capture routine, and Apply
 * writes that captured state over the model's.
 */
#include "undo/SkinSizeUndoNode.h"

namespace karst {

SkinSizeUndoNode::SkinSizeUndoNode(std::string name, const TCompleteModel& model)
    : BaseUndoNode(std::move(name), model) {
    Capture(model);
}

void SkinSizeUndoNode::Capture(const TCompleteModel& model) {
    skins_ = model.Skins;
    width_ = model.Header.SkinWidth;
    height_ = model.Header.SkinHeight;
    verts_ = model.SkinVerts;
    skinNumbering_ = model.Numbering.Skins;
    skinVertNumbering_ = model.Numbering.SkinVerts;
}

bool SkinSizeUndoNode::Apply(const UndoContext& ctx) {
    TCompleteModel& m = ctx.Model;
    // Every check comes before the first write, so a refusal leaves the model untouched.
    if (!Fits(m) || m.Skins.size() != skins_.size() || m.SkinVerts.size() != verts_.size()) return false;
    m.Skins = skins_;
    m.Header.NumSkins = static_cast<std::int32_t>(skins_.size());
    m.Header.SkinWidth = width_;
    m.Header.SkinHeight = height_;
    m.SkinVerts = verts_;
    m.Header.NumSkinVerts = static_cast<std::int32_t>(verts_.size());
    m.Numbering.Skins = skinNumbering_;
    m.Numbering.SkinVerts = skinVertNumbering_;
    return true;
}

std::unique_ptr<BaseUndoNode> SkinSizeUndoNode::Clone() const {
    return std::make_unique<SkinSizeUndoNode>(*this);
}

void SkinSizeUndoNode::PrepareRedo(const UndoContext& ctx) {
    // Must run before Apply, as UndoList::Undo does on the clone; afterwards the resized state
    // would already be overwritten.
    Capture(ctx.Model);
}

std::int64_t SkinSizeUndoNode::SizeInBytes() const {
    // Two 100-byte skins and 10 skin vertices give 36 + 120 + 200 = 356.
    std::int64_t bytes = 36 + 12 * static_cast<std::int64_t>(verts_.size());
    for (const auto& skin : skins_)
        bytes += static_cast<std::int64_t>(skin.size());
    return bytes;
}

} // namespace karst
