/*
 * Adds the current frame number to the whole-model snapshot.
 */
#include "undo/FrameUndoNode.h"

namespace karst {

FrameUndoNode::FrameUndoNode(std::string name, const TCompleteModel& model, int currentFrame)
    : CompleteUndoNode(std::move(name), model), frame_(currentFrame) {}

bool FrameUndoNode::Apply(const UndoContext& ctx) {
    // On refusal RestoredFrame is left unwritten, so the caller's own frame stands.
    if (!CompleteUndoNode::Apply(ctx)) return false;
    if (ctx.RestoredFrame) *ctx.RestoredFrame = frame_;
    return true;
}

std::unique_ptr<BaseUndoNode> FrameUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new FrameUndoNode(*this));
}

// Model and frame are captured together, so a redo returns to the frame shown before the undo.
void FrameUndoNode::PrepareRedo(const UndoContext& ctx) {
    CompleteUndoNode::PrepareRedo(ctx);
    frame_ = ctx.CurrentFrame;
}

} // namespace karst
