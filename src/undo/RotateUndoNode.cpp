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

bool RotateUndoNode::Apply(const UndoContext& ctx) {
    if (!AllFinite({angleXY_, angleXZ_, angleZY_, cX_, cY_, cZ_})) return false;
    const double ca = std::cos(angleXY_), sa = std::sin(angleXY_);
    const double cb = std::cos(angleXZ_), sb = std::sin(angleXZ_);
    const double cc = std::cos(angleZY_), sc = std::sin(angleZY_);
    const double cX = cX_, cY = cY_, cZ = cZ_;
    auto xy = [&](TModelVertex& v) {
        const double x = v.X - cX, y = v.Y - cY;
        v.X = static_cast<float>(cX + x * ca + y * sa);
        v.Y = static_cast<float>(cY + y * ca - x * sa);
    };
    auto xz = [&](TModelVertex& v) {
        const double x = v.X - cX, z = v.Z - cZ;
        v.X = static_cast<float>(cX + x * cb + z * sb);
        v.Z = static_cast<float>(cZ + z * cb - x * sb);
    };
    auto zy = [&](TModelVertex& v) {
        const double z = v.Z - cZ, y = v.Y - cY;
        v.Z = static_cast<float>(cZ + z * cc + y * sc);
        v.Y = static_cast<float>(cY + y * cc - z * sc);
    };
    return ForEachAffected(ctx.Model, [&](TModelVertex& v) {
        if (reverse_) {
            zy(v);
            xz(v);
            xy(v);
        } else {
            xy(v);
            xz(v);
            zy(v);
        }
    });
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
