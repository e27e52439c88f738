#pragma once
// Turns the affected vertices in the frames first ... last by three plane rotations about a centre
// ("Rotate "): the XY plane by angle XY, then the XZ plane by angle XZ, then the ZY plane by angle ZY,
// each using the result of the one before (angles in radians). With a positive angle a, the XY step is
// X' = cX + (X - cX) cos a + (Y - cY) sin a, Y' = cY + (Y - cY) cos a - (X - cX) sin a, and likewise
// for XZ (X, Z) and ZY (Z, Y).
//
// Invert negates the angles and reverses the order of the three steps, so a record with more than one
// angle (the numeric type-in) is undone exactly; a drag fills only one angle, where order is moot.
//
// Each step is computed in double precision about the centre and applied as the change it makes to
// the position (X' = X + ((X - cX)(cos a - 1) + (Y - cY) sin a), and so on), so that the centre's own
// magnitude never enters the result: a turn about a far centre keeps what float positions can hold,
// and a plane whose angle is 0 is left exactly as it is.
#include "undo/VertexTransformUndoNode.h"

namespace karst {

class RotateUndoNode : public VertexTransformUndoNode {
  public:
    RotateUndoNode(std::string name, const TCompleteModel& model, int first, int last, double centreX,
                   double centreY, double centreZ, double angleXY, double angleXZ, double angleZY,
                   ElementMode mode);
    RotateUndoNode(std::string name, const TCompleteModel& model, int first, int last, double centreX,
                   double centreY, double centreZ, double angleXY, double angleXZ, double angleZY,
                   std::vector<std::uint8_t> affected);

    bool Apply(const UndoContext& ctx) override;
    bool StaysFinite(const TCompleteModel& model) const override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Invert() override;
    // Vertex count + 84.
    std::int64_t SizeInBytes() const override;

    double AngleXY() const { return angleXY_; }
    double AngleXZ() const { return angleXZ_; }
    double AngleZY() const { return angleZY_; }
    // False: XY, XZ, ZY. True: ZY, XZ, XY (an inverted record).
    bool ReverseOrder() const { return reverse_; }

    // All three angles are 0: Apply changes nothing.
    bool IsIdentity() const;

    // One plane rotation of a vertex: coordinates First and Second (0 X, 1 Y, 2 Z) turn about
    // (C1, C2); Cm is cos - 1 and Sn sin of the angle.
    struct Step {
        int First, Second;
        double C1, C2, Cm, Sn;
    };

  private:
    // The planes whose angle is not 0, in the order they apply; answers how many.
    int MakeSteps(Step (&steps)[3]) const;

    double angleXY_, angleXZ_, angleZY_;
    double cX_, cY_, cZ_;
    bool reverse_ = false;
};

} // namespace karst
