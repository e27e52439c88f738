/*
 * Edits a model's list of skin images while keeping the image buffers, the name table and the
 * header's count and size in step. Inserting and removing shift images and names together and then
 * refresh NumSkins from the list. The two resizing functions prepare complete new buffers and hand
 * them to a shared step that rescales the skin vertices, swaps the buffers in and stores the new
 * size. Coverage is measured by drawing the mesh's skin triangles into a scratch bitmap, so the
 * model is only read.
 */
#include "skins/SkinImages.h"

#include "image/DIBitmap8.h"
#include "render/PixelTrunc.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace karst {

namespace {

// Negative sides count as 0, and the product is formed in size_t so that it does not overflow int.
std::size_t Area(int width, int height) {
    return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
}

void ScaleSkinVerts(TCompleteModel& m, int width, int height) {
    const double fS = SkinScaleRatio(width, m.Header.SkinWidth);
    const double fT = SkinScaleRatio(height, m.Header.SkinHeight);
    for (auto& v : m.SkinVerts) {
        v.S = static_cast<float>(v.S * fS);
        v.T = static_cast<float>(v.T * fT);
    }
}

// The vertices must be scaled first, since the ratios come from the old size in the header. Going
// from 64 to 128 gives a factor of 2; with the header already updated it would be 1 and the
// mapping would stay put.
void Install(TCompleteModel& m, std::vector<std::vector<std::uint8_t>>&& skins, int width, int height) {
    ScaleSkinVerts(m, width, height);
    m.Skins = std::move(skins);
    m.Header.SkinWidth = width;
    m.Header.SkinHeight = height;
}

} // namespace

double SkinScaleRatio(int newSize, int oldSize) {
    return oldSize > 0 ? static_cast<double>(newSize) / oldSize : 1.0;
}

void InsertSkinCopy(TCompleteModel& m, int index, int source) {
    const int count = static_cast<int>(m.Skins.size());
    if (source < 0 || source >= count || count >= kMaxSkins) return;
    index = std::clamp(index, 0, count);
    // A separate copy is taken because the insertion shifts the list's elements, the source
    // possibly among them.
    std::vector<std::uint8_t> copy = m.Skins[static_cast<std::size_t>(source)];
    m.Skins.insert(m.Skins.begin() + index, std::move(copy));
    // Runs from the top down so that each name is read before it is overwritten. Inserting at 1
    // turns A, B, C into A, empty, B, C.
    for (int i = kMaxSkins - 1; i > index; --i)
        m.SkinNames[static_cast<std::size_t>(i)] = m.SkinNames[static_cast<std::size_t>(i - 1)];
    m.SkinNames[static_cast<std::size_t>(index)] = SkinName{};
    m.Header.NumSkins = static_cast<std::int32_t>(m.Skins.size());
}

void AddBlankSkin(TCompleteModel& m) {
    if (!m.Skins.empty()) return;
    // The buffer takes its size from the header, so a model whose header has a zero side gets an
    // empty buffer.
    m.Skins.emplace_back(Area(m.Header.SkinWidth, m.Header.SkinHeight), 0);
    m.SkinNames[0] = SkinName{};
    m.Header.NumSkins = 1;
}

void RemoveSkin(TCompleteModel& m, int index) {
    if (index < 0 || index >= static_cast<int>(m.Skins.size())) return;
    m.Skins.erase(m.Skins.begin() + index);
    // Runs upwards, the reverse of the insertion, for the same reason; the last slot has no
    // successor and is cleared afterwards.
    for (int i = index; i + 1 < kMaxSkins; ++i)
        m.SkinNames[static_cast<std::size_t>(i)] = m.SkinNames[static_cast<std::size_t>(i + 1)];
    m.SkinNames[kMaxSkins - 1] = SkinName{};
    m.Header.NumSkins = static_cast<std::int32_t>(m.Skins.size());
}

void ResizeSkins(TCompleteModel& m, int width, int height) {
    std::vector<std::vector<std::uint8_t>> skins(m.Skins.size(),
                                                 std::vector<std::uint8_t>(Area(width, height), 0));
    Install(m, std::move(skins), width, height);
}

void ConformSkins(TCompleteModel& m, int width, int height) {
    const int oldW = std::max(m.Header.SkinWidth, 0), oldH = std::max(m.Header.SkinHeight, 0);
    // Only the area common to both sizes can be copied: from 4 x 8 to 6 x 5 that is 4 x 5.
    const int keepW = std::min(oldW, width), keepH = std::min(oldH, height);
    std::vector<std::vector<std::uint8_t>> skins(m.Skins.size());
    for (std::size_t i = 0; i < skins.size(); ++i) {
        skins[i].assign(Area(width, height), 0);
        const std::vector<std::uint8_t>& old = m.Skins[i];
        if (old.size() < Area(oldW, oldH)) continue; // a damaged buffer contributes nothing
        // Rows are copied one by one because the row length differs: going from width 4 to 6, row
        // 2 starts at byte 8 in the old buffer and at byte 12 in the new one.
        for (int y = 0; y < keepH; ++y)
            std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(Area(oldW, y)), keepW,
                        skins[i].begin() + static_cast<std::ptrdiff_t>(Area(width, y)));
    }
    Install(m, std::move(skins), width, height);
}

double SkinCoverage(const TCompleteModel& m) {
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
    if (w <= 0 || h <= 0) return 0.0;
    TDIBitmap8 scratch;
    scratch.SetSize(w, h);
    scratch.Clear(0);
    const std::size_t n = m.SkinVerts.size();
    for (const auto& t : m.Tris) {
        std::int32_t points[6];
        bool valid = true;
        // One bad corner leaves out the whole triangle, as there is no third point to draw.
        for (std::size_t k = 0; k < 3; ++k) {
            const int s = t.SkinVerts[k];
            if (s < 0 || static_cast<std::size_t>(s) >= n) {
                valid = false;
                break;
            }
            points[2 * k] = TruncToPixel(m.SkinVerts[static_cast<std::size_t>(s)].S);
            points[2 * k + 1] = TruncToPixel(m.SkinVerts[static_cast<std::size_t>(s)].T);
        }
        if (valid) scratch.FillPolygon(points, 3, 1);
    }
    // Counts painted pixels instead of adding up triangle areas, so overlapping triangles count
    // once.
    std::size_t covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            covered += scratch.At(x, y) == 1 ? 1 : 0;
    return static_cast<double>(covered) / (static_cast<double>(w) * static_cast<double>(h));
}

std::string UnusedSpaceText(const TCompleteModel& m) {
    // Ample room: fifteen digits with a sign, a point and an exponent take no more than 22
    // characters.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", (1.0 - SkinCoverage(m)) * 100.0);
    return text;
}

} // namespace karst
