#pragma once
// Turns the affected skin vertices about (cS, cT) by an angle in radians ("Rotate "):
// S' = cS + (S - cS) cos a + (T - cT) sin a, T' = cT + (T - cT) cos a - (S - cS) sin a.
#include "undo/SkinTransformUndoNode.h"

namespace karst {

class SkinRotateUndoNode : public SkinTransformUndoNode {
  public:
    SkinRotateUndoNode(std::string name, const TCompleteModel& model, double centreS, double centreT,
                       double angle, SkinElementMode mode);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The angle changes sign.
    void Invert() override;
    // Skin-vertex count + 60.
    std::int64_t SizeInBytes() const override;

    double Angle() const { return angle_; }

  private:
    double angle_;
    double cS_, cT_;
};

} // namespace karst
