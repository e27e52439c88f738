/*
 * Draws a model in perspective into an 8-bit surface with a depth buffer. A Camera made from the
 * options turns points into pixel offsets from the view's centre and a depth; DrawModel uses these
 * to light, fill or outline the faces and then to mark normals and vertices. RenderCameraView sets
 * the order: clear, reference model, grid, axes, edited model, interaction marks, frame. These
 * steps share the surface's pixels, depths and texture row table, and the interaction marks read
 * the projected vertices that DrawModel has just stored in the state.
 */
#include "render/CameraView.h"

#include "render/FlatView.h"
#include "render/PixelTrunc.h"
#include "render/Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace karst {

// Splits a mode into the two codes DrawModel tests: fill 0 is shaded faces, 1 outlines and 2
// texture; shading 0 is none, 1 one light level per face and 2 light blended between vertices. A
// value outside the listed modes leaves both as they were.
void SetDisplayMode(CameraOptions& o, Rendering3D mode) {
    switch (mode) {
    case Rendering3D::Wireframe:
        o.shading = 0, o.fill = 1;
        break;
    case Rendering3D::FlatShaded:
        o.shading = 1, o.fill = 0;
        break;
    case Rendering3D::GouraudShaded:
        o.shading = 2, o.fill = 0;
        break;
    case Rendering3D::TextureMapped:
        o.shading = 0, o.fill = 2;
        break;
    case Rendering3D::TextureGouraud:
        o.shading = 2, o.fill = 2;
        break;
    }
}

// Copies only the viewpoint, projection and grid values; display mode, skin, lights and selection
// mode keep their settings. Yaw and pitch are in radians, as they go straight to cos and sin.
void SetCameraView(CameraOptions& o, const ViewParams& p) {
    o.panX = p.PanX;
    o.panY = p.PanY;
    o.panZ = p.PanZ;
    o.yaw = p.CameraYaw;
    o.pitch = p.CameraPitch;
    o.scale = p.CameraScale;
    o.distance = p.CameraDistance;
    o.groundHeight = p.GroundHeight;
    o.gridSize = p.GridSize;
}

namespace {

// The single-precision camera of one render.
struct Camera {
    // Cosines and sines of yaw (cy, sy) and pitch (cp, sp), worked out once so that each vertex
    // costs only multiplications and additions. The object is a snapshot and does not follow later
    // changes to the options.
    float cy, sy, cp, sp, panX, panY, panZ, distance, scale;

    explicit Camera(const CameraOptions& o)
        : cy(static_cast<float>(std::cos(o.yaw))), sy(static_cast<float>(std::sin(o.yaw))),
          cp(static_cast<float>(std::cos(o.pitch))), sp(static_cast<float>(std::sin(o.pitch))),
          panX(static_cast<float>(o.panX)), panY(static_cast<float>(o.panY)),
          panZ(static_cast<float>(o.panZ)), distance(static_cast<float>(o.distance)),
          scale(static_cast<float>(o.scale)) {}

    // Camera-space (u, v, depth) of a direction already in camera orientation (steps 2 and 3).
    void Turn(float X, float Y, float Z, float& u, float& v, float& depth) const {
        // Yaw turns X and Y into u and l, then pitch turns l and Z into depth and v. At yaw 0 and
        // a pitch of 90 degrees this gives u = X, depth = Y and v = -Z, so a larger Z appears
        // higher in the picture.
        u = X * cy + Y * sy;
        const float l = Y * cy - X * sy;
        depth = Z * cp + l * sp;
        v = l * cp - Z * sp;
    }
    void Transform(const Vec3& p, float& u, float& v, float& depth) const {
        // X and Y are taken as pan minus point but Z as point plus pan, so a direction given to
        // Turn needs its X and Y negated as well, as Facing does.
        Turn(panX - p.x, panY - p.y, p.z + panZ, u, v, depth);
        // The distance is added after turning, so the camera orbits the pan point: (panX, panY,
        // -panZ) always lands at u = 0, v = 0 and depth = distance.
        depth = depth + distance;
    }
    CameraPoint Project(const Vec3& p) const {
        CameraPoint r;
        float u, v;
        Transform(p, u, v, r.depth);
        // Points at depth 1 or nearer, including those behind the camera, are not projected, which
        // keeps the divisions below away from zero and negative depths.
        r.visible = r.depth > 1.0f;
        if (r.visible) {
            // With scale 500, u = 10 and depth 100 the offset is 50 pixels. It is relative to the
            // centre of the view; callers add half the width and height.
            r.u = TruncToPixel(scale * u / r.depth);
            r.v = TruncToPixel(scale * v / r.depth);
        }
        return r;
    }
    // The dot product of the face's normal with the line from the camera to its centre, both in
    // camera space, where the camera is the origin. A positive value means that the normal points
    // away from the camera; such faces count as front faces here, since the model's normals point
    // inwards. Only the sign is used for culling.
    float Facing(const TModelTriangle& f) const {
        float nu, nv, nd, cu, cv, cd;
        Turn(-f.Normal.x, -f.Normal.y, f.Normal.z, nu, nv, nd);
        Transform(f.Centre, cu, cv, cd);
        return nu * cu + nv * cv + nd * cd;
    }
};

// A light count of 0 or less still gives one light, and the upper bound limits how far
// kCameraLights is indexed.
int Lights(const CameraOptions& o) {
    return std::clamp(o.lightCount, 1, 3);
}

// The skin texture of number `skin`, or (fallback) the first; null texels when there is none.
RasterTexture SkinTexture(const TCompleteModel& m, int skin, bool fallbackToFirst) {
    RasterTexture t;
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
    if (m.Skins.empty() || w <= 0 || h <= 0) return t;
    // A negative skin number counts as 0.
    std::size_t i = static_cast<std::size_t>(std::max(skin, 0));
    if (i >= m.Skins.size()) {
        if (!fallbackToFirst) return t;
        i = 0;
    }
    // A skin shorter than width times height is refused, so the texture never claims more texels
    // than the skin holds. Widening before multiplying avoids integer overflow.
    if (m.Skins[i].size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return t;
    // Points into the model's own skin data, so the texture is usable only while that skin is
    // neither resized nor removed.
    t.texels = m.Skins[i].data();
    t.width = w;
    t.height = h;
    return t;
}

// A textured mode without a skin to show shades the faces instead: textured as flat,
// textured-Gouraud as Gouraud.
CameraOptions ShadedWhenNoSkin(const CameraOptions& o, const RasterTexture& t) {
    // Works on a copy, so the caller's options keep the textured mode for a later render that does
    // have a skin.
    CameraOptions shaded = o;
    if (o.fill == 2 && !t.texels) {
        shaded.fill = 0;
        shaded.shading = o.shading == 2 ? 2 : 1;
    }
    return shaded;
}

// The row table belongs to the surface and outlasts a render, so it is rebuilt only when the
// texture's size differs or the table does not have one entry per row.
void EnsureTextureRows(TDIBitmap8& s, const RasterTexture& t) {
    if (!t.texels) return;
    if (s.textureWidth != t.width || s.textureHeight != t.height ||
        s.rowTable.size() != static_cast<std::size_t>(t.height))
        s.SetTextureRows(t.width, t.height);
}

// Both passes over the triangles in DrawModel call this before using the corners as indices into
// the per-vertex arrays.
bool ValidTriangle(const TModelTriangle& t, std::size_t nv) {
    for (auto v : t.Verts)
        if (v < 0 || static_cast<std::size_t>(v) >= nv) return false;
    return true;
}

// Faces, normals and ticks of one model (the edited one or the reference).
void DrawModel(TDIBitmap8& s, const TCompleteModel& m, const CameraOptions& o, const Camera& cam,
               const ColourScheme& colours, const RasterTexture& texture,
               std::vector<ProjectedVertex>* keep) {
    const auto& verts = m.WorkVerts;
    const std::size_t nv = verts.size();
    const int hw = s.width >> 1, hh = s.height >> 1;
    // Vertices are projected once up front, because neighbouring triangles share them.
    std::vector<CameraPoint> pts(nv);
    for (std::size_t i = 0; i < nv; ++i)
        pts[i] = cam.Project(verts[i].Pos());
    if (keep) {
        // One entry per vertex in WorkVerts order, so a vertex number indexes it directly.
        // Vertices not in front of the camera keep their entry, with inFront false and no pixel
        // position.
        keep->assign(nv, ProjectedVertex{});
        for (std::size_t i = 0; i < nv; ++i) {
            ProjectedVertex& p = (*keep)[i];
            p.depth = pts[i].depth;
            p.inFront = pts[i].visible;
            if (p.inFront) {
                p.u = pts[i].u;
                p.v = pts[i].v;
            }
        }
    }

    const int lights = Lights(o);
    const bool needLight = o.shading == 2;
    std::vector<RasterVertex> rv(nv);
    // A vertex's light comes from the average normal of the triangles that use it. Hidden
    // triangles count too, so hiding a face does not change the shading of its neighbours.
    if (needLight) {
        std::vector<Vec3> sum(nv);
        std::vector<int> uses(nv, 0);
        for (const auto& t : m.Tris) {
            if (!ValidTriangle(t, nv)) continue;
            for (auto v : t.Verts) {
                sum[static_cast<std::size_t>(v)].Add(t.Normal);
                ++uses[static_cast<std::size_t>(v)];
            }
        }
        for (std::size_t i = 0; i < nv; ++i) {
            // A vertex in no triangle has no normal to average, and skipping it avoids dividing by
            // zero.
            if (uses[i] == 0) continue;
            const float n = static_cast<float>(uses[i]);
            // The average is not brought back to unit length: normals (1, 0, 0) and (0, 1, 0) give
            // (0.5, 0.5, 0), about 0.71 long, so sharp edges come out darker than flat areas.
            const double nx = sum[i].x / n, ny = sum[i].y / n, nz = sum[i].z / n;
            double intensity = 0.0;
            for (int l = 0; l < lights; ++l)
                intensity += std::max(0.0, kCameraLights[l][0] * nx + kCameraLights[l][1] * ny +
                                               kCameraLights[l][2] * nz);
            intensity = std::min(intensity, 1.0);
            // Full intensity becomes 32768 * 32768 = 1073741824, which fits a signed 32-bit
            // integer; this depends on the cap at 1 just above.
            rv[i].light = TruncToInt32(intensity * 32768.0 * 32768.0);
        }
    }
    for (std::size_t i = 0; i < nv; ++i) {
        if (!pts[i].visible) continue;
        rv[i].x = static_cast<float>(pts[i].u + hw + 1);
        rv[i].y = static_cast<float>(pts[i].v + hh);
        // The reciprocal depth is larger for nearer points and changes linearly across the
        // picture, unlike depth itself, which is what makes it suitable for interpolation.
        rv[i].invDepth = 1.0f / pts[i].depth;
    }

    const bool faceMode = o.selectionMode == 1;
    const bool wire = o.fill == 1;
    const bool textured = o.fill == 2 && texture.texels != nullptr;
    const std::size_t nsv = m.SkinVerts.size();
    auto pixel = [&](std::size_t i, std::int32_t* xy) {
        xy[0] = pts[i].u + hw;
        xy[1] = pts[i].v + hh;
    };
    for (const auto& t : m.Tris) {
        if (!t.Visible || !ValidTriangle(t, nv)) continue;
        const std::size_t a = static_cast<std::size_t>(t.Verts[0]), b = static_cast<std::size_t>(t.Verts[1]),
                          c = static_cast<std::size_t>(t.Verts[2]);
        // Triangles are not clipped: one corner too near or behind the camera drops the whole
        // face.
        if (!pts[a].visible || !pts[b].visible || !pts[c].visible) continue;
        // Written as a negated comparison so that a face whose value is not a number is culled as
        // well.
        if (o.cullBackFaces && !(cam.Facing(t) > 0.0f)) continue;

        // Copied per triangle because skin coordinates belong to the triangle's corner, while
        // position and light belong to the vertex: two faces can share a vertex and map it to
        // different places on the skin.
        RasterVertex corner[3] = {rv[a], rv[b], rv[c]};
        for (int k = 0; k < 3; ++k) {
            const int sv = t.SkinVerts[k];
            // A corner with an invalid skin vertex keeps its default coordinates; the face is
            // still drawn.
            if (sv >= 0 && static_cast<std::size_t>(sv) < nsv) {
                corner[k].s = m.SkinVerts[static_cast<std::size_t>(sv)].S;
                corner[k].t = m.SkinVerts[static_cast<std::size_t>(sv)].T;
            }
        }
        const bool selected = faceMode && t.Selected;
        auto flatColour = [&](std::uint8_t base) {
            float intensity = 0.0f;
            for (int l = 0; l < lights; ++l)
                intensity +=
                    std::max(0.0f, kCameraLights[l][0] * t.Normal.x + kCameraLights[l][1] * t.Normal.y +
                                       kCameraLights[l][2] * t.Normal.z);
            intensity = std::min(intensity, 1.0f);
            const int level = std::clamp(TruncToInt32(intensity * 128.0f), 0, 255);
            // The table holds 256 levels for each base colour. Base 10 at intensity 0.5 gives
            // level 64 and entry 10 * 256 + 64 = 2624; full intensity reaches level 128.
            return s.lightTable[static_cast<std::size_t>(base) * 256 + static_cast<std::size_t>(level)];
        };
        auto outline = [&](std::uint8_t colour) {
            std::int32_t xy[6];
            pixel(a, xy);
            pixel(b, xy + 2);
            pixel(c, xy + 4);
            s.PolygonOutline(xy, 3, colour);
        };
        if (selected) {
            if (wire) {
                outline(colours[SchemeColour::FaceSelectionEdge]);
            } else {
                // A selected face in the textured-Gouraud mode is drawn twice, first as a Gouraud
                // fill in the selection colour and then with the selection texture over it. Plain
                // textured mode has shading 0 and gets only the second.
                if (o.shading == 2)
                    FillGouraud(s, corner[0], corner[1], corner[2], colours[SchemeColour::FaceSelection]);
                else if (o.shading == 1)
                    FillFlat(s, corner[0], corner[1], corner[2],
                             flatColour(colours[SchemeColour::FaceSelection]));
                if (textured)
                    FillSelectedTexture(s, corner[0], corner[1], corner[2], texture,
                                        colours[SchemeColour::TexturedSelection]);
            }
        } else if (wire) {
            outline(colours[SchemeColour::Wireframe3D]);
        } else if (o.fill == 0) {
            if (o.shading == 2)
                FillGouraud(s, corner[0], corner[1], corner[2], colours[SchemeColour::Face3D]);
            else if (o.shading == 1)
                FillFlat(s, corner[0], corner[1], corner[2], flatColour(colours[SchemeColour::Face3D]));
        } else if (textured) {
            // Shading 1 never comes with a texture from SetDisplayMode, so anything but Gouraud is
            // drawn unlit.
            if (o.shading == 2)
                FillTexturedGouraud(s, corner[0], corner[1], corner[2], texture);
            else
                FillTextured(s, corner[0], corner[1], corner[2], texture);
        }

        // Mode 2 marks the normals of all faces that got this far, mode 1 those of selected faces,
        // even outside face selection mode. Hidden and culled faces have already been skipped.
        if (o.normals == 2 || (o.normals == 1 && t.Selected)) {
            // The tip is three normal lengths against the normal, which brings the line out of the
            // model, as the normals point inwards.
            const Vec3 tip(t.Centre.x - 3.0f * t.Normal.x, t.Centre.y - 3.0f * t.Normal.y,
                           t.Centre.z - 3.0f * t.Normal.z);
            const CameraPoint p = cam.Project(t.Centre), q = cam.Project(tip);
            if (p.visible && q.visible) {
                const int px = p.u + hw, py = p.v + hh;
                const int dx = q.u - p.u, dy = q.v - p.v;
                // Both halves use the same shifted midpoint, so they meet whatever the sign: dx =
                // 7 splits at 3 and dx = -7 at -4.
                s.Line(px, py, px + (dx >> 1), py + (dy >> 1), colours[SchemeColour::NormalHilight]);
                s.Line(px + (dx >> 1), py + (dy >> 1), px + dx, py + dy,
                       colours[SchemeColour::NormalLolight]);
            }
        }
    }

    // Vertices are marked after all faces, so no face of this model paints over them.
    const bool vertexMode = o.selectionMode == 0;
    for (std::size_t i = 0; i < nv; ++i) {
        const auto& v = verts[i];
        if (!v.Visible || !pts[i].visible) continue;
        const int x = pts[i].u + hw, y = pts[i].v + hh;
        // With ticks on, each visible vertex gets one and selection only changes its colour; with
        // ticks off, only selected vertices are marked, by a dot. Outside vertex mode selection
        // does not show.
        if (o.ticks)
            s.Tick(x, y, vertexMode && v.Selected ? kSelectedTickColour : colours[SchemeColour::Tick]);
        else if (vertexMode && v.Selected)
            DrawVertexDot(s, x, y, o.vertexSize, colours[SchemeColour::VertexSelection]);
    }
}

// Row by row: one large fill may be done with stores that bypass the cache, and the render that
// follows would then miss on every depth read. (Filling with ordinary vector stores instead keeps
// more lines cached but is slower than the C library's fill; on balance the render was faster
// with the library fill.)
void ResetDepth(TDIBitmap8& s) {
    // Depths are kept as 1 / depth, so 0 lies farther away than anything that can be drawn. The
    // minimum of 1 keeps the loop advancing when the stride is 0.
    const std::size_t row = static_cast<std::size_t>(std::max(s.stride, 1));
    for (std::size_t at = 0; at < s.depthBuffer.size(); at += row)
        std::fill_n(s.depthBuffer.data() + at, std::min(row, s.depthBuffer.size() - at), 0.0f);
}

void Frame(TDIBitmap8& s) {
    s.Rectangle(0, 0, s.width - 1, s.height - 1, kFrameColour);
}

// A model-space segment with both ends in front, depth-tested.
void DepthSegment(TDIBitmap8& s, const Camera& cam, const Vec3& a, const Vec3& b, std::uint8_t colour) {
    const CameraPoint p = cam.Project(a), q = cam.Project(b);
    // The segment is dropped whole when either end is too near or behind, so long lines should be
    // passed in short pieces.
    if (!p.visible || !q.visible) return;
    const int hw = s.width >> 1, hh = s.height >> 1;
    DepthLine(s, p.u + hw, p.v + hh, 1.0f / p.depth, q.u + hw, q.v + hh, 1.0f / q.depth, colour);
}

} // namespace

void ClearCameraSurface(TDIBitmap8& surface, std::uint8_t background) {
    // Depths and pixels are cleared together; old depths left behind would hide new geometry on a
    // fresh background.
    ResetDepth(surface);
    surface.Clear(background);
}

// Makes a Camera for each call, sines and cosines included; DrawModel projects its vertices
// through one shared Camera instead. The result is an offset from the view's centre.
CameraPoint ProjectCameraPoint(const Vec3& point, const CameraOptions& options) {
    return Camera(options).Project(point);
}

float FaceFacesCamera(const TModelTriangle& face, const CameraOptions& options) {
    return Camera(options).Facing(face);
}

void RenderReferenceModel(TDIBitmap8& surface, const TCompleteModel& reference, const CameraOptions& options,
                          const ColourScheme& colours) {
    if (!surface.HasPixels()) return;
    // Only the depths are reset, so the reference is drawn over whatever pixels the caller has put
    // there. Its own depths stay behind for what is drawn next.
    ResetDepth(surface);
    const Camera cam(options);
    RasterTexture texture;
    if (options.fill == 2) texture = SkinTexture(reference, options.skin, true);
    EnsureTextureRows(surface, texture);
    if (!reference.WorkVerts.empty())
        DrawModel(surface, reference, ShadedWhenNoSkin(options, texture), cam, colours, texture, nullptr);
    Frame(surface);
}

void RenderCameraView(TDIBitmap8& surface, const TCompleteModel& model, const CameraOptions& options,
                      const CameraScene& scene, CameraViewState& state) {
    // Emptied before the early return, so a surface without pixels does not leave positions from
    // an earlier render.
    state.projected.clear();
    if (!surface.HasPixels()) return;
    state.busy = true;
    const ColourScheme& colours = scene.colours;
    ClearCameraSurface(surface, colours[SchemeColour::Background3D]);
    const Camera cam(options);

    // A reference that is the edited model itself is not drawn a second time.
    if (scene.reference && scene.reference != &model) {
        const int tw = surface.textureWidth, th = surface.textureHeight;
        RenderReferenceModel(surface, *scene.reference, options, colours);
        // A textured reference may have resized the row table for its own skin; the previous size
        // is put back so that the surface does not keep the reference's.
        if (surface.textureWidth != tw || surface.textureHeight != th) surface.SetTextureRows(tw, th);
    }

    const float g = options.gridSize;
    // A step of at least 1 guarantees that the loops below end; zero, negative, infinite and
    // not-a-number sizes draw no grid.
    if (options.grid && g >= 1.0f && std::isfinite(g)) {
        const float gz = options.groundHeight;
        for (float y = -128.0f; y < 128.0f;) {
            y += g;
            // Lines are drawn one cell at a time, since DepthSegment drops a piece with an end
            // behind the camera: only the cells near the viewer vanish, not whole lines. A size of
            // 64 gives four pieces per line.
            for (float x = -128.0f; x < 128.0f; x += g)
                DepthSegment(surface, cam, {x, y, gz}, {x + g, y, gz}, colours[SchemeColour::Grid3D]);
        }
        for (float x = -128.0f; x < 128.0f;) {
            x += g;
            for (float y = -128.0f; y < 128.0f; y += g)
                DepthSegment(surface, cam, {x, y, gz}, {x, y + g, gz}, colours[SchemeColour::Grid3D]);
        }
    }

    if (options.origin) {
        // Each axis runs 5 units to both sides of the model's origin and is depth-tested against
        // the reference and the grid.
        DepthSegment(surface, cam, {5, 0, 0}, {-5, 0, 0}, colours[SchemeColour::Origin]);
        DepthSegment(surface, cam, {0, 5, 0}, {0, -5, 0}, colours[SchemeColour::Origin]);
        DepthSegment(surface, cam, {0, 0, 5}, {0, 0, -5}, colours[SchemeColour::Origin]);
    }

    if (!model.WorkVerts.empty()) {
        RasterTexture texture;
        if (options.fill == 2) texture = SkinTexture(model, options.skin, true);
        EnsureTextureRows(surface, texture);
        DrawModel(surface, model, ShadedWhenNoSkin(options, texture), cam, colours, texture,
                  &state.projected);

        const InteractionFeedback& f = scene.feedback;
        const int hw = surface.width >> 1, hh = surface.height >> 1;
        // Feedback positions are offsets from the view's centre, like projected vertices, so the
        // same half sizes are added.
        const int ax = hw + TruncToPixel(f.A.x), ay = hh + TruncToPixel(f.A.y);
        if (f.cornerPane == kPaneCamera &&
            (f.state == kFeedbackFaceCorner2 || f.state == kFeedbackFaceCorner3)) {
            // Gives a vertex's pixel position, or false for an invalid number or a vertex not in
            // front of the camera; then the lines that would start there are left out.
            auto pixelOf = [&](int v, int& x, int& y) {
                if (v < 0 || static_cast<std::size_t>(v) >= state.projected.size()) return false;
                const ProjectedVertex& p = state.projected[static_cast<std::size_t>(v)];
                if (!p.inFront) return false;
                x = p.u + hw;
                y = p.v + hh;
                return true;
            };
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            const bool has1 = pixelOf(f.V1, x1, y1);
            // The second corner exists only in the third-corner state. With one corner a single
            // line runs to the pointer position A; with two, the three lines form the triangle
            // about to be made.
            const bool has2 = f.state == kFeedbackFaceCorner3 && pixelOf(f.V2, x2, y2);
            if (has1 && has2) surface.Line(x1, y1, x2, y2, colours[SchemeColour::SelectBox]);
            if (has1) surface.Line(x1, y1, ax, ay, colours[SchemeColour::SelectBox]);
            if (has2) surface.Line(x2, y2, ax, ay, colours[SchemeColour::SelectBox]);
        }
        if (f.BoxDrag() && f.dragPane == kPaneCamera)
            surface.Rectangle(TruncToPixel(hw + f.A.x), TruncToPixel(hh + f.A.y), TruncToPixel(hw + f.B.x),
                              TruncToPixel(hh + f.B.y), colours[SchemeColour::SelectBox]);
    }

    // Drawn last, so that the border covers faces, lines and ticks that reach the edge.
    Frame(surface);
    state.busy = false;
}

} // namespace karst
