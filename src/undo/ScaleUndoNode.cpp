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

namespace {

// c + (p - c) f. The rounding of p - c is carried into the result times f in that form, times f - 1
// in the form p + (p - c)(f - 1) of the change added to p; each axis takes the form with the smaller
// multiplier. A factor of 1 leaves p exactly as it is, whatever the centre.
double Scaled(double p, double c, double f) {
    if (f == 1.0) return p;
    return f >= 0.5 ? p + (p - c) * (f - 1.0) : c + (p - c) * f;
}

void ScaleAxis(float& p, double c, double f) {
    if (f != 1.0) p = static_cast<float>(Scaled(p, c, f));
}

} // namespace

void ScaleUndoNode::ScaleVertex(TModelVertex& v) const {
    ScaleAxis(v.X, cX_, fX_);
    ScaleAxis(v.Y, cY_, fY_);
    ScaleAxis(v.Z, cZ_, fZ_);
}

bool ScaleUndoNode::StaysFinite(const TCompleteModel& model) const {
    if (!AllFinite({fX_, fY_, fZ_, cX_, cY_, cZ_})) return false;
    const double c[3] = {cX_, cY_, cZ_}, f[3] = {fX_, fY_, fZ_};
    // Each axis is an affine map, so the ends of the box bound the results.
    auto boxStays = [&](const Box& b) {
        for (int k = 0; k < 3; ++k)
            if (!WithinFloatRange(Scaled(b.Lo[k], c[k], f[k])) ||
                !WithinFloatRange(Scaled(b.Hi[k], c[k], f[k])))
                return false;
        return true;
    };
    return FramesStayFinite(model, boxStays, [this](TModelVertex& v) { ScaleVertex(v); });
}

bool ScaleUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model) || !StaysFinite(ctx.Model)) return false;
    if (fX_ == 1.0 && fY_ == 1.0 && fZ_ == 1.0) return true;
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
