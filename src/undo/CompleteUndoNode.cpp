/*
 * Reverts an edit by copying a stored model back over the live one, and builds the redo by storing
 * the live model in a clone first.
 */
#include "undo/CompleteUndoNode.h"

namespace karst {

CompleteUndoNode::CompleteUndoNode(std::string name, const TCompleteModel& model)
    : BaseUndoNode(std::move(name), model) {
    snapshot_.Assign(model);
}

CompleteUndoNode::CompleteUndoNode(std::string name, const TCompleteModel& model, FramesHandedOver)
    : BaseUndoNode(std::move(name), model) {
    // The snapshot is incomplete at this point: the caller still has to fill HandedFrames.
    snapshot_.AssignExceptFrames(model);
}

CompleteUndoNode::CompleteUndoNode(const CompleteUndoNode& other) : BaseUndoNode(other) {
    snapshot_.Assign(other.snapshot_);
}

bool CompleteUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model)) return false;
    ctx.Model.Assign(snapshot_);
    return true;
}

std::unique_ptr<BaseUndoNode> CompleteUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new CompleteUndoNode(*this));
}

// Must run before the original is applied, or the clone would capture the already reverted model.
void CompleteUndoNode::PrepareRedo(const UndoContext& ctx) {
    snapshot_.Assign(ctx.Model);
}

std::int64_t CompleteUndoNode::SizeInBytes() const {
    return snapshot_.MemorySize() + 20;
}

} // namespace karst
