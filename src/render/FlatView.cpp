#include "render/FlatView.h"

#include "render/PixelTrunc.h"

#include <cstddef>
#include <vector>

namespace karst {

FlatPixel FlatViewTransform::Project(const Vec3& p) const {
    const float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + ox;
    const float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + oy;
    return {TruncToPixel(x), TruncToPixel(y)};
}

float FlatViewTransform::Facing(const Vec3& n) const {
    return m[2][0] * n.x + m[2][1] * n.y + m[2][2] * n.z;
}

FlatViewTransform MakeFlatViewTransform(int view, const ViewParams& params, int width, int height) {
    FlatViewTransform t;
    const float z = params.Zoom;
    const float hw = static_cast<float>(width >> 1), hh = static_cast<float>(height >> 1);
    switch (view) {
    case kPaneXZ:
        t.m[0][0] = -z;
        t.m[1][2] = -z;
        t.m[2][1] = z;
        t.ox = hw + z * params.PanX;
        t.oy = hh - z * params.PanZ;
        break;
    case kPaneZY:
        t.m[0][1] = z;
        t.m[1][2] = -z;
        t.m[2][0] = z;
        t.ox = hw - z * params.PanY;
        t.oy = hh - z * params.PanZ;
        break;
    default: // XY
        t.m[0][1] = z;
        t.m[1][0] = z;
        t.m[2][2] = z;
        t.ox = hw - z * params.PanY;
        t.oy = hh - z * params.PanX;
        break;
    }
    return t;
}

namespace {

Vec3 Along(const Vec3& c, const Vec3& n, float k) {
    return {c.x - k * n.x, c.y - k * n.y, c.z - k * n.z};
}

void Outline(TDIBitmap8& s, const FlatPixel& a, const FlatPixel& b, const FlatPixel& c, std::uint8_t colour) {
    const std::int32_t pts[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
    s.PolygonOutline(pts, 3, colour);
}

bool ValidTriangle(const TModelTriangle& t, std::size_t n) {
    for (auto v : t.Verts)
        if (v < 0 || static_cast<std::size_t>(v) >= n) return false;
    return true;
}

void DrawBones(TDIBitmap8& s, const FlatViewTransform& tf, const TCompleteModel& model, bool boneMode,
               const ColourScheme& colours) {
    model.Bones.ForEachBone([&](TBone& bone) {
        const FlatPixel b = tf.Project(bone.Position);
        const FlatPixel q = bone.Parent ? tf.Project(bone.Parent->Position) : b;
        auto draw = [&](std::uint8_t colour) {
            s.Line(q.x, q.y, b.x, b.y, colour);
            s.Line(q.x - 5, q.y - 5, q.x + 5, q.y + 5, colour);
            s.Line(q.x - 5, q.y + 5, q.x + 5, q.y - 5, colour);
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
    const auto& verts = model.WorkVerts;
    const std::size_t nv = verts.size();
    std::vector<FlatPixel> px(nv);
    for (std::size_t i = 0; i < nv; ++i)
        px[i] = tf.Project(verts[i].Pos());
    auto corner = [&](const TModelTriangle& t, int k) { return px[static_cast<std::size_t>(t.Verts[k])]; };

    const bool vertexMode = options.selectionMode == 0;
    const bool faceMode = options.selectionMode == 1;
    for (const auto& t : model.Tris) {
        if (!t.Visible || !ValidTriangle(t, nv)) continue;
        const float depth = options.backfaces ? 0.0f : tf.Facing(t.Normal);
        if (options.backfaces || depth < 0.0f)
            Outline(surface, corner(t, 0), corner(t, 1), corner(t, 2), colours[SchemeColour::Wireframe]);
    }
    if (faceMode)
        for (const auto& t : model.Tris)
            if (t.Selected && t.Visible && ValidTriangle(t, nv))
                Outline(surface, corner(t, 0), corner(t, 1), corner(t, 2),
                        colours[SchemeColour::FaceSelectionEdge]);

    for (std::size_t i = 0; i < nv; ++i) {
        const auto& v = verts[i];
        if (!v.Visible) continue;
        if (options.ticks)
            surface.Tick(px[i].x, px[i].y,
                         vertexMode && v.Selected ? kSelectedTickColour : colours[SchemeColour::Tick]);
        else if (vertexMode && v.Selected)
            surface.PutPixel(px[i].x, px[i].y, colours[SchemeColour::VertexSelection]);
    }

    auto line = [&](const Vec3& a, const Vec3& b, std::uint8_t colour) {
        const FlatPixel p = tf.Project(a), q = tf.Project(b);
        surface.Line(p.x, p.y, q.x, q.y, colour);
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
        const FlatPixel a = tf.Project(A), b = tf.Project(feedback.B);
        surface.Rectangle(a.x, a.y, b.x, b.y, colours[SchemeColour::SelectBox]);
    }
    if (feedback.PlacingVertex()) {
        line({A.x + 100, A.y, A.z}, {A.x - 100, A.y, A.z}, colours[SchemeColour::SelectBox]);
        line({A.x, A.y, A.z + 100}, {A.x, A.y, A.z - 100}, colours[SchemeColour::SelectBox]);
        line({A.x, A.y + 100, A.z}, {A.x, A.y - 100, A.z}, colours[SchemeColour::SelectBox]);
    }
    if (feedback.cornerPane == view &&
        (feedback.state == kFeedbackFaceCorner2 || feedback.state == kFeedbackFaceCorner3)) {
        const FlatPixel a = tf.Project(A);
        auto valid = [&](int v) { return v >= 0 && static_cast<std::size_t>(v) < nv; };
        if (valid(feedback.V1)) {
            const FlatPixel p1 = px[static_cast<std::size_t>(feedback.V1)];
            surface.Line(p1.x, p1.y, a.x, a.y, colours[SchemeColour::SelectBox]);
            if (feedback.state == kFeedbackFaceCorner3 && valid(feedback.V2)) {
                const FlatPixel p2 = px[static_cast<std::size_t>(feedback.V2)];
                surface.Line(p2.x, p2.y, a.x, a.y, colours[SchemeColour::SelectBox]);
                surface.Line(p2.x, p2.y, p1.x, p1.y, colours[SchemeColour::SelectBox]);
            }
        }
    }

    if (options.bonesPage) {
        DrawBones(surface, tf, model, options.selectionMode == 2, colours);
    }

    surface.Rectangle(0, 0, surface.width - 1, surface.height - 1, kFrameColour);
}

} // namespace karst
