/*
 * Checks the vector and 3x3 matrix arithmetic behind rotations and view axes. Transform takes the
 * dot product of each row with the vector, so the signs expected of FromAngles and ViewAxes depend
 * on that layout. Quarter turns are compared with a tolerance because pi / 2 is not exact as a
 * float.
 */
#include "model/Matrix3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace karst;

TEST(Vec3Test, NormalizeLeavesZeroAndScalesByReciprocal) {
    Vec3 z;
    z.Normalize();
    EXPECT_EQ(z, Vec3(0, 0, 0));
    Vec3 v(3, 0, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(Vec3Test, CrossDotLength) {
    EXPECT_EQ(Cross({1, 0, 0}, {0, 1, 0}), Vec3(0, 0, 1));
    EXPECT_EQ(Cross({0, 1, 0}, {1, 0, 0}), Vec3(0, 0, -1));
    EXPECT_FLOAT_EQ(Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    EXPECT_FLOAT_EQ(Length({2, 3, 6}), 7.0f);
}

TEST(Matrix3Test, FromAngles) {
    const Matrix3 id = Matrix3::FromAngles(0, 0, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(id.m[r][c], r == c ? 1.0f : 0.0f);
    // The first angle turns about Z. With the sine at [0][1] and its negative at [1][0], Transform
    // takes (1, 0, 0) to (0, -1, 0).
    const Matrix3 z = Matrix3::FromAngles(std::numbers::pi_v<float> / 2, 0, 0);
    EXPECT_NEAR(z.m[0][0], 0, 1e-6);
    EXPECT_NEAR(z.m[0][1], 1, 1e-6);
    EXPECT_NEAR(z.m[1][0], -1, 1e-6);
    EXPECT_NEAR(z.m[1][1], 0, 1e-6);
    // The order is Z * (X * Y): with beta and gamma both set, the product differs from Z * Y * X.
    const float b = 0.3f, g = 0.7f;
    // With the first angle at 0 the Z matrix is the identity, which leaves X * Y alone to compare.
    const Matrix3 m = Matrix3::FromAngles(0, b, g);
    Matrix3 x(1, 0, 0, 0, std::cos(g), std::sin(g), 0, -std::sin(g), std::cos(g));
    x.Multiply(Matrix3(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b)));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.m[r][c], x.m[r][c], 1e-6);
}

TEST(Matrix3Test, MultiplyWithItselfSquares) {
    Matrix3 a(1, 2, 0, 0, 1, 0, 3, 0, 1);
    // The argument is the object being written. Storing results too early would make [2][1] 6 * 4
    // = 24 instead of 3 * 2 = 6.
    a.Multiply(a);
    const Matrix3 expect(1, 4, 0, 0, 1, 0, 6, 6, 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(a.m[r][c], expect.m[r][c]) << r << "," << c;
}

TEST(Matrix3Test, TransformUsesRowsAsOutputs) {
    // The first row gives x = -2 and the second y = 1; a transposed matrix would give (2, -1, 3).
    const Matrix3 m(0, -1, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(m.Transform({1, 2, 3}), Vec3(-2, 1, 3));
}

TEST(Matrix3Test, ViewAxes) {
    // For views 0 to 2, World differs from View only in the sign of the last row.
    struct Case {
        int view;
        AxisMode mode;
        Matrix3 expect;
    } cases[] = {
        {0, AxisMode::View, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
        {0, AxisMode::World, {0, -1, 0, 1, 0, 0, 0, 0, -1}},
        {1, AxisMode::View, {-1, 0, 0, 0, 0, 1, 0, 1, 0}},
        {1, AxisMode::World, {-1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {2, AxisMode::View, {0, 0, -1, 1, 0, 0, 0, 1, 0}},
        {2, AxisMode::World, {0, 0, -1, 1, 0, 0, 0, -1, 0}},
        {3, AxisMode::View, Matrix3::Identity()},
        {1, AxisMode::Local, Matrix3::Identity()},
    };
    for (const auto& c : cases) {
        const Matrix3 m = Matrix3::ViewAxes(c.view, c.mode);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(m.m[r][k], c.expect.m[r][k]) << "view " << c.view << " mode " << int(c.mode);
    }
}
