#pragma once
// Float-to-integer conversion for everything the views draw: truncation toward zero, as every pixel
// coordinate, count and colour level is computed. Values beyond the pixel range saturate (and NaN
// becomes 0) so that a point projected absurdly far away stays a far-away pixel instead of an
// undefined conversion; the limit leaves headroom for the +/-2 of a tick and the halving of a normal.
#include <cstdint>

namespace karst {

constexpr std::int32_t kPixelLimit = 1 << 29;

inline std::int32_t TruncToPixel(double v) {
    if (!(v > -static_cast<double>(kPixelLimit))) return v != v ? 0 : -kPixelLimit;
    if (!(v < static_cast<double>(kPixelLimit))) return kPixelLimit;
    return static_cast<std::int32_t>(v);
}

// Full 32-bit range, for fixed-point values (16.16 texture coordinates, 2.30 light).
inline std::int32_t TruncToInt32(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

} // namespace karst
