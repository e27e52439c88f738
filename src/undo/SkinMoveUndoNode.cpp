/*
 * Adds a fixed offset to each affected skin vertex through the base class's ForEachAffected, and
 * reverses by negation: S = 10 with dS = 2.5 becomes 12.5, and after Invert it returns to 10.
 */
#include "undo/SkinMoveUndoNode.h"

namespace karst {

SkinMoveUndoNode::SkinMoveUndoNode(std::string name, const TCompleteModel& model, double dS, double dT,
                                   SkinElementMode mode)
    : SkinTransformUndoNode(std::move(name), model, mode), dS_(dS), dT_(dT) {}

bool SkinMoveUndoNode::Apply(const UndoContext& ctx) {
    // Non-finite deltas are refused before a vertex is touched.
    if (!AllFinite({dS_, dT_})) return false;
    return ForEachAffected(ctx.Model, [this](TSkinVertex& v) {
        v.S = static_cast<float>(v.S + dS_);
        v.T = static_cast<float>(v.T + dT_);
    });
}

std::unique_ptr<BaseUndoNode> SkinMoveUndoNode::Clone() const {
    return std::make_unique<SkinMoveUndoNode>(*this);
}

void SkinMoveUndoNode::Invert() {
    dS_ = -dS_;
    dT_ = -dT_;
}

std::int64_t SkinMoveUndoNode::SizeInBytes() const {
    return std::int64_t{SkinVertexCount()} + 44;
}

} // namespace karst
