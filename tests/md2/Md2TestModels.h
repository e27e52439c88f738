#pragma once
// Models built in code for the MD2/MDL tests and benchmarks.
#include "model/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace karst::testmodels {

inline void SetCounts(TCompleteModel& m, int skins, int w, int h, int verts, int skinVerts, int tris,
                      int frames) {
    m.Header = TModelHeader{};
    m.Header.SkinWidth = w;
    m.Header.SkinHeight = h;
    m.Header.NumSkins = skins;
    m.Header.NumVerts = verts;
    m.Header.NumSkinVerts = skinVerts;
    m.Header.NumTris = tris;
    m.Header.NumFrames = frames;
    m.Allocate(true);
    for (int f = 0; f < frames; ++f)
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("frame" + std::to_string(f));
}

// Shuffles the triangle order and turns each triangle's corners by a random amount (winding kept).
inline void ShuffleTriangles(TCompleteModel& m, unsigned seed) {
    if (seed == 0) return;
    std::mt19937 rng(seed);
    std::shuffle(m.Tris.begin(), m.Tris.end(), rng);
    for (auto& T : m.Tris) {
        const int rot = static_cast<int>(rng() % 3);
        for (int k = 0; k < rot; ++k) {
            std::rotate(T.Verts.begin(), T.Verts.begin() + 1, T.Verts.end());
            std::rotate(T.SkinVerts.begin(), T.SkinVerts.begin() + 1, T.SkinVerts.end());
        }
    }
}

// A torus of `rings` x `sides` vertices, two triangles per quad, wound so that the face normal
// Normalize(Cross(b - a, c - b)) points into the solid (the convention of the game's models). One skin
// vertex per vertex. Frames breathe and turn a little. With a seed, the triangle order and each
// triangle's first corner are shuffled (which keeps strips short and the run search busy).
inline void MakeTorus(TCompleteModel& m, int rings, int sides, int frames, unsigned seed = 0, int skins = 1) {
    const int nv = rings * sides;
    SetCounts(m, skins, 256, 128, nv, nv, 2 * nv, frames);
    const float kPi = 3.14159265f;
    auto index = [&](int r, int s) {
        return static_cast<std::int16_t>(((r + rings) % rings) * sides + (s + sides) % sides);
    };
    for (int f = 0; f < frames; ++f) {
        const float breathe = 1.0f + 0.05f * std::sin(static_cast<float>(f) * 0.3f);
        const float turn = 0.01f * static_cast<float>(f);
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < sides; ++s) {
                const float u = 2 * kPi * static_cast<float>(r) / static_cast<float>(rings) + turn;
                const float v = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
                const float rad = 20.0f + 7.0f * breathe * std::cos(v);
                auto& p = m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(index(r, s))];
                p.X = rad * std::cos(u);
                p.Y = rad * std::sin(u);
                p.Z = 7.0f * breathe * std::sin(v) + 3.0f;
            }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            auto& sv = m.SkinVerts[static_cast<std::size_t>(index(r, s))];
            sv.S = static_cast<float>(r * 255 / std::max(rings - 1, 1));
            sv.T = static_cast<float>(s * 127 / std::max(sides - 1, 1));
        }
    std::size_t t = 0;
    const auto& f0 = m.Frames[0];
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const std::int16_t a = index(r, s), b = index(r + 1, s), c = index(r + 1, s + 1),
                               d = index(r, s + 1);
            for (auto tri : {std::array<std::int16_t, 3>{a, b, c}, std::array<std::int16_t, 3>{a, c, d}}) {
                auto& T = m.Tris[t++];
                T.Verts = tri;
                // Wind inward: flip when the face normal points away from the tube's centre line.
                const Vec3 pa = f0[static_cast<std::size_t>(tri[0])].Pos(),
                           pb = f0[static_cast<std::size_t>(tri[1])].Pos(),
                           pc = f0[static_cast<std::size_t>(tri[2])].Pos();
                const Vec3 n = Cross(Subtract(pb, pa), Subtract(pc, pb));
                const float u = 2 * kPi * static_cast<float>(r) / static_cast<float>(rings);
                const Vec3 centre(20.0f * std::cos(u), 20.0f * std::sin(u), 3.0f);
                if (Dot(n, Subtract(pa, centre)) > 0) std::swap(T.Verts[1], T.Verts[2]);
                T.SkinVerts = T.Verts;
            }
        }
    ShuffleTriangles(m, seed);
    m.WorkVerts = m.Frames[0];
}

// A sphere of `slices` x `stacks` bands (the poles are fans of `slices` faces, every other band
// two faces per quad): 2 * slices * (stacks - 1) triangles, wound like the torus. Skin vertices
// follow a longitude-latitude layout with a seam column and one pole skin vertex per slice, as a
// modeller's UV sphere has them. 50 x 41 gives 4000 triangles on 2002 vertices.
inline void MakeSphere(TCompleteModel& m, int slices, int stacks, int frames) {
    const int rings = stacks - 1;
    const int nv = 2 + rings * slices, ns = rings * (slices + 1) + 2 * slices;
    SetCounts(m, 1, 256, 128, nv, ns, 2 * slices * rings, frames);
    const float kPi = 3.14159265f;
    auto vertex = [&](int ring, int slice) { // ring 0 and rings + 1 are the poles
        if (ring == 0) return std::int16_t{0};
        if (ring == rings + 1) return static_cast<std::int16_t>(nv - 1);
        return static_cast<std::int16_t>(1 + (ring - 1) * slices + slice % slices);
    };
    auto skin = [&](int ring, int slice) {
        if (ring == 0) return static_cast<std::int16_t>(rings * (slices + 1) + slice);
        if (ring == rings + 1) return static_cast<std::int16_t>(rings * (slices + 1) + slices + slice);
        return static_cast<std::int16_t>((ring - 1) * (slices + 1) + slice);
    };
    for (int f = 0; f < frames; ++f) {
        const float r = 30.0f + static_cast<float>(f);
        auto& frame = m.Frames[static_cast<std::size_t>(f)];
        for (int ring = 0; ring <= rings + 1; ++ring)
            for (int slice = 0; slice < slices; ++slice) {
                const float lat = kPi * static_cast<float>(ring) / static_cast<float>(stacks);
                const float lon = 2 * kPi * static_cast<float>(slice) / static_cast<float>(slices);
                auto& p = frame[static_cast<std::size_t>(vertex(ring, slice))];
                p.X = r * std::sin(lat) * std::cos(lon);
                p.Y = r * std::sin(lat) * std::sin(lon);
                p.Z = r * std::cos(lat);
            }
    }
    for (int ring = 0; ring <= rings + 1; ++ring)
        for (int slice = 0; slice <= slices; ++slice) {
            if ((ring == 0 || ring == rings + 1) && slice == slices) continue;
            auto& sv = m.SkinVerts[static_cast<std::size_t>(skin(ring, slice))];
            sv.S = static_cast<float>(slice * 255 / slices);
            sv.T = static_cast<float>(ring * 127 / (rings + 1));
        }
    std::size_t t = 0;
    auto add = [&](std::array<int, 2> a, std::array<int, 2> b, std::array<int, 2> c) {
        auto& T = m.Tris[t++];
        T.Verts = {vertex(a[0], a[1]), vertex(b[0], b[1]), vertex(c[0], c[1])};
        T.SkinVerts = {skin(a[0], a[1]), skin(b[0], b[1]), skin(c[0], c[1])};
        const auto& f0 = m.Frames[0];
        const Vec3 pa = f0[static_cast<std::size_t>(T.Verts[0])].Pos(),
                   pb = f0[static_cast<std::size_t>(T.Verts[1])].Pos(),
                   pc = f0[static_cast<std::size_t>(T.Verts[2])].Pos();
        if (Dot(Cross(Subtract(pb, pa), Subtract(pc, pb)), pa) > 0) {
            std::swap(T.Verts[1], T.Verts[2]);
            std::swap(T.SkinVerts[1], T.SkinVerts[2]);
        }
    };
    for (int slice = 0; slice < slices; ++slice) {
        add({0, slice}, {1, slice}, {1, slice + 1});
        for (int ring = 1; ring < rings; ++ring) {
            add({ring, slice}, {ring + 1, slice}, {ring + 1, slice + 1});
            add({ring, slice}, {ring + 1, slice + 1}, {ring, slice + 1});
        }
        add({rings, slice}, {rings + 1, slice}, {rings, slice + 1});
    }
    m.WorkVerts = m.Frames[0];
}

// `count` separate small tori side by side (each 4 x 8 vertices, 64 triangles), so that no triangle
// strip or fan outgrows the command-list workspace however the triangles are ordered.
inline void MakeTori(TCompleteModel& m, int count, int frames, unsigned seed = 0) {
    TCompleteModel piece;
    MakeTorus(piece, 4, 8, frames);
    const int nv = piece.Header.NumVerts, nt = piece.Header.NumTris;
    SetCounts(m, 1, 256, 128, nv * count, nv * count, nt * count, frames);
    for (int k = 0; k < count; ++k) {
        const float dx = 70.0f * static_cast<float>(k % 8), dy = 70.0f * static_cast<float>(k / 8);
        for (int f = 0; f < frames; ++f)
            for (int v = 0; v < nv; ++v) {
                TModelVertex p = piece.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(v)];
                p.X += dx;
                p.Y += dy;
                m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(k * nv + v)] = p;
            }
        for (int v = 0; v < nv; ++v)
            m.SkinVerts[static_cast<std::size_t>(k * nv + v)] = piece.SkinVerts[static_cast<std::size_t>(v)];
        for (int t = 0; t < nt; ++t) {
            TModelTriangle tri = piece.Tris[static_cast<std::size_t>(t)];
            for (auto& v : tri.Verts)
                v = static_cast<std::int16_t>(v + k * nv);
            for (auto& v : tri.SkinVerts)
                v = static_cast<std::int16_t>(v + k * nv);
            m.Tris[static_cast<std::size_t>(k * nt + t)] = tri;
        }
    }
    ShuffleTriangles(m, seed);
    m.WorkVerts = m.Frames[0];
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::vector<std::uint8_t> out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

inline const char* const kRealMd2Files[] = {"/usr/share/assimp/models/MD2/faerie.md2",
                                            "/usr/share/assimp/models/MD2/sydney.md2"};

} // namespace karst::testmodels
