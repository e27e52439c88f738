#pragma once
// A snapshot of the whole model (everything Assign copies), taken before an edit that changes the
// mesh itself ("Extrude", "Subdivide", "Weld Vertices"). Apply puts the snapshot back.
#include "model/Model.h"
#include "undo/BaseUndoNode.h"

namespace karst {

class CompleteUndoNode : public BaseUndoNode {
  public:
    CompleteUndoNode(std::string name, const TCompleteModel& model);
    // The snapshot of everything but the frame arrays: an edit that replaces every frame array hands
    // the old ones over (HandedFrames), so they need no copy. The record is complete once
    // HandedFrames holds the model's NumFrames arrays, before it is pushed.
    struct FramesHandedOver {};
    CompleteUndoNode(std::string name, const TCompleteModel& model, FramesHandedOver);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void PrepareRedo(const UndoContext& ctx) override;
    // The snapshot's MemorySize + 20.
    std::int64_t SizeInBytes() const override;

    const TCompleteModel& Snapshot() const { return snapshot_; }
    std::vector<std::vector<TModelVertex>>& HandedFrames() { return snapshot_.Frames; }
    // The snapshot to complete, for a record assembled from the parts of the model an edit kept
    // (MeshEditRecorder); it must hold the whole model as it was before the record is pushed.
    TCompleteModel& SnapshotToFill() { return snapshot_; }

  protected:
    CompleteUndoNode(const CompleteUndoNode& other);
    // A snapshot replaces every array, so it would silently undo any unrecorded change of the counts
    // made after it; it is held to all of them.
    ShapePart DependsOn() const override { return ShapePart::All; }

  private:
    TCompleteModel snapshot_;
};

} // namespace karst
