/*
 * Supplies the view benchmarks with one filled model and a text saying where it came from.
 * LoadBenchModel reads the skin first, since both of its paths need it: a loaded model takes the
 * skin when the sizes agree, and a generated one derives its texture coordinates from the skin's
 * size. Missing or unsuitable files are not errors here, as each loader falls back to generated
 * data. FillModel turns plain position, coordinate and triangle lists into a single-frame model.
 */
#pragma once
// Inputs shared by the view benchmarks: the Sydney model of Debian's assimp test models (read by
// our MD2 reader, with its 8-bit skin from sydney.bmp), or a generated model of similar size when
// those are not installed.
#include "formats/ModelFile.h"
#include "model/Model.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace karst::bench {

// Ends in a slash because file names are appended to it directly.
inline const char* kSydneyDir = "/usr/share/assimp/models/MD2/";

struct Skin {
    int width = 0, height = 0;
    std::vector<std::uint8_t> texels; // top row first
    std::string source;
};

// An uncompressed 8-bit BMP's indices, or a generated 256 x 256 pattern.
inline Skin LoadSkin() {
    Skin s;
    std::ifstream in(std::string(kSydneyDir) + "sydney.bmp", std::ios::binary);
    std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Little-endian read without a bounds check, so the caller must have checked the size first.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24));
    };
    // The size test has to stay first: it makes the header reads after it valid, and an absent
    // file leaves b empty.
    if (b.size() > 54 && b[0] == 'B' && b[1] == 'M' && b[28] == 8 && u32(30) == 0) {
        const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
        // BMP rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) / 4 * 4 = 8.
        const std::size_t off = u32(10), stride = (static_cast<std::size_t>(w) + 3) / 4 * 4;
        // A top-down BMP stores a negative height and so gets the generated pattern.
        if (w > 0 && h > 0 && b.size() >= off + stride * static_cast<std::size_t>(h)) {
            s.width = w;
            s.height = h;
            s.texels.resize(static_cast<std::size_t>(w) * h);
            // The file's rows run bottom up, so y = 0 reads file row h - 1.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    s.texels[static_cast<std::size_t>(y) * w + x] =
                        b[off + static_cast<std::size_t>(h - 1 - y) * stride + x];
            s.source = "sydney.bmp";
            return s;
        }
    }
    s.width = s.height = 256;
    s.texels.resize(256 * 256);
    for (int i = 0; i < 256 * 256; ++i)
        s.texels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7919) >> 5);
    s.source = "generated";
    return s;
}

// st needs an entry for each position. Triangle corners index positions and skin vertices alike,
// and must fit in 16 signed bits.
inline void FillModel(TCompleteModel& m, const std::vector<Vec3>& pos,
                      const std::vector<std::array<float, 2>>& st,
                      const std::vector<std::array<int, 3>>& tris, const Skin& skin) {
    m.Clear();
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.SkinWidth = skin.width;
    m.Header.SkinHeight = skin.height;
    m.Header.NumSkins = 1;
    m.Header.NumVerts = static_cast<int>(pos.size());
    m.Header.NumSkinVerts = static_cast<int>(pos.size());
    m.Header.NumTris = static_cast<int>(tris.size());
    m.Header.NumFrames = 1;
    // The header counts must be set before this call, which makes room for the arrays written
    // below.
    m.Allocate(true);
    m.Skins[0] = skin.texels;
    for (std::size_t i = 0; i < pos.size(); ++i) {
        m.WorkVerts[i].SetPos(pos[i]);
        m.Frames[0][i].SetPos(pos[i]);
        m.SkinVerts[i].S = st[i][0];
        m.SkinVerts[i].T = st[i][1];
    }
    for (std::size_t i = 0; i < tris.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            m.Tris[i].Verts[static_cast<std::size_t>(k)] =
                static_cast<std::int16_t>(tris[i][static_cast<std::size_t>(k)]);
            m.Tris[i].SkinVerts[static_cast<std::size_t>(k)] =
                static_cast<std::int16_t>(tris[i][static_cast<std::size_t>(k)]);
        }
    UpdateFaceNormals(m, nullptr, 0);
}

// Returns a description of what was loaded. The MD2 file names no skin, so sydney.bmp becomes its
// skin (the skin sizes agree).
inline std::string LoadBenchModel(TCompleteModel& m) {
    const Skin skin = LoadSkin();
    // After a failed load, FillModel's Clear drops whatever the attempt left in m.
    if (LoadModelFile(std::string(kSydneyDir) + "sydney.md2", m, ModelIoOptions{}).Ok() && !m.Tris.empty()) {
        if (m.Header.SkinWidth == skin.width && m.Header.SkinHeight == skin.height) {
            m.Header.NumSkins = 1;
            m.Skins.assign(1, skin.texels);
        }
        return "sydney.md2, skin " + (m.Skins.empty() ? std::string("none") : skin.source);
    }
    // A closed cylinder of 24 x 32 quads, about the size of a game character.
    std::vector<Vec3> pos;
    std::vector<std::array<float, 2>> st;
    std::vector<std::array<int, 3>> tris;
    // 25 rings of 32 give 800 vertices and 24 * 32 * 2 = 1536 triangles.
    const int ring = 32, rings = 25;
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < ring; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / ring;
            pos.emplace_back(20.0f * std::cos(a), 20.0f * std::sin(a), -28.0f + 2.4f * static_cast<float>(r));
            st.push_back({static_cast<float>(i) * static_cast<float>(skin.width - 1) / ring,
                          static_cast<float>(r) * static_cast<float>(skin.height - 1) / rings});
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int i = 0; i < ring; ++i) {
            // The modulo closes each ring: for r = 0, i = 31, a is 31 and b is 0.
            const int a = r * ring + i, b = r * ring + (i + 1) % ring;
            tris.push_back({a, b, a + ring});
            tris.push_back({b, b + ring, a + ring});
        }
    FillModel(m, pos, st, tris, skin);
    return "generated cylinder, skin " + skin.source;
}

} // namespace karst::bench
