#pragma once
// Small models for the skin editor tests, built in code.
#include "model/Model.h"

#include <array>
#include <string>
#include <vector>

namespace karst::test {

struct SkinTri {
    std::array<int, 3> verts;
    std::array<int, 3> skin;
};

// One frame holding `verts` (also the working vertices), the triangles, the skin vertices (S, T) and
// `skins` skins of width x height whose pixel p of skin k holds (p + 16 k) mod 256.
inline void MakeSkinModel(TCompleteModel& m, int width, int height, int skins, const std::vector<Vec3>& verts,
                          const std::vector<SkinTri>& tris,
                          const std::vector<std::array<float, 2>>& skinVerts) {
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.SkinWidth = width;
    m.Header.SkinHeight = height;
    m.Header.NumSkins = skins;
    m.Header.NumVerts = static_cast<int>(verts.size());
    m.Header.NumTris = static_cast<int>(tris.size());
    m.Header.NumSkinVerts = static_cast<int>(skinVerts.size());
    m.Header.NumFrames = 1;
    m.Allocate(true);
    m.FrameNames[0] = MakeName<kFrameNameSize>("frame");
    for (std::size_t i = 0; i < verts.size(); ++i)
        m.Frames[0][i].SetPos(verts[i]);
    m.WorkVerts = m.Frames[0];
    for (std::size_t t = 0; t < tris.size(); ++t)
        for (std::size_t k = 0; k < 3; ++k) {
            m.Tris[t].Verts[k] = static_cast<std::int16_t>(tris[t].verts[k]);
            m.Tris[t].SkinVerts[k] = static_cast<std::int16_t>(tris[t].skin[k]);
        }
    for (std::size_t s = 0; s < skinVerts.size(); ++s)
        m.SkinVerts[s] = {skinVerts[s][0], skinVerts[s][1], 0};
    for (int k = 0; k < skins; ++k) {
        for (std::size_t p = 0; p < m.Skins[static_cast<std::size_t>(k)].size(); ++p)
            m.Skins[static_cast<std::size_t>(k)][p] =
                static_cast<std::uint8_t>(p + 16 * static_cast<std::size_t>(k));
        m.SkinNames[static_cast<std::size_t>(k)] =
            MakeName<kSkinNameSize>("skin" + std::to_string(k) + ".pcx");
    }
    UpdateFaceNormals(m, nullptr, 0);
}

// Two triangles side by side on a 64 x 32 skin sharing the skin edge 1-2:
//   skin vertices 0 (10,10) 1 (30,10) 2 (10,20) 3 (30,20); triangles (0,1,2) and (1,3,2).
inline void MakeQuadModel(TCompleteModel& m, int skins = 1) {
    MakeSkinModel(m, 64, 32, skins, {{0, 0, 0}, {0, 2, 0}, {0, 0, -1}, {0, 2, -1}},
                  {{{0, 1, 2}, {0, 1, 2}}, {{1, 3, 2}, {1, 3, 2}}}, {{10, 10}, {30, 10}, {10, 20}, {30, 20}});
}

inline std::vector<std::array<int, 3>> Corners(const TCompleteModel& m) {
    std::vector<std::array<int, 3>> c;
    for (const auto& t : m.Tris)
        c.push_back({t.SkinVerts[0], t.SkinVerts[1], t.SkinVerts[2]});
    return c;
}

inline std::vector<int> SelectedSkinVerts(const TCompleteModel& m) {
    std::vector<int> s;
    for (std::size_t i = 0; i < m.SkinVerts.size(); ++i)
        if (m.SkinVerts[i].Selected) s.push_back(static_cast<int>(i));
    return s;
}

inline std::vector<int> SkinSelectedTris(const TCompleteModel& m) {
    std::vector<int> s;
    for (std::size_t i = 0; i < m.Tris.size(); ++i)
        if (m.Tris[i].SkinSelected) s.push_back(static_cast<int>(i));
    return s;
}

} // namespace karst::test
