#include "undo/RotateUndoNode.h"

#include <cmath>

namespace karst {

RotateUndoNode::RotateUndoNode(std::string name, const TCompleteModel& model, int first, int last,
                               double centreX, double centreY, double centreZ, double angleXY, double angleXZ,
                               double angleZY, ElementMode mode)
    : VertexTransformUndoNode(std::move(name), model, first, last, mode), angleXY_(angleXY),
      angleXZ_(angleXZ), angleZY_(angleZY), cX_(centreX), cY_(centreY), cZ_(centreZ) {}

RotateUndoNode::RotateUndoNode(std::string name, const TCompleteModel& model, int first, int last,
                               double centreX, double centreY, double centreZ, double angleXY, double angleXZ,
                               double angleZY, std::vector<std::uint8_t> affected)
    : VertexTransformUndoNode(std::move(name), model, first, last, std::move(affected)), angleXY_(angleXY),
      angleXZ_(angleXZ), angleZY_(angleZY), cX_(centreX), cY_(centreY), cZ_(centreZ) {}

namespace {

// One plane rotation about (c1, c2): first' = c1 + (first - c1) cos + (second - c2) sin,
// second' = c2 + (second - c2) cos - (first - c1) sin.
void Turn(float& first, float& second, double c1, double c2, double cos, double sin) {
    const double a = first - c1, b = second - c2;
    first = static_cast<float>(c1 + a * cos + b * sin);
    second = static_cast<float>(c2 + b * cos - a * sin);
}

} // namespace

RotateUndoNode::Turns RotateUndoNode::MakeTurns() const {
    return {std::cos(angleXY_), std::sin(angleXY_), std::cos(angleXZ_),
            std::sin(angleXZ_), std::cos(angleZY_), std::sin(angleZY_)};
}

void RotateUndoNode::TurnVertex(TModelVertex& v, const Turns& t) const {
    auto xy = [&] { Turn(v.X, v.Y, cX_, cY_, t.ca, t.sa); };
    auto xz = [&] { Turn(v.X, v.Z, cX_, cZ_, t.cb, t.sb); };
    auto zy = [&] { Turn(v.Z, v.Y, cZ_, cY_, t.cc, t.sc); };
    if (reverse_) {
        zy();
        xz();
        xy();
    } else {
        xy();
        xz();
        zy();
    }
}

bool RotateUndoNode::StaysFinite(const TCompleteModel& model) const {
    if (!AllFinite({angleXY_, angleXZ_, angleZY_, cX_, cY_, cZ_})) return false;
    const Turns t = MakeTurns();
    return MovedCopiesStayFinite(model, [&](TModelVertex& v) { TurnVertex(v, t); });
}

bool RotateUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model) || !StaysFinite(ctx.Model)) return false;
    const Turns t = MakeTurns();
    return ForEachAffected(ctx.Model, [&](TModelVertex& v) { TurnVertex(v, t); });
}

std::unique_ptr<BaseUndoNode> RotateUndoNode::Clone() const {
    return std::make_unique<RotateUndoNode>(*this);
}

void RotateUndoNode::Invert() {
    angleXY_ = -angleXY_;
    angleXZ_ = -angleXZ_;
    angleZY_ = -angleZY_;
    reverse_ = !reverse_;
}

std::int64_t RotateUndoNode::SizeInBytes() const {
    return std::int64_t{VertexCount()} + 84;
}

} // namespace karst
