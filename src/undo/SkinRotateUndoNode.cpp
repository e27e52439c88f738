/*
 * Rotates each affected skin vertex about a fixed centre, with one sine and cosine shared by the
 * whole pass.
 */
#include "undo/SkinRotateUndoNode.h"

#include <cmath>

namespace karst {

SkinRotateUndoNode::SkinRotateUndoNode(std::string name, const TCompleteModel& model, double centreS,
                                       double centreT, double angle, SkinElementMode mode)
    : SkinTransformUndoNode(std::move(name), model, mode), angle_(angle), cS_(centreS), cT_(centreT) {}

bool SkinRotateUndoNode::Apply(const UndoContext& ctx) {
    if (!AllFinite({angle_, cS_, cT_})) return false;
    const double c = std::cos(angle_), s = std::sin(angle_);
    return ForEachAffected(ctx.Model, [&](TSkinVertex& v) {
        // Both offsets are taken before S is overwritten, because T needs the old S too. About the
        // origin, a quarter turn takes (1, 0) to (0, -1), up to rounding.
        const double ds = v.S - cS_, dt = v.T - cT_;
        v.S = static_cast<float>(cS_ + ds * c + dt * s);
        v.T = static_cast<float>(cT_ + dt * c - ds * s);
    });
}

std::unique_ptr<BaseUndoNode> SkinRotateUndoNode::Clone() const {
    return std::make_unique<SkinRotateUndoNode>(*this);
}

void SkinRotateUndoNode::Invert() {
    // Negating the angle flips only the sine terms, which gives the inverse rotation.
    angle_ = -angle_;
}

std::int64_t SkinRotateUndoNode::SizeInBytes() const {
    return std::int64_t{SkinVertexCount()} + 60;
}

} // namespace karst
