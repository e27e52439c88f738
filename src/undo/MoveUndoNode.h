#pragma once
// Moves the affected vertices by (dX, dY, dZ) in the frames first ... last ("Move ").
#include "undo/VertexTransformUndoNode.h"

namespace karst {

class MoveUndoNode : public VertexTransformUndoNode {
  public:
    MoveUndoNode(std::string name, const TCompleteModel& model, int first, int last, double dX, double dY,
                 double dZ, ElementMode mode);
    MoveUndoNode(std::string name, const TCompleteModel& model, int first, int last, double dX, double dY,
                 double dZ, std::vector<std::uint8_t> affected);

    bool Apply(const UndoContext& ctx) override;
    bool StaysFinite(const TCompleteModel& model) const override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The deltas change sign.
    void Invert() override;
    // Vertex count + 60.
    std::int64_t SizeInBytes() const override;

    double DeltaX() const { return dX_; }
    double DeltaY() const { return dY_; }
    double DeltaZ() const { return dZ_; }

  private:
    void MoveVertex(TModelVertex& v) const;

    double dX_, dY_, dZ_;
};

} // namespace karst
