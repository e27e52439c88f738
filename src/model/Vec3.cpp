/*
 * Plain vector arithmetic on 32-bit floats; Normalized works on its by-value copy and shares the
 * zero-length rule of Normalize.
 */
#include "model/Vec3.h"

#include <cmath>

namespace karst {

void Vec3::Normalize() {
    const float len = Length(*this);
    if (len == 0.0f) return;
    // The division is done in double and rounded once. (3, 0, 4) has length 5, so it becomes about
    // (0.6, 0, 0.8).
    const float inv = static_cast<float>(1.0 / static_cast<double>(len));
    x *= inv;
    y *= inv;
    z *= inv;
}

Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Subtract(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vec3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
Vec3 Normalized(Vec3 a) {
    a.Normalize();
    return a;
}

} // namespace karst
