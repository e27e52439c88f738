#include "undo/ScaleUndoNode.h"

namespace karst {

ScaleUndoNode::ScaleUndoNode(std::string name, const TCompleteModel& model, int first, int last,
                             double centreX, double centreY, double centreZ, double factorX, double factorY,
                             double factorZ, ElementMode mode)
    : VertexTransformUndoNode(std::move(name), model, first, last, mode), fX_(factorX), fY_(factorY),
      fZ_(factorZ), cX_(centreX), cY_(centreY), cZ_(centreZ) {}

ScaleUndoNode::ScaleUndoNode(std::string name, const TCompleteModel& model, int first, int last,
                             double centreX, double centreY, double centreZ, double factorX, double factorY,
                             double factorZ, std::vector<std::uint8_t> affected)
    : VertexTransformUndoNode(std::move(name), model, first, last, std::move(affected)), fX_(factorX),
      fY_(factorY), fZ_(factorZ), cX_(centreX), cY_(centreY), cZ_(centreZ) {}

void ScaleUndoNode::ScaleVertex(TModelVertex& v) const {
    v.X = static_cast<float>(cX_ + (v.X - cX_) * fX_);
    v.Y = static_cast<float>(cY_ + (v.Y - cY_) * fY_);
    v.Z = static_cast<float>(cZ_ + (v.Z - cZ_) * fZ_);
}

bool ScaleUndoNode::StaysFinite(const TCompleteModel& model) const {
    return AllFinite({fX_, fY_, fZ_, cX_, cY_, cZ_}) &&
           MovedCopiesStayFinite(model, [this](TModelVertex& v) { ScaleVertex(v); });
}

bool ScaleUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model) || !StaysFinite(ctx.Model)) return false;
    return ForEachAffected(ctx.Model, [this](TModelVertex& v) { ScaleVertex(v); });
}

std::unique_ptr<BaseUndoNode> ScaleUndoNode::Clone() const {
    return std::make_unique<ScaleUndoNode>(*this);
}

void ScaleUndoNode::Invert() {
    if (fX_ == 0.0 || fY_ == 0.0 || fZ_ == 0.0) return;
    fX_ = 1.0 / fX_;
    fY_ = 1.0 / fY_;
    fZ_ = 1.0 / fZ_;
}

std::int64_t ScaleUndoNode::SizeInBytes() const {
    return std::int64_t{VertexCount()} + 84;
}

} // namespace karst
