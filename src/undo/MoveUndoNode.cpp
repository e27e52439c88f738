/*
 * Adds one fixed offset to each affected vertex, frame by frame, through the base class's
 * iteration. Apply first checks that the record fits and that the results stay within float range,
 * so a refusal leaves the model unchanged. Invert flips the offset for the opposite move.
 */
#include "undo/MoveUndoNode.h"

namespace karst {

MoveUndoNode::MoveUndoNode(std::string name, const TCompleteModel& model, int first, int last, double dX,
                           double dY, double dZ, ElementMode mode)
    : VertexTransformUndoNode(std::move(name), model, first, last, mode), dX_(dX), dY_(dY), dZ_(dZ) {}

MoveUndoNode::MoveUndoNode(std::string name, const TCompleteModel& model, int first, int last, double dX,
                           double dY, double dZ, std::vector<std::uint8_t> affected)
    : VertexTransformUndoNode(std::move(name), model, first, last, std::move(affected)), dX_(dX), dY_(dY),
      dZ_(dZ) {}

// Each sum is formed in double and rounded to float once, when stored.
void MoveUndoNode::MoveVertex(TModelVertex& v) const {
    v.X = static_cast<float>(v.X + dX_);
    v.Y = static_cast<float>(v.Y + dY_);
    v.Z = static_cast<float>(v.Z + dZ_);
}

bool MoveUndoNode::StaysFinite(const TCompleteModel& model) const {
    if (!AllFinite({dX_, dY_, dZ_})) return false;
    const double d[3] = {dX_, dY_, dZ_};
    // An offset shifts a box without reshaping it, so testing both ends of each axis covers
    // everything inside: 2 to 5 moved by -3 becomes -1 to 2.
    auto boxStays = [&](const Box& b) {
        for (int k = 0; k < 3; ++k)
            if (!WithinFloatRange(b.Lo[k] + d[k]) || !WithinFloatRange(b.Hi[k] + d[k])) return false;
        return true;
    };
    return FramesStayFinite(model, boxStays, [this](TModelVertex& v) { MoveVertex(v); });
}

bool MoveUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model) || !StaysFinite(ctx.Model)) return false;
    return ForEachAffected(ctx.Model, [this](TModelVertex& v) { MoveVertex(v); });
}

std::unique_ptr<BaseUndoNode> MoveUndoNode::Clone() const {
    return std::make_unique<MoveUndoNode>(*this);
}

// An offset of (2, 0, -1) becomes (-2, 0, 1); inverting twice restores the original.
void MoveUndoNode::Invert() {
    dX_ = -dX_;
    dY_ = -dY_;
    dZ_ = -dZ_;
}

std::int64_t MoveUndoNode::SizeInBytes() const {
    return std::int64_t{VertexCount()} + 60;
}

} // namespace karst
