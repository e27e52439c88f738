#pragma once
// Scales the affected skin vertices about (cS, cT) ("Scale "): S' = cS + (S - cS) fS, T' = cT + (T - cT) fT.
#include "undo/SkinTransformUndoNode.h"

namespace karst {

class SkinScaleUndoNode : public SkinTransformUndoNode {
  public:
    SkinScaleUndoNode(std::string name, const TCompleteModel& model, double centreS, double centreT,
                      double factorS, double factorT, SkinElementMode mode);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // Both factors become their reciprocals, unless one of them is exactly 0: then both stay.
    void Invert() override;
    // Skin-vertex count + 60.
    std::int64_t SizeInBytes() const override;

    double FactorS() const { return fS_; }
    double FactorT() const { return fT_; }

  private:
    double fS_, fT_;
    double cS_, cT_;
};

} // namespace karst
