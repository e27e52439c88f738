#include "render/FlatView.h"

#include "render/PixelTrunc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace karst {

namespace {

// Below this magnitude a single-precision term is exact to an eighth of a pixel or better, so the
// specified arithmetic and the exact projection agree to the pixel.
constexpr float kExactTerm = 1 << 20;

// Coordinates within this distance of the surface go to the surface's own clipped primitives as
// they are; a segment reaching further is clipped here first.
constexpr double kNear = 1 << 16;

} // namespace

int SelectedVertexSize(double devicePixelRatio) {
    const double side = std::round(kSelectedVertexSize * devicePixelRatio);
    if (!(side > kSelectedVertexSize)) return kSelectedVertexSize; // also a ratio that is not a number
    return side < kMaxSelectedVertexSize ? static_cast<int>(side) : kMaxSelectedVertexSize;
}

void DrawVertexDot(TDIBitmap8& surface, int x, int y, int size, std::uint8_t colour) {
    const std::int64_t side = std::clamp(size, 1, kMaxSelectedVertexSize);
    const std::int64_t left = std::int64_t{x} - side / 2, top = std::int64_t{y} - side / 2;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(left + side, surface.width);
    const std::int64_t y1 = std::min<std::int64_t>(top + side, surface.height);
    for (std::int64_t py = y0; py < y1; ++py)
        for (std::int64_t px = x0; px < x1; ++px)
            surface.PutPixel(static_cast<int>(px), static_cast<int>(py), colour);
}

FlatPixel FlatViewTransform::Project(const Vec3& p) const {
    const float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + ox;
    const float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + oy;
    return {TruncToPixel(x), TruncToPixel(y)};
}

WidePixel FlatViewTransform::ProjectWide(const Vec3& p) const {
    const float tx = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z;
    const float ty = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z;
    if (std::fabs(tx) < kExactTerm && std::fabs(ty) < kExactTerm && std::fabs(ox) < kExactTerm &&
        std::fabs(oy) < kExactTerm)
        return {static_cast<double>(TruncToPixel(tx + ox)), static_cast<double>(TruncToPixel(ty + oy))};
    const float c[3] = {p.x, p.y, p.z};
    return {std::trunc(half[0] + sign[0] * zoom * (static_cast<double>(c[axis[0]]) - centre[0])),
            std::trunc(half[1] + sign[1] * zoom * (static_cast<double>(c[axis[1]]) - centre[1]))};
}

float FlatViewTransform::Facing(const Vec3& n) const {
    return m[2][0] * n.x + m[2][1] * n.y + m[2][2] * n.z;
}

FlatViewTransform MakeFlatViewTransform(int view, const ViewParams& params, int width, int height) {
    FlatViewTransform t;
    const float z = params.Zoom;
    const float hw = static_cast<float>(width >> 1), hh = static_cast<float>(height >> 1);
    t.zoom = z;
    t.half[0] = hw;
    t.half[1] = hh;
    switch (view) {
    case kPaneXZ:
        t.m[0][0] = -z;
        t.m[1][2] = -z;
        t.m[2][1] = z;
        t.ox = hw + z * params.PanX;
        t.oy = hh - z * params.PanZ;
        t.axis[0] = 0;
        t.sign[0] = -1.0;
        t.centre[0] = params.PanX;
        t.axis[1] = 2;
        t.sign[1] = -1.0;
        t.centre[1] = -static_cast<double>(params.PanZ);
        break;
    case kPaneZY:
        t.m[0][1] = z;
        t.m[1][2] = -z;
        t.m[2][0] = z;
        t.ox = hw - z * params.PanY;
        t.oy = hh - z * params.PanZ;
        t.axis[0] = 1;
        t.sign[0] = 1.0;
        t.centre[0] = params.PanY;
        t.axis[1] = 2;
        t.sign[1] = -1.0;
        t.centre[1] = -static_cast<double>(params.PanZ);
        break;
    default: // XY
        t.m[0][1] = z;
        t.m[1][0] = z;
        t.m[2][2] = z;
        t.ox = hw - z * params.PanY;
        t.oy = hh - z * params.PanX;
        t.axis[0] = 1;
        t.sign[0] = 1.0;
        t.centre[0] = params.PanY;
        t.axis[1] = 0;
        t.sign[1] = 1.0;
        t.centre[1] = params.PanX;
        break;
    }
    return t;
}

namespace {

Vec3 Along(const Vec3& c, const Vec3& n, float k) {
    return {c.x - k * n.x, c.y - k * n.y, c.z - k * n.z};
}

bool ValidTriangle(const TModelTriangle& t, std::size_t n) {
    for (auto v : t.Verts)
        if (v < 0 || static_cast<std::size_t>(v) >= n) return false;
    return true;
}

// a * d - b * c with one rounding: the rounding error of b * c is recovered by a fused multiply-add.
double DifferenceOfProducts(double a, double d, double b, double c) {
    const double bc = b * c;
    const double error = std::fma(-b, c, bc);
    return std::fma(a, d, -bc) + error;
}

// Liang-Barsky: restricts the parameter range [t0, t1] of (x, y) + t (dx, dy) to a box.
bool ClipRange(double x, double y, double dx, double dy, double xmin, double ymin, double xmax, double ymax,
               double& t0, double& t1) {
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x - xmin, xmax - x, y - ymin, ymax - y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    return t0 <= t1;
}

// Draws the view's primitives from double-precision pixels.
class WideCanvas {
  public:
    WideCanvas(TDIBitmap8& s, const FlatViewTransform& tf) : s_(s), tf_(tf) {}

    bool Near(const WidePixel& p) const {
        return p.x >= -kNear && p.x <= s_.width + kNear && p.y >= -kNear && p.y <= s_.height + kNear;
    }

    void Dot(const WidePixel& p, int size, std::uint8_t colour) {
        if (Near(p)) DrawVertexDot(s_, static_cast<int>(p.x), static_cast<int>(p.y), size, colour);
    }
    void Tick(const WidePixel& p, std::uint8_t colour) {
        if (Near(p)) s_.Tick(static_cast<int>(p.x), static_cast<int>(p.y), colour);
    }

    // A line between two pixels (the first drawn, the last not, as the surface's Line).
    void ScreenLine(const WidePixel& a, const WidePixel& b, std::uint8_t colour) {
        if (Near(a) && Near(b)) {
            s_.Line(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                    static_cast<int>(b.y), colour);
            return;
        }
        if (!Finite(a) || !Finite(b)) return;
        double t0 = 0.0, t1 = 1.0;
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (!ClipRange(a.x, a.y, dx, dy, kBoxMin, kBoxMin, s_.width - kBoxMin, s_.height - kBoxMin, t0, t1))
            return;
        DrawClipped(t0 == 0.0 ? a : WidePixel{a.x + t0 * dx, a.y + t0 * dy}, t0 == 0.0,
                    t1 == 1.0 ? b : WidePixel{a.x + t1 * dx, a.y + t1 * dy}, t1 == 1.0, colour);
    }

    // The edge between two model points, drawn from the projection of a (pa) to that of b (pb).
    // Far from the surface the end points alone lose the line's position at a high zoom; the line
    // is then taken about the view centre, where its offset is exact.
    void ModelLine(const Vec3& a, const WidePixel& pa, const Vec3& b, const WidePixel& pb,
                   std::uint8_t colour) {
        if (Near(pa) && Near(pb)) {
            s_.Line(static_cast<int>(pa.x), static_cast<int>(pa.y), static_cast<int>(pb.x),
                    static_cast<int>(pb.y), colour);
            return;
        }
        // Model offsets from the view centre along the two screen axes, and the edge's direction.
        const float ca[3] = {a.x, a.y, a.z}, cb[3] = {b.x, b.y, b.z};
        double u[2], d[2];
        for (int k = 0; k < 2; ++k) {
            const int ax = tf_.axis[k];
            u[k] = tf_.sign[k] * (static_cast<double>(ca[ax]) - tf_.centre[k]);
            d[k] = tf_.sign[k] * (static_cast<double>(cb[ax]) - static_cast<double>(ca[ax]));
        }
        const double length = std::hypot(d[0], d[1]);
        if (!(length > 0.0) || !std::isfinite(length)) return;
        const double z = tf_.zoom;
        // Pixels from the view centre: the foot of the perpendicular onto the line, the unit
        // direction, and the positions of the two end points along it.
        const double offset = z * (DifferenceOfProducts(d[0], u[1], d[1], u[0]) / length);
        const double dirX = d[0] / length, dirY = d[1] / length;
        const double footX = -dirY * offset, footY = dirX * offset;
        const double along = z * ((d[0] * u[0] + d[1] * u[1]) / length);
        const double atA = along, atB = along + z * length;
        if (!std::isfinite(offset) || !std::isfinite(atA) || !std::isfinite(atB)) return;
        // Clipped in the order along the line; a is the end at atA, b the end at atB.
        double t0 = std::min(atA, atB), t1 = std::max(atA, atB);
        const double x0 = tf_.half[0] + footX, y0 = tf_.half[1] + footY;
        if (!ClipRange(x0, y0, dirX, dirY, kBoxMin, kBoxMin, s_.width - kBoxMin, s_.height - kBoxMin, t0, t1))
            return;
        const double ta = atA <= atB ? t0 : t1, tb = atA <= atB ? t1 : t0;
        DrawClipped(ta == atA ? pa : WidePixel{x0 + ta * dirX, y0 + ta * dirY}, ta == atA,
                    tb == atB ? pb : WidePixel{x0 + tb * dirX, y0 + tb * dirY}, tb == atB, colour);
    }

  private:
    // The clipping box: a margin of two pixels on every side keeps a clipped end off the surface.
    static constexpr double kBoxMin = -2.0;

    static bool Finite(const WidePixel& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

    // Ends that are the segment's own keep their pixels; clipped ends are rounded to the nearest.
    void DrawClipped(const WidePixel& a, bool exactA, const WidePixel& b, bool exactB, std::uint8_t colour) {
        auto pixel = [](double v, bool exact) { return static_cast<int>(exact ? v : std::round(v)); };
        if (!Near(a) || !Near(b)) return;
        s_.Line(pixel(a.x, exactA), pixel(a.y, exactA), pixel(b.x, exactB), pixel(b.y, exactB), colour);
    }

    TDIBitmap8& s_;
    const FlatViewTransform& tf_;
};

void DrawBones(WideCanvas& canvas, const FlatViewTransform& tf, const TCompleteModel& model, bool boneMode,
               const ColourScheme& colours) {
    model.Bones.ForEachBone([&](TBone& bone) {
        const Vec3& at = bone.Position;
        const Vec3& from = bone.Parent ? bone.Parent->Position : bone.Position;
        const WidePixel b = tf.ProjectWide(at);
        const WidePixel q = tf.ProjectWide(from);
        auto draw = [&](std::uint8_t colour) {
            canvas.ModelLine(from, q, at, b, colour);
            canvas.ScreenLine({q.x - 5, q.y - 5}, {q.x + 5, q.y + 5}, colour);
            canvas.ScreenLine({q.x - 5, q.y + 5}, {q.x + 5, q.y - 5}, colour);
        };
        draw(colours[SchemeColour::Bone]);
        if (boneMode && bone.Selected) draw(colours[SchemeColour::BoneSelection]);
    });
}

} // namespace

void DrawFlatView(TDIBitmap8& surface, int view, const TCompleteModel& model, const ViewParams& params,
                  const FlatViewOptions& options, const InteractionFeedback& feedback,
                  const ColourScheme& colours) {
    if (!surface.HasPixels()) return;
    surface.Clear(colours[SchemeColour::Background]);
    const FlatViewTransform tf = MakeFlatViewTransform(view, params, surface.width, surface.height);
    WideCanvas canvas(surface, tf);
    const auto& verts = model.WorkVerts;
    const std::size_t nv = verts.size();
    std::vector<WidePixel> px(nv);
    for (std::size_t i = 0; i < nv; ++i)
        px[i] = tf.ProjectWide(verts[i].Pos());
    auto edge = [&](std::int16_t from, std::int16_t to, std::uint8_t colour) {
        const auto a = static_cast<std::size_t>(from), b = static_cast<std::size_t>(to);
        canvas.ModelLine(verts[a].Pos(), px[a], verts[b].Pos(), px[b], colour);
    };
    // The outline's edges in the order of the surface's PolygonOutline: corner 3 to 2, 2 to 1, 1 to 3.
    auto outline = [&](const TModelTriangle& t, std::uint8_t colour) {
        edge(t.Verts[2], t.Verts[1], colour);
        edge(t.Verts[1], t.Verts[0], colour);
        edge(t.Verts[0], t.Verts[2], colour);
    };

    const bool vertexMode = options.selectionMode == 0;
    const bool faceMode = options.selectionMode == 1;
    for (const auto& t : model.Tris) {
        if (!t.Visible || !ValidTriangle(t, nv)) continue;
        const float depth = options.backfaces ? 0.0f : tf.Facing(t.Normal);
        if (options.backfaces || depth < 0.0f) outline(t, colours[SchemeColour::Wireframe]);
    }
    if (faceMode)
        for (const auto& t : model.Tris)
            if (t.Selected && t.Visible && ValidTriangle(t, nv))
                outline(t, colours[SchemeColour::FaceSelectionEdge]);

    for (std::size_t i = 0; i < nv; ++i) {
        const auto& v = verts[i];
        if (!v.Visible) continue;
        if (options.ticks)
            canvas.Tick(px[i], vertexMode && v.Selected ? kSelectedTickColour : colours[SchemeColour::Tick]);
        else if (vertexMode && v.Selected)
            canvas.Dot(px[i], options.vertexSize, colours[SchemeColour::VertexSelection]);
    }

    auto line = [&](const Vec3& a, const Vec3& b, std::uint8_t colour) {
        canvas.ModelLine(a, tf.ProjectWide(a), b, tf.ProjectWide(b), colour);
    };
    if (options.origin) {
        line({5, 0, 0}, {-5, 0, 0}, colours[SchemeColour::Origin]);
        line({0, 5, 0}, {0, -5, 0}, colours[SchemeColour::Origin]);
        line({0, 0, 5}, {0, 0, -5}, colours[SchemeColour::Origin]);
    }

    if (options.normals == 1 || options.normals == 2)
        for (const auto& t : model.Tris) {
            if (!t.Visible || (options.normals == 1 && !t.Selected)) continue;
            const Vec3 mid = Along(t.Centre, t.Normal, 1.5f);
            line(t.Centre, mid, colours[SchemeColour::NormalHilight]);
            line(mid, Along(t.Centre, t.Normal, 3.0f), colours[SchemeColour::NormalLolight]);
        }

    const Vec3& A = feedback.A;
    if (feedback.BoxDrag() && feedback.dragPane == view) {
        // The surface's Rectangle, side by side.
        const WidePixel a = tf.ProjectWide(A), b = tf.ProjectWide(feedback.B);
        const std::uint8_t colour = colours[SchemeColour::SelectBox];
        canvas.ScreenLine(a, {b.x, a.y}, colour);
        canvas.ScreenLine(a, {a.x, b.y}, colour);
        canvas.ScreenLine({b.x, a.y}, b, colour);
        canvas.ScreenLine({a.x, b.y}, b, colour);
    }
    if (feedback.PlacingVertex()) {
        line({A.x + 100, A.y, A.z}, {A.x - 100, A.y, A.z}, colours[SchemeColour::SelectBox]);
        line({A.x, A.y, A.z + 100}, {A.x, A.y, A.z - 100}, colours[SchemeColour::SelectBox]);
        line({A.x, A.y + 100, A.z}, {A.x, A.y - 100, A.z}, colours[SchemeColour::SelectBox]);
    }
    if (feedback.cornerPane == view &&
        (feedback.state == kFeedbackFaceCorner2 || feedback.state == kFeedbackFaceCorner3)) {
        const WidePixel a = tf.ProjectWide(A);
        auto valid = [&](int v) { return v >= 0 && static_cast<std::size_t>(v) < nv; };
        if (valid(feedback.V1)) {
            const auto v1 = static_cast<std::size_t>(feedback.V1);
            const std::uint8_t colour = colours[SchemeColour::SelectBox];
            canvas.ModelLine(verts[v1].Pos(), px[v1], A, a, colour);
            if (feedback.state == kFeedbackFaceCorner3 && valid(feedback.V2)) {
                const auto v2 = static_cast<std::size_t>(feedback.V2);
                canvas.ModelLine(verts[v2].Pos(), px[v2], A, a, colour);
                canvas.ModelLine(verts[v2].Pos(), px[v2], verts[v1].Pos(), px[v1], colour);
            }
        }
    }

    if (options.bonesPage) {
        DrawBones(canvas, tf, model, options.selectionMode == 2, colours);
    }

    surface.Rectangle(0, 0, surface.width - 1, surface.height - 1, kFrameColour);
}

} // namespace karst
