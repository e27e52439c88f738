/*
 * Builds rotations and view-to-model axis maps as row-major matrices and applies them to vectors.
 * Transform treats the vector as a column on the right, so in a product the right-hand factor acts
 * first; FromAngles and Multiply rely on that order.
 */
#include "model/Matrix3.h"

#include <cmath>

namespace karst {

Matrix3::Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                 float m22)
    : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

Matrix3 Matrix3::Identity() {
    return {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

void Matrix3::Multiply(const Matrix3& b) {
    Matrix3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c];
    *this = t;
}

Vec3 Matrix3::Transform(const Vec3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix3 Matrix3::FromAngles(float alpha, float beta, float gamma) {
    const float ca = std::cos(alpha), sa = std::sin(alpha);
    const float cb = std::cos(beta), sb = std::sin(beta);
    const float cg = std::cos(gamma), sg = std::sin(gamma);
    Matrix3 z(ca, sa, 0, -sa, ca, 0, 0, 0, 1);
    Matrix3 x(1, 0, 0, 0, cg, sg, 0, -sg, cg);
    const Matrix3 y(cb, 0, sb, 0, 1, 0, -sb, 0, cb);
    // Transform on the result therefore turns by beta about Y, then gamma about X, then alpha
    // about Z.
    x.Multiply(y);
    z.Multiply(x);
    return z;
}

Matrix3 Matrix3::ViewAxes(int view, AxisMode mode) {
    if (mode == AxisMode::Local) return Identity();
    // s signs only the third row, the model z result: view 1 sends (1, 2, 3) to (-1, 3, 2) in View
    // mode and (-1, 3, -2) in World.
    const float s = mode == AxisMode::View ? 1.0f : -1.0f;
    switch (view) {
    case 0:
        return {0, -1, 0, 1, 0, 0, 0, 0, s};
    case 1:
        return {-1, 0, 0, 0, 0, 1, 0, s, 0};
    case 2:
        return {0, 0, -1, 1, 0, 0, 0, s, 0};
    default:
        return Identity();
    }
}

} // namespace karst
