#pragma once
// Small models and surfaces built in code for the view tests.
#include "image/DIBitmap8.h"
#include "model/Model.h"

#include <cstdlib>
#include <vector>

namespace karst::viewtest {

struct Tri {
    int a, b, c;
};

// One frame with the given working positions and triangles (skin vertices 0, 1, 2 for every
// triangle), `skins` skins of w x h filled with `texel`, normals and centres computed.
inline void BuildModel(TCompleteModel& m, const std::vector<Vec3>& points, const std::vector<Tri>& tris,
                       int skins = 0, int w = 8, int h = 8, std::uint8_t texel = 0) {
    m.Clear();
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.SkinWidth = w;
    m.Header.SkinHeight = h;
    m.Header.NumSkins = skins;
    m.Header.NumVerts = static_cast<int>(points.size());
    m.Header.NumTris = static_cast<int>(tris.size());
    m.Header.NumSkinVerts = 3;
    m.Header.NumFrames = 1;
    m.Allocate(true);
    for (auto& s : m.Skins)
        std::fill(s.begin(), s.end(), texel);
    for (std::size_t i = 0; i < points.size(); ++i) {
        m.WorkVerts[i].SetPos(points[i]);
        m.Frames[0][i].SetPos(points[i]);
    }
    for (std::size_t i = 0; i < tris.size(); ++i) {
        m.Tris[i].Verts = {static_cast<std::int16_t>(tris[i].a), static_cast<std::int16_t>(tris[i].b),
                           static_cast<std::int16_t>(tris[i].c)};
        m.Tris[i].SkinVerts = {0, 1, 2};
    }
    m.SkinVerts[1].S = static_cast<float>(w - 1);
    m.SkinVerts[2].T = static_cast<float>(h - 1);
    m.FrameNames[0] = MakeName<kFrameNameSize>("frame1");
    UpdateFaceNormals(m, nullptr, 0);
}

// A surface whose lighting table maps every colour at level l to palette index l, so a shaded
// pixel shows its level.
inline void LevelSurface(TDIBitmap8& s, int w, int h) {
    s.SetSize(w, h);
    for (int c = 0; c < 256; ++c)
        for (int l = 0; l < 256; ++l)
            s.lightTable[static_cast<std::size_t>(c * 256 + l)] = static_cast<std::uint8_t>(l);
}

inline int CountColour(const TDIBitmap8& s, std::uint8_t colour) {
    int n = 0;
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.width; ++x)
            n += s.At(x, y) == colour;
    return n;
}

// Three triangles around the point (5, 5, 5) (the view centre of pans 5, 5, -5). Seen close up
// from that centre, every flat view shows exactly three of their edges: one along the centre row,
// one along the centre column and one along a diagonal through the centre; every other edge lies
// at least 5 x zoom pixels away.
inline void CentreCrossModel(TCompleteModel& m) {
    BuildModel(m,
               {{0, 10, 5},
                {10, 0, 5},
                {0, 0, 5}, // diagonal in XY, level in XZ and ZY
                {0, 5, 0},
                {10, 5, 10},
                {0, 5, 10}, // diagonal in XZ, upright in XY and ZY
                {5, 0, 0},
                {5, 10, 10},
                {5, 0, 10}}, // diagonal in ZY, level in XY, upright in XZ
               {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
}

// What a close-up of CentreCrossModel shows inside the frame of a surface: pixels in `colour` on
// the centre row, on the centre column, on a diagonal through the centre (within `slack`
// pixels), and anywhere else.
struct CentreLines {
    int row = 0, column = 0, diagonal = 0, elsewhere = 0;
};

inline CentreLines CountCentreLines(const TDIBitmap8& s, std::uint8_t colour, int slack) {
    CentreLines n;
    const int hw = s.width >> 1, hh = s.height >> 1;
    for (int y = 1; y + 1 < s.height; ++y)
        for (int x = 1; x + 1 < s.width; ++x) {
            if (s.At(x, y) != colour) continue;
            const int dx = x - hw, dy = y - hh;
            if (std::abs(dy) <= slack)
                ++n.row;
            else if (std::abs(dx) <= slack)
                ++n.column;
            else if (std::abs(dx + dy) <= 2 * slack || std::abs(dx - dy) <= 2 * slack)
                ++n.diagonal;
            else
                ++n.elsewhere;
        }
    return n;
}

} // namespace karst::viewtest
