#pragma once
// The record of a frame command (Add New Frame, Delete Frames, Move Frames, Paste, Change Frame Name
// ...): a snapshot of the whole model, as CompleteUndoNode, together with the current frame of its
// time, so that undoing an insertion before the current frame shows that frame again and not the one
// that took its number. Apply writes the frame to UndoContext::RestoredFrame.
#include "undo/CompleteUndoNode.h"

namespace karst {

class FrameUndoNode : public CompleteUndoNode {
  public:
    FrameUndoNode(std::string name, const TCompleteModel& model, int currentFrame);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void PrepareRedo(const UndoContext& ctx) override;

    int Frame() const { return frame_; }

  private:
    FrameUndoNode(const FrameUndoNode& other) = default;

    int frame_;
};

} // namespace karst
