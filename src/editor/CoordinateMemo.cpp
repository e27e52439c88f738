/*
 * Builds one tab-separated memo line from a name and three coordinate texts, adding each axis's
 * change since the preceding call, which previous_ remembers.
 */
#include "editor/CoordinateMemo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace karst {

namespace {

double Number(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // Text without a number, infinity and NaN all count as 0, so previous_ stays finite.
    return end == begin || !std::isfinite(v) ? 0.0 : v;
}

std::string General4(double v) {
    if (v == 0.0) v = 0.0; // no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

} // namespace

std::string CoordinateMemo::Line(const std::string& frameName, const std::string& x, const std::string& y,
                                 const std::string& z) {
    const std::array<const std::string*, 3> texts = {&x, &y, &z};
    std::string line = frameName;
    for (const std::string* t : texts)
        line += "\t" + *t;
    for (std::size_t i = 0; i < 3; ++i) {
        const double now = Number(*texts[i]);
        // Old minus new: 5 followed by 7 gives -2.
        line += "\t" + General4(previous_[i] - now);
        previous_[i] = now;
    }
    return line;
}

} // namespace karst
