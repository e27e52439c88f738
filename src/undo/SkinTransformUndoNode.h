#pragma once
// The common part of the skin editor's move, rotate and scale records: the skin vertices the
// transform moves. Coordinates are computed in double precision and stored back as 32-bit floats.
#include "model/Model.h"
#include "undo/AffectedSet.h"
#include "undo/BaseUndoNode.h"

#include <vector>

namespace karst {

class SkinTransformUndoNode : public BaseUndoNode {
  public:
    // Turns the record into its inverse; PrepareRedo does this.
    virtual void Invert() = 0;
    void PrepareRedo(const UndoContext&) override { Invert(); }

    const std::vector<std::uint8_t>& Affected() const { return affected_; }
    std::int32_t SkinVertexCount() const { return skinVertexCount_; }

  protected:
    SkinTransformUndoNode(std::string name, const TCompleteModel& model, SkinElementMode mode);
    SkinTransformUndoNode(const SkinTransformUndoNode&) = default;
    // Deltas and pivots are in skin pixels, so a resized skin makes them meaningless too.
    ShapePart DependsOn() const override { return ShapePart::SkinVerts | ShapePart::Skins; }

    // Calls f on every affected skin vertex; answers no (calling nothing) when the model does not fit.
    template <class F> bool ForEachAffected(TCompleteModel& model, F&& f) const {
        if (!Fits(model) || model.SkinVerts.size() != affected_.size()) return false;
        for (std::size_t i = 0; i < affected_.size(); ++i)
            if (affected_[i]) f(model.SkinVerts[i]);
        return true;
    }

  private:
    std::vector<std::uint8_t> affected_;
    std::int32_t skinVertexCount_ = 0;
};

} // namespace karst
