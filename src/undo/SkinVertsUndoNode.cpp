/*
 * Snapshots the skin vertices together with the triangle indices that refer to them, and puts both
 * back as one unit. The constructor and PrepareRedo share Capture, so a redo record is simply a
 * newer snapshot.
 */
#include "undo/SkinVertsUndoNode.h"

namespace karst {

SkinVertsUndoNode::SkinVertsUndoNode(std::string name, const TCompleteModel& model)
    : BaseUndoNode(std::move(name), model) {
    Capture(model);
}

void SkinVertsUndoNode::Capture(const TCompleteModel& model) {
    verts_ = model.SkinVerts;
    // The count comes from the copied array, so the header value that Apply writes agrees with it.
    count_ = static_cast<std::int32_t>(verts_.size());
    triSkinVerts_.resize(model.Tris.size());
    for (std::size_t i = 0; i < model.Tris.size(); ++i)
        triSkinVerts_[i] = model.Tris[i].SkinVerts;
    numbering_ = model.Numbering.SkinVerts;
}

bool SkinVertsUndoNode::Apply(const UndoContext& ctx) {
    TCompleteModel& m = ctx.Model;
    // Triangles are checked before the first assignment, so a refusal cannot leave new vertices
    // with old indices.
    if (!Fits(m) || m.Tris.size() != triSkinVerts_.size()) return false;
    m.SkinVerts = verts_;
    m.Header.NumSkinVerts = count_;
    for (std::size_t i = 0; i < triSkinVerts_.size(); ++i)
        m.Tris[i].SkinVerts = triSkinVerts_[i];
    m.Numbering.SkinVerts = numbering_;
    return true;
}

std::unique_ptr<BaseUndoNode> SkinVertsUndoNode::Clone() const {
    return std::make_unique<SkinVertsUndoNode>(*this);
}

void SkinVertsUndoNode::PrepareRedo(const UndoContext& ctx) {
    Capture(ctx.Model);
}

std::int64_t SkinVertsUndoNode::SizeInBytes() const {
    return 12 * std::int64_t{count_} + 28 + 6 * static_cast<std::int64_t>(triSkinVerts_.size());
}

} // namespace karst
