/*
 * Holds one byte per element and writes those bytes into the model's Selected fields on Apply.
 * PrepareRedo refills the same buffer from the model's current flags, so a redo clone has to be
 * prepared before the original is applied. An empty buffer marks a record with nothing to restore.
 */
#include "undo/SelectUndoNode.h"

#include "model/Model.h"

namespace karst {

SelectUndoNode::SelectUndoNode(std::string name, const TCompleteModel& model, ElementMode mode,
                               std::span<const std::uint8_t> before)
    : BaseUndoNode(std::move(name), model), mode_(mode) {
    count_ = mode == ElementMode::Vertices ? model.Header.NumVerts
             : mode == ElementMode::Faces  ? model.Header.NumTris
                                           : 0;
    // On a length mismatch flags_ stays empty but count_ keeps the header's number, so SizeInBytes
    // still counts those elements.
    if (count_ > 0 && before.size() == static_cast<std::size_t>(count_))
        flags_.assign(before.begin(), before.end());
}

ShapePart SelectUndoNode::DependsOn() const {
    switch (mode_) {
    case ElementMode::Vertices:
        return ShapePart::Verts;
    case ElementMode::Faces:
        return ShapePart::Tris;
    default:
        return ShapePart::None;
    }
}

bool SelectUndoNode::Apply(const UndoContext& ctx) {
    if (flags_.empty() || !Fits(ctx.Model)) return false;
    TCompleteModel& m = ctx.Model;
    if (mode_ == ElementMode::Vertices) {
        // Comparing sizes before the first write keeps the index in range and leaves the selection
        // untouched on refusal.
        if (m.WorkVerts.size() != flags_.size()) return false;
        for (std::size_t i = 0; i < flags_.size(); ++i)
            m.WorkVerts[i].Selected = flags_[i];
    } else if (mode_ == ElementMode::Faces) {
        if (m.Tris.size() != flags_.size()) return false;
        for (std::size_t i = 0; i < flags_.size(); ++i)
            m.Tris[i].Selected = flags_[i];
    }
    return true;
}

std::unique_ptr<BaseUndoNode> SelectUndoNode::Clone() const {
    return std::make_unique<SelectUndoNode>(*this);
}

void SelectUndoNode::PrepareRedo(const UndoContext& ctx) {
    if (mode_ == ElementMode::Bones || flags_.empty()) return;
    // CopySelectionFlags gets a pointer without a length, so the buffer must already match.
    if (ctx.Model.SelectionFlagCount(Kind()) != flags_.size()) return;
    ctx.Model.CopySelectionFlags(flags_.data(), Kind());
}

std::int64_t SelectUndoNode::SizeInBytes() const {
    return 2 * std::int64_t{count_} + 32;
}

} // namespace karst
