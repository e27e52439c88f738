#pragma once
// Moves the affected skin vertices by (dS, dT) ("Move ").
#include "undo/SkinTransformUndoNode.h"

namespace karst {

class SkinMoveUndoNode : public SkinTransformUndoNode {
  public:
    SkinMoveUndoNode(std::string name, const TCompleteModel& model, double dS, double dT,
                     SkinElementMode mode);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // Both deltas change sign.
    void Invert() override;
    // Skin-vertex count + 44.
    std::int64_t SizeInBytes() const override;

    double DeltaS() const { return dS_; }
    double DeltaT() const { return dT_; }

  private:
    double dS_, dT_;
};

} // namespace karst
