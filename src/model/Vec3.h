#pragma once
// A point or direction of three 32-bit floats in model units. Every stored result is a 32-bit float.
// The operations are inline: the per-triangle normals of every frame (Extrude, the face normals) call
// them in their innermost loops.
#include <cmath>

namespace karst {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    void Set(float ax, float ay, float az) {
        x = ax;
        y = ay;
        z = az;
    }
    void Add(const Vec3& b) {
        x += b.x;
        y += b.y;
        z += b.z;
    }
    void Subtract(const Vec3& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
    }
    // Leaves a zero vector untouched; otherwise multiplies by the 32-bit reciprocal of the length.
    inline void Normalize();

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Subtract(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

inline void Vec3::Normalize() {
    const float len = Length(*this);
    if (len == 0.0f) return;
    const float inv = static_cast<float>(1.0 / static_cast<double>(len));
    x *= inv;
    y *= inv;
    z *= inv;
}

// Returns the normalised copy (same rule as Vec3::Normalize).
inline Vec3 Normalized(Vec3 a) {
    a.Normalize();
    return a;
}

} // namespace karst
