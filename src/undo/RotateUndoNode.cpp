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

// One plane rotation about (c1, c2), by the angle whose cosine less 1 is cm and whose sine is sn,
// as the change it makes added to the position: with a = first - c1 and b = second - c2,
// first' = first + (a cm + b sn), second' = second + (b cm - a sn). This is c1 + a cos + b sin (and
// c2 + b cos - a sin) without adding the centre back: a vertex near the origin turned by a small
// angle about a far centre keeps its own digits instead of those left over from the centre.
void Turn(float& first, float& second, double c1, double c2, double cm, double sn) {
    const double a = first - c1, b = second - c2;
    first = static_cast<float>(first + (a * cm + b * sn));
    second = static_cast<float>(second + (b * cm - a * sn));
}

RotateUndoNode::Plane MakePlane(double angle) {
    // cos a - 1 = -2 sin^2 (a / 2), without the cancellation of cos a - 1 for small angles.
    const double h = std::sin(angle / 2);
    return {angle != 0.0, -2.0 * h * h, std::sin(angle)};
}

} // namespace

RotateUndoNode::Turns RotateUndoNode::MakeTurns() const {
    return {MakePlane(angleXY_), MakePlane(angleXZ_), MakePlane(angleZY_)};
}

void RotateUndoNode::TurnVertex(TModelVertex& v, const Turns& t) const {
    auto xy = [&] {
        if (t.xy.turns) Turn(v.X, v.Y, cX_, cY_, t.xy.cm, t.xy.sn);
    };
    auto xz = [&] {
        if (t.xz.turns) Turn(v.X, v.Z, cX_, cZ_, t.xz.cm, t.xz.sn);
    };
    auto zy = [&] {
        if (t.zy.turns) Turn(v.Z, v.Y, cZ_, cY_, t.zy.cm, t.zy.sn);
    };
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
    if (IsIdentity()) return true;
    const Turns t = MakeTurns();
    return MovedCopiesStayFinite(model, [&](TModelVertex& v) { TurnVertex(v, t); });
}

bool RotateUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model) || !StaysFinite(ctx.Model)) return false;
    if (IsIdentity()) return true;
    const Turns t = MakeTurns();
    return ForEachAffected(ctx.Model, [&](TModelVertex& v) { TurnVertex(v, t); });
}

bool RotateUndoNode::IsIdentity() const {
    return angleXY_ == 0.0 && angleXZ_ == 0.0 && angleZY_ == 0.0;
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
