#pragma once
// The main editor's selection as it was before a selection edit ("Select"): one byte per working
// vertex (vertex mode) or per triangle (face mode); the bones mode stores nothing.
#include "undo/AffectedSet.h"
#include "undo/BaseUndoNode.h"

#include <span>
#include <vector>

namespace karst {

class SelectUndoNode : public BaseUndoNode {
  public:
    // `before` holds the flags as they were before the edit: NumVerts bytes (vertices) or NumTris bytes
    // (faces). Flags of any other length are not stored, and the record then applies nothing.
    SelectUndoNode(std::string name, const TCompleteModel& model, ElementMode mode,
                   std::span<const std::uint8_t> before);

    // Sets every vertex's (or triangle's) Selected to its stored byte; answers no without flags.
    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The stored flags become the model's present selection flags of the mode.
    void PrepareRedo(const UndoContext& ctx) override;
    // 2 x count + 32.
    std::int64_t SizeInBytes() const override;

    ElementMode Mode() const { return mode_; }
    std::int32_t Count() const { return count_; }
    const std::vector<std::uint8_t>& Flags() const { return flags_; }

  protected:
    ShapePart DependsOn() const override;

  private:
    int Kind() const { return mode_ == ElementMode::Faces ? 1 : 0; }

    std::vector<std::uint8_t> flags_;
    ElementMode mode_;
    std::int32_t count_ = 0;
};

} // namespace karst
