#pragma once
// Scales the affected vertices in the frames first ... last about a centre by three factors
// ("Scale " from a drag, "Scale" from the numeric type-in): X' = cX + (X - cX) fX, and so on, in
// double precision. A factor of 0.5 or more is applied as the change added to the position,
// X' = X + (X - cX)(fX - 1), so a far centre does not cost the position its digits; smaller factors
// (and mirrors) in the form above, which a strong shrink needs. An axis whose factor is 1 stays
// exactly as it is.
#include "undo/VertexTransformUndoNode.h"

namespace karst {

class ScaleUndoNode : public VertexTransformUndoNode {
  public:
    ScaleUndoNode(std::string name, const TCompleteModel& model, int first, int last, double centreX,
                  double centreY, double centreZ, double factorX, double factorY, double factorZ,
                  ElementMode mode);
    ScaleUndoNode(std::string name, const TCompleteModel& model, int first, int last, double centreX,
                  double centreY, double centreZ, double factorX, double factorY, double factorZ,
                  std::vector<std::uint8_t> affected);

    bool Apply(const UndoContext& ctx) override;
    bool StaysFinite(const TCompleteModel& model) const override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // Each factor becomes its reciprocal, unless one of them is exactly 0 (which has none): then all
    // three stay.
    void Invert() override;
    // Vertex count + 84.
    std::int64_t SizeInBytes() const override;

    double FactorX() const { return fX_; }
    double FactorY() const { return fY_; }
    double FactorZ() const { return fZ_; }

  private:
    void ScaleVertex(TModelVertex& v) const;

    double fX_, fY_, fZ_;
    double cX_, cY_, cZ_;
};

} // namespace karst
