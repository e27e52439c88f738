/*
 * Supplies the neutral defaults that derived records override, and the shape check they call
 * before touching a model.
 */
#include "undo/BaseUndoNode.h"

#include "model/Model.h"

#include <cmath>

namespace karst {

BaseUndoNode::BaseUndoNode(std::string name, const TCompleteModel& model)
    : name_(std::move(name)), shape_(ModelShape::Of(model)) {}

bool BaseUndoNode::Apply(const UndoContext&) {
    return false;
}

bool BaseUndoNode::StaysFinite(const TCompleteModel&) const {
    return true;
}

// Uses plain new because the copy constructor is protected and make_unique could not reach it.
std::unique_ptr<BaseUndoNode> BaseUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new BaseUndoNode(*this));
}

void BaseUndoNode::PrepareRedo(const UndoContext&) {}

std::int64_t BaseUndoNode::SizeInBytes() const {
    return 20;
}

bool BaseUndoNode::AllFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// DependsOn is virtual, so each record class decides which counts are compared; with the base's
// None, no count is.
bool BaseUndoNode::Fits(const TCompleteModel& model) const {
    return shape_.Matches(ModelShape::Of(model), DependsOn());
}

} // namespace karst
