/*
 * Produces the text lines that report the extents of the working vertices and of the frames in the
 * play range. BoundingBoxLines collects each set of vertices in a Box, and TupleLine prints its
 * two corners. Numbers are rounded to 4 significant digits by RoundDecimal, shared with the ASC
 * writer.
 */
#include "formats/BoundingBox.h"

#include "formats/Asc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace karst {

namespace {

struct Box {
    Vec3 lo, hi;
    // Makes the first vertex set both corners; otherwise the initial corner values would count as
    // a point.
    bool any = false;
    void Add(const TModelVertex& v) {
        if (!any) {
            lo = hi = v.Pos();
            any = true;
            return;
        }
        lo = {std::min(lo.x, v.X), std::min(lo.y, v.Y), std::min(lo.z, v.Z)};
        hi = {std::max(hi.x, v.X), std::max(hi.y, v.Y), std::max(hi.z, v.Z)};
    }
};

std::string TupleLine(const Box& b) {
    return "\t(" + FormatBoxCoordinate(b.lo.x) + ", " + FormatBoxCoordinate(b.lo.y) + ", " +
           FormatBoxCoordinate(b.lo.z) + "), (" + FormatBoxCoordinate(b.hi.x) + ", " +
           FormatBoxCoordinate(b.hi.y) + ", " + FormatBoxCoordinate(b.hi.z) + ")";
}

void StripZeros(std::string& mantissa) {
    // Without a point the zeros are significant, so "1200" stays whole.
    if (mantissa.find('.') == std::string::npos) return;
    while (mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
}

} // namespace

std::string FormatBoxCoordinate(float value) {
    const double v = value;
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    if (v == 0.0) return "0";
    const RoundedDecimal d = RoundDecimal(v, 4);
    // 12345 has exponent 4 and becomes "1.235E+04".
    if (d.exponent >= 4 || std::fabs(v) < 0.00001) {
        std::string mantissa = d.digits.substr(0, 1) + "." + d.digits.substr(1);
        StripZeros(mantissa);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
        return (d.negative ? "-" : "") + mantissa + e;
    }
    // Leaves 4 significant digits: 12.5 has exponent 1, gets 2 decimals as "12.50", and is
    // stripped to "12.5".
    std::string s = FixedFromDecimal(d, std::max(0, 3 - d.exponent));
    StripZeros(s);
    return s;
}

std::vector<std::string> BoundingBoxLines(const TCompleteModel& m, int playMin, int playMax) {
    if (m.WorkVerts.empty()) return {};
    Box current;
    for (const auto& v : m.WorkVerts)
        current.Add(v);
    Box range;
    if (!m.Frames.empty()) {
        const int last = static_cast<int>(m.Frames.size()) - 1;
        // Accepts the ends in either order and limits them to existing frames; the heading still
        // shows them as passed.
        const int lo = std::clamp(std::min(playMin, playMax), 0, last);
        const int hi = std::clamp(std::max(playMin, playMax), 0, last);
        for (int f = lo; f <= hi; ++f)
            for (const auto& v : m.Frames[static_cast<std::size_t>(f)])
                range.Add(v);
    }
    return {"",
            "BBox for Current Frame (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ):",
            TupleLine(current),
            "",
            "BBox for Current Play Range " + std::to_string(playMin) + " - " + std::to_string(playMax) +
                " (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ:",
            TupleLine(range)};
}

} // namespace karst
