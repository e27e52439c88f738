/*
 * Multiplies each affected skin vertex's offset from the centre by a factor per axis: with centre
 * 10 and factor 2, S = 30 becomes 50, and the inverted factor 0.5 brings it back to 30.
 */
#include "undo/SkinScaleUndoNode.h"

namespace karst {

SkinScaleUndoNode::SkinScaleUndoNode(std::string name, const TCompleteModel& model, double centreS,
                                     double centreT, double factorS, double factorT, SkinElementMode mode)
    : SkinTransformUndoNode(std::move(name), model, mode), fS_(factorS), fT_(factorT), cS_(centreS),
      cT_(centreT) {}

bool SkinScaleUndoNode::Apply(const UndoContext& ctx) {
    if (!AllFinite({fS_, fT_, cS_, cT_})) return false;
    return ForEachAffected(ctx.Model, [this](TSkinVertex& v) {
        v.S = static_cast<float>(cS_ + (v.S - cS_) * fS_);
        v.T = static_cast<float>(cT_ + (v.T - cT_) * fT_);
    });
}

std::unique_ptr<BaseUndoNode> SkinScaleUndoNode::Clone() const {
    return std::make_unique<SkinScaleUndoNode>(*this);
}

void SkinScaleUndoNode::Invert() {
    // Both factors are tested before either division, so the record is never left with one axis
    // inverted.
    if (fS_ == 0.0 || fT_ == 0.0) return;
    fS_ = 1.0 / fS_;
    fT_ = 1.0 / fT_;
}

std::int64_t SkinScaleUndoNode::SizeInBytes() const {
    return std::int64_t{SkinVertexCount()} + 60;
}

} // namespace karst
