#pragma once
// A 3x3 matrix of 32-bit floats, row-major: row r, column c is element 3*r + c.
#include "model/Vec3.h"

namespace karst {

enum class AxisMode : int { Local = 0, View = 1, World = 2 };

struct Matrix3 {
    float m[3][3];

    Matrix3() = default; // contents unspecified until set
    Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
            float m22);

    static Matrix3 Identity();
    // Rotation built as Z(alpha) * (X(gamma) * Y(beta)): the first angle drives Z, the second Y, the third X.
    static Matrix3 FromAngles(float alpha, float beta, float gamma);
    // Maps an axis-aligned displacement in orthographic view 0..2 to model axes. Local mode (and the
    // camera view, index 3, which has no orthographic axes) gives the identity.
    static Matrix3 ViewAxes(int view, AxisMode mode);

    // this := this * b, formed in a temporary so b may be this matrix itself.
    void Multiply(const Matrix3& b);
    Vec3 Transform(const Vec3& v) const;
};

} // namespace karst
