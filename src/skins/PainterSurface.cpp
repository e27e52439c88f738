/*
 * Renders a model into an 8-bit picture and keeps, beside the depth buffer, which skin column and
 * row each face pixel came from. Render projects the vertices once, resets the buffers over the
 * area that can have changed, fills the faces, then draws axes and frame and removes the texels
 * under them. Retexture and TexelAt work from those stored arrays alone, so painting needs no new
 * projection. Depth buffer, column array and row array share one index, so they must be sized and
 * reset together.
 */
#include "skins/PainterSurface.h"

#include "render/Rasteriser.h"

#include <algorithm>
#include <new>

namespace karst {

// The empty tests come first because an empty rectangle's corners would still pull the result:
// {0,0,0,0} joined with {10,10,20,20} would otherwise start at 0,0.
PixelRect PixelRect::Union(const PixelRect& o) const {
    if (o.Empty()) return *this;
    if (Empty()) return o;
    return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right),
            std::max(Bottom, o.Bottom)};
}

PainterSurface::PainterSurface() {
    SetSize(1, 1);
}

// Builds the new arrays as locals and moves them in only when both exist. If memory runs out, the
// bitmap may already have its new size, so the fallback shrinks it and refills both arrays to one
// row, keeping the three buffers in step.
void PainterSurface::SetSize(int w, int h) {
    w = std::clamp(w, 1, kMaxSide);
    h = std::clamp(h, 1, kMaxSide);
    try {
        bitmap_.SetSize(w, h);
        const std::size_t n =
            static_cast<std::size_t>(bitmap_.stride) * static_cast<std::size_t>(bitmap_.rows);
        std::vector<std::int16_t> columns(n, kNoTexel), rows(n, kNoTexel);
        columns_ = std::move(columns);
        rows_ = std::move(rows);
    } catch (const std::bad_alloc&) {
        bitmap_.SetSize(1, 1);
        columns_.assign(static_cast<std::size_t>(bitmap_.stride), kNoTexel);
        rows_.assign(static_cast<std::size_t>(bitmap_.stride), kNoTexel);
    }
    // With the whole view as the last extent, the next Render takes it as prior_ and so resets the
    // whole depth buffer.
    extent_ = prior_ = changed_ = Whole();
    originDrawn_ = false;
}

void PainterSurface::SetPalette(const std::uint8_t* palette768) {
    if (palette768) bitmap_.SetPalette(palette768, false);
}

// Clears depth and texels in one pass, so a pixel without depth never keeps an old texel. The
// rectangle is clipped to the view first; the empty test also keeps a negative width from turning
// into a huge count.
void PainterSurface::ResetDepth(const PixelRect& r) {
    const PixelRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, bitmap_.width),
                      std::min(r.Bottom, bitmap_.height)};
    if (c.Empty()) return;
    const std::size_t n = static_cast<std::size_t>(c.Right - c.Left);
    for (int y = c.Top; y < c.Bottom; ++y) {
        const std::size_t at = Index(c.Left, y);
        std::fill_n(bitmap_.depthBuffer.data() + at, n, 0.0f);
        std::fill_n(columns_.data() + at, n, kNoTexel);
        std::fill_n(rows_.data() + at, n, kNoTexel);
    }
}

// Only the texels are cleared here. A border pixel may keep a face's depth above 0, and it is the
// -1 entries that make TexelAt and Retexture pass it over. Corners are visited twice, which does
// no harm.
void PainterSurface::ClearTexelsAtFrame() {
    const int w = bitmap_.width, h = bitmap_.height;
    auto clear = [&](int x, int y) {
        columns_[Index(x, y)] = kNoTexel;
        rows_[Index(x, y)] = kNoTexel;
    };
    for (int x = 0; x < w; ++x) {
        clear(x, 0);
        clear(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        clear(0, y);
        clear(w - 1, y);
    }
}

void PainterSurface::DrawOrigin(const CameraOptions& options, std::uint8_t colour) {
    const int cx = CentreX(), cy = CentreY();
    const Vec3 ends[3][2] = {{{5, 0, 0}, {-5, 0, 0}}, {{0, 5, 0}, {0, -5, 0}}, {{0, 0, 5}, {0, 0, -5}}};
    for (const auto& e : ends) {
        const CameraPoint p = ProjectCameraPoint(e[0], options), q = ProjectCameraPoint(e[1], options);
        if (!p.visible || !q.visible) continue; // an axis with an end behind the camera is left out
        // Camera points are relative to the view centre. The box built from these ends excludes
        // its right and bottom edges, hence its + 1: ends at x 10 and 20 give 10 ... 21, so pixel
        // 20 is included.
        const int x1 = p.u + cx, y1 = p.v + cy, x2 = q.u + cx, y2 = q.v + cy;
        // The line stays within its ends' rectangle: where it wins the depth test the pixel shows
        // the axis, not a texel.
        const PixelRect box{std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0),
                            std::min(std::max(x1, x2) + 1, bitmap_.width),
                            std::min(std::max(y1, y2) + 1, bitmap_.height)};
        // An axis wholly outside the view stops here, before a negative width could be converted
        // to an unsigned size.
        if (box.Empty()) continue;
        const std::size_t bw = static_cast<std::size_t>(box.Right - box.Left);
        // A copy of the depths under the box, taken before the line is drawn. Comparing with it
        // afterwards tells which pixels the axis won.
        std::vector<float> before(bw * static_cast<std::size_t>(box.Bottom - box.Top));
        for (int y = box.Top; y < box.Bottom; ++y)
            std::copy_n(bitmap_.depthBuffer.data() + Index(box.Left, y), bw,
                        before.data() + static_cast<std::size_t>(y - box.Top) * bw);
        DepthLine(bitmap_, x1, y1, 1.0f / p.depth, x2, y2, 1.0f / q.depth, colour);
        for (int y = box.Top; y < box.Bottom; ++y)
            for (int x = box.Left; x < box.Right; ++x) {
                const std::size_t at = Index(x, y);
                if (bitmap_.depthBuffer[at] != before[static_cast<std::size_t>(y - box.Top) * bw +
                                                      static_cast<std::size_t>(x - box.Left)]) {
                    columns_[at] = kNoTexel;
                    rows_[at] = kNoTexel;
                }
            }
    }
}

void PainterSurface::Render(const TCompleteModel& model, const PainterSkin& skin,
                            const CameraOptions& options, const ColourScheme& colours) {
    // Leaving here keeps the extents and stored texels of the previous render untouched.
    if (!bitmap_.HasPixels()) return;
    const int w = bitmap_.width, h = bitmap_.height;
    // Must be saved before extent_ is replaced at the end: the previous faces lie in it and their
    // depth has to be reset.
    prior_ = extent_;
    // Without a skin the faces are filled in the face colour, and no pixel holds a texel.
    const bool textured = skin.Valid();
    if (textured && (bitmap_.textureWidth != skin.Width || bitmap_.textureHeight != skin.Height ||
                     bitmap_.rowTable.size() != static_cast<std::size_t>(skin.Height)))
        bitmap_.SetTextureRows(skin.Width, skin.Height);
    bitmap_.Clear(colours[SchemeColour::Background3D]);

    const int cx = CentreX(), cy = CentreY();
    const std::size_t nv = model.WorkVerts.size();
    // Kept parallel to WorkVerts, so a triangle's vertex index looks up its projected point
    // directly.
    std::vector<CameraPoint> pts(nv);
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool any = false;
    for (std::size_t i = 0; i < nv; ++i) {
        pts[i] = ProjectCameraPoint(model.WorkVerts[i].Pos(), options);
        if (!pts[i].visible) continue; // a vertex behind the near plane draws nothing
        const int x = pts[i].u + cx, y = pts[i].v + cy;
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    PixelRect ext;
    if (any) {
        // Face corners are drawn one pixel to the right of their projected point, and the right
        // edge is excluded, so a largest x of 40 is drawn at 41 and needs Right = 42.
        ext = {std::clamp(minX, 0, w), std::clamp(minY, 0, h), std::clamp(maxX + 2, 0, w),
               std::clamp(maxY + 2, 0, h)};
        // A model beside the view clamps to an empty rectangle with stray coordinates, such as
        // Left = Right = w. Storing zeros gives emptiness one form.
        if (ext.Empty()) ext = {};
    }
    const bool whole = options.origin || originDrawn_;
    changed_ = whole ? Whole() : ext.Union(prior_);
    // Has to precede the faces, which would otherwise compete with depths left by the previous
    // render.
    ResetDepth(changed_);

    const RasterTexture texture{skin.Texels, skin.Width, skin.Height};
    const std::size_t nsv = model.SkinVerts.size();
    for (const TModelTriangle& t : model.Tris) {
        if (!t.Visible) continue;
        RasterVertex corner[3];
        bool drawn = true;
        for (std::size_t k = 0; k < 3 && drawn; ++k) {
            const int v = t.Verts[k];
            // One bad index or one corner behind the near plane drops the whole face; faces are
            // not clipped against that plane.
            if (v < 0 || static_cast<std::size_t>(v) >= nv || !pts[static_cast<std::size_t>(v)].visible) {
                drawn = false;
                break;
            }
            const CameraPoint& p = pts[static_cast<std::size_t>(v)];
            corner[k].x = static_cast<float>(p.u + cx + 1);
            corner[k].y = static_cast<float>(p.v + cy);
            corner[k].invDepth = 1.0f / p.depth;
            // A skin vertex index out of range does not drop the face: the corner keeps its
            // initial S and T.
            const int sv = t.SkinVerts[k];
            if (sv >= 0 && static_cast<std::size_t>(sv) < nsv) {
                corner[k].s = model.SkinVerts[static_cast<std::size_t>(sv)].S;
                corner[k].t = model.SkinVerts[static_cast<std::size_t>(sv)].T;
            }
        }
        if (!drawn) continue;
        // Written as a negated comparison so that edge-on faces (0) and NaN are culled too.
        if (options.cullBackFaces && !(FaceFacesCamera(t, options) > 0.0f)) continue;
        if (textured)
            FillCapture(bitmap_, corner[0], corner[1], corner[2], texture, columns_, rows_);
        else
            FillFlat(bitmap_, corner[0], corner[1], corner[2], colours[SchemeColour::Face3D]);
    }

    if (options.origin) DrawOrigin(options, colours[SchemeColour::Origin]);
    // Drawn last so that it covers faces and axes; the texels it hides are cleared straight after.
    bitmap_.Rectangle(0, 0, w - 1, h - 1, kFrameColour);
    ClearTexelsAtFrame();
    extent_ = ext;
    originDrawn_ = options.origin != 0;
}

// Recolours from the stored texels without projecting anything. Pixels of the frame and of the
// axes hold -1 and so keep their colour, and a texel outside the given skin is skipped rather than
// read.
void PainterSurface::Retexture(const PainterSkin& skin) {
    if (!skin.Valid() || !bitmap_.HasPixels()) return;
    const PixelRect r{std::max(extent_.Left, 0), std::max(extent_.Top, 0),
                      std::min(extent_.Right, bitmap_.width), std::min(extent_.Bottom, bitmap_.height)};
    if (r.Empty()) return;
    const std::size_t sw = static_cast<std::size_t>(skin.Width);
    for (int y = r.Top; y < r.Bottom; ++y) {
        const std::size_t at = Index(0, y);
        const float* depth = bitmap_.depthBuffer.data() + at;
        const std::int16_t* col = columns_.data() + at;
        const std::int16_t* row = rows_.data() + at;
        std::uint8_t* pix = &bitmap_.At(0, y);
        for (int x = r.Left; x < r.Right; ++x) {
            const int s = col[x], t = row[x];
            if (depth[x] > 0.0f && s >= 0 && s < skin.Width && t >= 0 && t < skin.Height)
                pix[x] = skin.Texels[static_cast<std::size_t>(t) * sw + static_cast<std::size_t>(s)];
        }
    }
}

// The view bounds are tested before the index is formed. The skin bounds come last: a stored
// column 130 asked about with width 128 gives no texel.
std::optional<SkinTexel> PainterSurface::TexelAt(int x, int y, int width, int height) const {
    if (x < 0 || y < 0 || x >= bitmap_.width || y >= bitmap_.height) return std::nullopt;
    const std::size_t at = Index(x, y);
    if (!(bitmap_.depthBuffer[at] > 0.0f)) return std::nullopt;
    const int s = columns_[at], t = rows_[at];
    if (s < 0 || t < 0 || s >= width || t >= height) return std::nullopt;
    return SkinTexel{s, t};
}

} // namespace karst
