/*
 * Decides whether a point falls inside a rectangle or a triangle. The rectangle test is two range
 * checks. The triangle test first rejects points outside the bounding box, then joins the point to
 * the three edge midpoints and asks the segment helper whether a join meets another edge. Nothing
 * here keeps state, so calls need no order.
 */
#include "skins/SkinPick.h"

#include <algorithm>

namespace karst {

namespace {

bool Between(float v, float a, float b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

struct Segment {
    float x1, y1, x2, y2;
    bool Vertical() const { return x1 == x2; }
    // Divides by x1 - x2, so Intersect deals with vertical segments before it asks for a slope or
    // intercept.
    float Slope() const { return (y1 - y2) / (x1 - x2); }
    float Intercept() const { return y1 - Slope() * x1; }
};

bool Intersect(const Segment& u, const Segment& v) {
    if (u.Vertical() && v.Vertical()) return false;
    if (u.Vertical()) {
        const float x = u.x1;
        const float y = v.Slope() * x + v.Intercept();
        return Between(x, v.x1, v.x2) && Between(y, v.y1, v.y2) && Between(y, u.y1, u.y2);
    }
    if (v.Vertical()) {
        const float x = v.x1;
        const float y = u.Slope() * x + u.Intercept();
        return Between(x, u.x1, u.x2) && Between(y, u.y1, u.y2) && Between(y, v.y1, v.y2);
    }
    const float uk = u.Slope(), vk = v.Slope();
    // Equal slopes include two segments on one line, which count as not meeting; the division
    // below would have a zero divisor.
    if (uk == vk) return false;
    const float uc = u.Intercept(), vc = v.Intercept();
    const float x = (vc - uc) / (uk - vk);
    const float y = uc + uk * x;
    return Between(x, u.x1, u.x2) && Between(x, v.x1, v.x2) && Between(y, u.y1, u.y2) &&
           Between(y, v.y1, v.y2);
}

} // namespace

bool PointInRect(SkinPoint corner1, SkinPoint corner2, SkinPoint p) {
    return Between(p.S, corner1.S, corner2.S) && Between(p.T, corner1.T, corner2.T);
}

bool PointInTriangle(SkinPoint p1, SkinPoint p2, SkinPoint p3, SkinPoint q) {
    const float minS = std::min({p1.S, p2.S, p3.S}), maxS = std::max({p1.S, p2.S, p3.S});
    const float minT = std::min({p1.T, p2.T, p3.T}), maxT = std::max({p1.T, p2.T, p3.T});
    if (!(q.S >= minS && q.S <= maxS && q.T >= minT && q.T <= maxT)) return false;
    const SkinPoint m12{(p1.S + p2.S) / 2.0f, (p1.T + p2.T) / 2.0f};
    const SkinPoint m23{(p2.S + p3.S) / 2.0f, (p2.T + p3.T) / 2.0f};
    const SkinPoint m13{(p1.S + p3.S) / 2.0f, (p1.T + p3.T) / 2.0f};
    const Segment e12{p1.S, p1.T, p2.S, p2.T};
    const Segment e23{p2.S, p2.T, p3.S, p3.T};
    const Segment e31{p3.S, p3.T, p1.S, p1.T};
    const Segment s1{q.S, q.T, m12.S, m12.T};
    const Segment s2{q.S, q.T, m23.S, m23.T};
    const Segment s3{q.S, q.T, m13.S, m13.T};
    // A join is not tested against the edge whose midpoint it ends on, since it touches that one
    // anyway. With corners (0,0), (4,0), (0,4), q (3,3) passes the box, but its join to m12 (2,0)
    // meets e23 at (2.5,1.5), so the result is false.
    return !(Intersect(e12, s2) || Intersect(e12, s3) || Intersect(e23, s1) || Intersect(e23, s3) ||
             Intersect(e31, s1) || Intersect(e31, s2));
}

} // namespace karst
