#pragma once
// A point or direction of three 32-bit floats in model units. Every stored result is a 32-bit float.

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
    void Normalize();

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

Vec3 Add(const Vec3& a, const Vec3& b);
Vec3 Subtract(const Vec3& a, const Vec3& b);
float Dot(const Vec3& a, const Vec3& b);
Vec3 Cross(const Vec3& a, const Vec3& b);
float Length(const Vec3& a);
// Returns the normalised copy (same rule as Vec3::Normalize).
Vec3 Normalized(Vec3 a);

} // namespace karst
