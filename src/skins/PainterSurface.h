#pragma once
// The skin painter's view: the model seen from the main window's camera about the painter's own
// centre (width >> 1, height >> 1), unlit, textured with one skin, every face pixel remembering which
// texel it shows (the texel column and row arrays, laid out like the depth buffer: element
// y * stride + x).
//
// What a render leaves behind describes that render only: the picture, the depth buffer, the two
// texel arrays and the model extent (the view pixels the model's vertices cover, each vertex pixel
// grown by 2 to the right and below, clamped to the view). Painting reads them without rendering
// again, so:
//  - the texel arrays are reset (to "no texel", -1) wherever the depth buffer is reset, and hold a
//    texel only where a face was drawn: the origin axes and the frame never leave a texel behind;
//  - TexelAt answers a texel only for a pixel covered by the model whose texel lies inside the skin
//    it is asked about, so an array left from an older skin (a load, a resize, a deleted skin) can
//    never address a texel past the current one.
// A render resets the depth buffer only inside the union of the new and the previous model extent
// (which hold every face pixel of both renders), and all of it while the origin axes are shown or
// were shown at the previous render, since the axes reach outside the model.
//
// The origin axes are drawn after the faces, depth-tested; a pixel an axis wins keeps no texel.
#include "image/DIBitmap8.h"
#include "model/Model.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace karst {

// A rectangle of view pixels, right and bottom edges excluded.
struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    // The smallest rectangle holding both (an empty one adds nothing).
    PixelRect Union(const PixelRect& o) const;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct SkinTexel {
    int S = 0; // column
    int T = 0; // row
};

// The skin a render textures with: width x height palette indices, top row first.
struct PainterSkin {
    const std::uint8_t* Texels = nullptr;
    int Width = 0;
    int Height = 0;

    bool Valid() const { return Texels != nullptr && Width > 0 && Height > 0; }
};

class PainterSurface {
  public:
    static constexpr std::int16_t kNoTexel = -1;
    static constexpr int kMaxSide = 8192; // larger view sides are cut to this

    PainterSurface();

    // The view becomes w x h pixels (each side kept within 1 ... kMaxSide): picture, depth buffer
    // and texel arrays are reallocated and cleared (no texel anywhere), and both model extents become
    // the whole view. A size whose memory cannot be had leaves a 1 x 1 view.
    void SetSize(int w, int h);
    void SetPalette(const std::uint8_t* palette768);

    int Width() const { return bitmap_.width; }
    int Height() const { return bitmap_.height; }
    int CentreX() const { return bitmap_.width >> 1; }
    int CentreY() const { return bitmap_.height >> 1; }
    const TDIBitmap8& Bitmap() const { return bitmap_; }
    // The model extent of the last render, and of the render before it.
    const PixelRect& Extent() const { return extent_; }
    const PixelRect& PriorExtent() const { return prior_; }
    // The part of the view the last render changed: the union of both extents, or the whole view
    // after a render that drew outside them (origin axes, no skin).
    PixelRect Changed() const { return changed_; }
    PixelRect Whole() const { return {0, 0, bitmap_.width, bitmap_.height}; }

    // Renders `model` (its working vertices) with `options`' camera (pans, yaw, pitch, scale,
    // distance), back-face culling (cullBackFaces) and origin axes (origin), textured with `skin`:
    // background "3D Background", the axes in "Origin", the faces, the one-pixel frame in index 0.
    // Without a valid skin the faces are filled in "3D Face" (unlit) and the view holds no texel.
    void Render(const TCompleteModel& model, const PainterSkin& skin, const CameraOptions& options,
                const ColourScheme& colours);
    // Every pixel of the model extent (right and bottom edges excluded) that holds a texel of `skin`
    // shows that texel again (after paint has changed texels).
    void Retexture(const PainterSkin& skin);

    // The texel view pixel (x, y) showed at the last render: only for a pixel in the view covered by
    // the model (inverse depth above 0) whose texel lies inside a width x height skin.
    std::optional<SkinTexel> TexelAt(int x, int y, int width, int height) const;
    // Raw access for tests: the stored column and row of a pixel.
    std::int16_t ColumnAt(int x, int y) const { return columns_[Index(x, y)]; }
    std::int16_t RowAt(int x, int y) const { return rows_[Index(x, y)]; }
    float DepthAt(int x, int y) const { return bitmap_.depthBuffer[Index(x, y)]; }

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap_.stride) +
               static_cast<std::size_t>(x);
    }
    void ResetDepth(const PixelRect& r);
    void ClearTexelsAtFrame();
    void DrawOrigin(const CameraOptions& options, std::uint8_t colour);

    TDIBitmap8 bitmap_;
    std::vector<std::int16_t> columns_;
    std::vector<std::int16_t> rows_;
    PixelRect extent_;
    PixelRect prior_;
    PixelRect changed_;
    bool originDrawn_ = false; // the last render drew the origin axes (or drew nothing to keep)
};

} // namespace karst
