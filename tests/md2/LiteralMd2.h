/*
 * Turns a model held in memory into the complete bytes of an MD2 or MDL file, returned as one
 * vector. EncodeMd2 rounds the skin coordinates first and lets CommandBuilder make the command
 * list from them, because the header needs the length of that list. Both encoders take normal
 * bytes from NormalIndices and steps from PackedScale, MD2 for each frame and MDL once for the
 * whole model. Counts and offsets come from the model's header but the data from its vectors, so
 * the two have to agree.
 */
#pragma once
// Plain, separately written MD2 and MDL encoders that follow the format rules step by step with no
// acceleration: every vertex scans every triangle for its normal, every run search restarts from the
// run's first triangle. They are the oracle the fast writers are compared with, byte for byte, and
// the slow side of the benchmark. Header-only so that bench/ can use it too.
#include "formats/Md2Normals.h"
#include "model/Model.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace karst::literal {

// Shifting puts the low byte first whatever the byte order of the host: 0x01020304 goes out as 04
// 03 02 01.
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 24));
}
inline void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
}
inline void PutF32(std::vector<std::uint8_t>& out, float v) {
    Put32(out, std::bit_cast<std::uint32_t>(v));
}
inline void PutI16(std::vector<std::uint8_t>& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

// Normal index of every vertex of one frame: quadratic scan, outward (negated) vector, full table.
inline std::vector<std::uint8_t> NormalIndices(const TCompleteModel& m,
                                               const std::vector<TModelVertex>& frame) {
    const std::size_t nt = m.Tris.size();
    std::vector<Vec3> face(nt);
    for (std::size_t t = 0; t < nt; ++t) {
        const auto& tri = m.Tris[t];
        const Vec3 a = frame[static_cast<std::size_t>(tri.Verts[0])].Pos();
        const Vec3 b = frame[static_cast<std::size_t>(tri.Verts[1])].Pos();
        const Vec3 c = frame[static_cast<std::size_t>(tri.Verts[2])].Pos();
        // The direction depends on the winding. Unit length here means that a large face weighs no
        // more in a vertex sum than a small one.
        face[t] = Normalized(Cross(Subtract(b, a), Subtract(c, b)));
    }
    std::vector<std::uint8_t> result(frame.size());
    for (std::size_t v = 0; v < frame.size(); ++v) {
        Vec3 sum;
        for (std::size_t t = 0; t < nt; ++t) {
            const auto& tri = m.Tris[t];
            const auto vi = static_cast<std::int16_t>(v);
            if (tri.Verts[0] == vi || tri.Verts[1] == vi || tri.Verts[2] == vi) sum.Add(face[t]);
        }
        sum.Normalize();
        const Vec3 out(-sum.x, -sum.y, -sum.z);
        int best = 0;
        // Only a strictly larger dot product replaces the best, so a tie goes to the lowest table
        // index. Scanning in another order could change the output bytes.
        float bestDot = -1.0f;
        for (int i = 0; i < kMd2NormalCount; ++i) {
            const float d = Dot(out, kMd2VertexNormals[static_cast<std::size_t>(i)]);
            if (d > bestDot) {
                bestDot = d;
                best = i;
            }
        }
        result[v] = static_cast<std::uint8_t>(best);
    }
    return result;
}

// The command list with the model's own workspace sizes: a run ends when it holds 128 vertices.
struct CommandBuilder {
    const TCompleteModel& m;
    std::vector<std::int32_t> glCmds;
    // One slot per triangle: 0 is free, 1 is written to the list, 2 belongs to the run being
    // tried. The fixed size limits the builder to 4096 triangles.
    std::int32_t triUsed[4096] = {};
    std::int32_t stripVerts[128] = {}, stripSkinVerts[128] = {}, stripTris[128] = {};
    int stripCount = 0;
    // The skin coordinates the entries are made from (the model's when not given).
    const std::vector<TSkinVertex>* coordinates = nullptr;

    // The builder keeps a reference to the model and a plain pointer to the coordinates, so both
    // must outlive Build.
    explicit CommandBuilder(const TCompleteModel& model) : m(model) {}

    // Tries one run from triangle start, turned so that corner v comes first, and returns its
    // length in triangles. It looks for a triangle on the open edge m1 to m2, appends its third
    // corner and moves the edge on. The next call overwrites the strip arrays, so Build copies the
    // ones it wants to keep.
    int Measure(int start, int v, bool fan) {
        const auto& st = m.Tris[static_cast<std::size_t>(start)];
        triUsed[start] = 2;
        for (int i = 0; i < 3; ++i) {
            stripVerts[i] = st.Verts[static_cast<std::size_t>((v + i) % 3)];
            stripSkinVerts[i] = st.SkinVerts[static_cast<std::size_t>((v + i) % 3)];
        }
        stripTris[0] = start;
        stripCount = 1;
        int m1, m2, s1, s2;
        // Neighbours of equal winding run along their shared edge in opposite directions, so the
        // open edge is named against the first triangle's winding. For corners 0 1 2 a fan looks
        // for 0 to 2, a strip for 2 to 1.
        if (fan) {
            m1 = stripVerts[0], s1 = stripSkinVerts[0];
            m2 = stripVerts[2], s2 = stripSkinVerts[2];
        } else {
            m1 = stripVerts[2], s1 = stripSkinVerts[2];
            m2 = stripVerts[1], s2 = stripSkinVerts[1];
        }
        for (;;) {
            int found = -1, foundK = -1;
            // Triangles before start need no look, as Build has already put them into runs.
            for (int j = start + 1; j < static_cast<int>(m.Tris.size()) && found < 0; ++j) {
                const auto& t = m.Tris[static_cast<std::size_t>(j)];
                for (int k = 0; k < 3; ++k) {
                    const auto k0 = static_cast<std::size_t>(k), k1 = static_cast<std::size_t>((k + 1) % 3);
                    // Both the vertex and the skin vertex must match at each end, because one run
                    // entry carries a single vertex with a single texture coordinate.
                    if (t.Verts[k0] == m1 && t.SkinVerts[k0] == s1 && t.Verts[k1] == m2 &&
                        t.SkinVerts[k1] == s2) {
                        found = j;
                        foundK = k;
                        break;
                    }
                }
            }
            // The first match decides: if it is already used, the run ends, even when a later free
            // triangle has the same edge. Searching on could give longer runs and so a different
            // list.
            if (found < 0 || triUsed[found] != 0) break;
            // At 125 triangles the new corner still goes into slot 127, the last one; at 126 the
            // run holds 128 vertices and stops.
            if (stripCount + 2 >= 128) break; // the run is full: the rest starts new runs
            const auto& t = m.Tris[static_cast<std::size_t>(found)];
            const int nv = t.Verts[static_cast<std::size_t>((foundK + 2) % 3)];
            const int ns = t.SkinVerts[static_cast<std::size_t>((foundK + 2) % 3)];
            // A fan keeps its centre in m1. A strip replaces the two ends in turn: after corners 0
            // 1 2 the edge is 2 to 1, a new corner 3 makes it 2 to 3, and a corner 4 then makes it
            // 4 to 3.
            if (fan || (stripCount & 1)) {
                m2 = nv, s2 = ns;
            } else {
                m1 = nv, s1 = ns;
            }
            stripVerts[stripCount + 2] = nv;
            stripSkinVerts[stripCount + 2] = ns;
            stripTris[stripCount] = found;
            ++stripCount;
            triUsed[found] = 2;
        }
        // Frees this trial's triangles so that the next trial starts from the same state. The
        // start triangle keeps its 2 until Build sets it to 1.
        for (int j = start + 1; j < static_cast<int>(m.Tris.size()); ++j)
            if (triUsed[j] == 2) triUsed[j] = 0;
        return stripCount;
    }

    // Goes through the triangles in index order; each one still free starts a run, and the longest
    // of its six trials is written. The marks in triUsed are not reset here, so a builder serves
    // for one Build: a second would write just the closing 0.
    void Build() {
        glCmds.clear();
        for (std::size_t i = 0; i < m.Tris.size(); ++i) {
            if (triUsed[i] != 0) continue;
            int bestLen = 0;
            bool bestFan = false;
            std::int32_t bv[128], bs[128], bt[128];
            for (int attempt = 0; attempt < 6; ++attempt) {
                const bool fan = attempt < 3;
                const int len = Measure(static_cast<int>(i), attempt % 3, fan);
                // Fans are tried first and only a longer run replaces the best, so a fan wins over
                // a strip of equal length, and the lower starting corner wins within each kind.
                if (len > bestLen) {
                    bestLen = len;
                    bestFan = fan;
                    std::memcpy(bv, stripVerts, sizeof bv);
                    std::memcpy(bs, stripSkinVerts, sizeof bs);
                    std::memcpy(bt, stripTris, sizeof bt);
                }
            }
            for (int t = 0; t < bestLen; ++t)
                triUsed[bt[t]] = 1;
            // The sign tells the kind and the size is the vertex count: two triangles give -4 as a
            // fan and 4 as a strip.
            glCmds.push_back(bestFan ? -(bestLen + 2) : bestLen + 2);
            for (int k = 0; k < bestLen + 2; ++k) {
                const auto& sv = (coordinates ? *coordinates : m.SkinVerts)[static_cast<std::size_t>(bs[k])];
                // The half moves to the middle of the pixel. The sum is done in double and rounded
                // to float once, since float steps could change the last bit. S = 1 on a skin 64
                // wide gives 1.5 / 64 = 0.0234375.
                const float s = static_cast<float>((static_cast<double>(sv.S) + 0.5) / m.Header.SkinWidth);
                const float t = static_cast<float>((static_cast<double>(sv.T) + 0.5) / m.Header.SkinHeight);
                glCmds.push_back(std::bit_cast<std::int32_t>(s));
                glCmds.push_back(std::bit_cast<std::int32_t>(t));
                glCmds.push_back(bv[k]);
            }
        }
        glCmds.push_back(0);
    }
};

// A skin coordinate as both lists store it: 0 outside the skin, otherwise the nearest whole pixel.
inline float StoredSkinCoordinate(float v, int side) {
    // The test v != v catches NaN, for which both comparisons are false. A value equal to side is
    // kept, so results run from 0 to side inclusive.
    if (v < 0 || v > static_cast<float>(side) || v != v) return 0;
    return std::floor(v + 0.5f);
}

// The scale of coordinates from mn to mx: (mx - mn) / 255 as one float product, unless one of its
// two float neighbours (the smaller tried first) decodes byte 255 back to exactly mx; then the same
// choice again for the top that scale decodes to, until the choice stays.
inline float PackedScale(float mn, float mx) {
    float top = mx, s = 0;
    // Five rounds are the limit if the choice does not settle. When mn equals mx, c is 0, the
    // neighbours are skipped and the second round ends with 0, which callers must handle before
    // dividing.
    for (int round = 0; round < 5; ++round) {
        float c = (top - mn) * (1.0f / 255.0f);
        if (c != 0 && std::isfinite(c)) {
            const float tries[3] = {c, std::nextafter(c, -INFINITY), std::nextafter(c, INFINITY)};
            for (float t : tries)
                if (255.0f * t + mn == top) {
                    c = t;
                    break;
                }
        }
        if (round > 0 && c == s) break;
        s = c;
        top = 255.0f * s + mn;
    }
    return s;
}

// The MD2 file of a model (skin names as stored).
inline std::vector<std::uint8_t> EncodeMd2(const TCompleteModel& m) {
    // This rounded copy feeds both the command list and the skin vertex table, so the two describe
    // the same points, and the model stays unchanged.
    std::vector<TSkinVertex> stored = m.SkinVerts;
    for (auto& sv : stored) {
        sv.S = StoredSkinCoordinate(sv.S, m.Header.SkinWidth);
        sv.T = StoredSkinCoordinate(sv.T, m.Header.SkinHeight);
    }
    CommandBuilder cmds(m);
    cmds.coordinates = &stored;
    cmds.Build();
    const TModelHeader& h = m.Header;
    // The 40 bytes are three scales, three origins and a 16-byte name; with 3 vertices a frame
    // takes 52. Sections follow one another without gaps, so the write order below must match
    // these offsets.
    const std::int32_t frameSize = 40 + 4 * h.NumVerts;
    const std::int32_t ofsSkinVerts = 68 + 64 * h.NumSkins, ofsTris = ofsSkinVerts + 4 * h.NumSkinVerts;
    const std::int32_t ofsFrames = ofsTris + 12 * h.NumTris, ofsCmds = ofsFrames + frameSize * h.NumFrames;
    const auto numCmds = static_cast<std::int32_t>(cmds.glCmds.size());
    std::vector<std::uint8_t> out;
    const std::int32_t header[17] = {kIdentMD2,
                                     8,
                                     h.SkinWidth,
                                     h.SkinHeight,
                                     frameSize,
                                     h.NumSkins,
                                     h.NumVerts,
                                     h.NumSkinVerts,
                                     h.NumTris,
                                     numCmds,
                                     h.NumFrames,
                                     68,
                                     ofsSkinVerts,
                                     ofsTris,
                                     ofsFrames,
                                     ofsCmds,
                                     ofsCmds + 4 * numCmds};
    for (auto v : header)
        PutI32(out, v);
    for (int i = 0; i < h.NumSkins; ++i) {
        // Works on a copy: letters become lower case, backslashes turn into slashes, and
        // everything after the first zero byte is cleared.
        SkinName n = m.SkinNames[static_cast<std::size_t>(i)];
        bool nul = false;
        for (char& c : n) {
            if (nul)
                c = 0;
            else if (c == 0)
                nul = true;
            else if (c == '\\')
                c = '/';
            else
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        out.insert(out.end(), n.begin(), n.end());
    }
    for (const auto& sv : stored) {
        PutI16(out, static_cast<std::int16_t>(sv.S));
        PutI16(out, static_cast<std::int16_t>(sv.T));
    }
    for (const auto& t : m.Tris) {
        for (auto v : t.Verts)
            PutI16(out, v);
        for (auto v : t.SkinVerts)
            PutI16(out, v);
    }
    for (int f = 0; f < h.NumFrames; ++f) {
        const auto& frame = m.Frames[static_cast<std::size_t>(f)];
        float mn[3] = {100000, 100000, 100000}, mx[3] = {-100000, -100000, -100000};
        for (const auto& v : frame) {
            const float p[3] = {v.X, v.Y, v.Z};
            for (int a = 0; a < 3; ++a) {
                if (p[a] < mn[a]) mn[a] = p[a];
                if (p[a] > mx[a]) mx[a] = p[a];
            }
        }
        const std::vector<std::uint8_t> normals = NormalIndices(m, frame);
        float scale[3];
        for (int a = 0; a < 3; ++a) {
            scale[a] = PackedScale(mn[a], mx[a]);
            // An axis on which all vertices agree has scale 0. With 1 instead, the division below
            // is defined and each byte is 0, which decodes to the minimum.
            if (scale[a] == 0.0f) scale[a] = 1.0f;
        }
        for (float s : scale)
            PutF32(out, s);
        for (float t : mn)
            PutF32(out, t == 0 ? 0.0f : t); // never -0
        const auto& name = m.FrameNames[static_cast<std::size_t>(f)];
        out.insert(out.end(), name.begin(), name.end());
        for (std::size_t i = 0; i < frame.size(); ++i) {
            const float p[3] = {frame[i].X, frame[i].Y, frame[i].Z};
            for (int a = 0; a < 3; ++a) {
                // Adding 0.5 before the cast rounds to the nearest step: with mn = -8 and scale
                // 0.5, 3.2 gives 22.9 and is stored as 22. The clamp must come first, as C++ does
                // not define the cast of a float that does not fit.
                float c = (p[a] - mn[a]) / scale[a] + 0.5f;
                if (c > 255) c = 255;
                if (c < 0) c = 0;
                out.push_back(static_cast<std::uint8_t>(c));
            }
            out.push_back(normals[i]);
        }
    }
    for (auto w : cmds.glCmds)
        PutI32(out, w);
    return out;
}

// The MDL file of a model: one scale and origin, single skins and frames, zero skin coordinates.
inline std::vector<std::uint8_t> EncodeMdl(const TCompleteModel& m) {
    const TModelHeader& h = m.Header;
    float mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    // The box starts at the first work vertex, which therefore counts even if no frame holds it.
    // Without work vertices it starts at the origin.
    if (!m.WorkVerts.empty()) {
        const auto& v0 = m.WorkVerts[0];
        mn[0] = mx[0] = v0.X, mn[1] = mx[1] = v0.Y, mn[2] = mx[2] = v0.Z;
    }
    float radius = 0;
    for (const auto& frame : m.Frames)
        for (const auto& v : frame) {
            const float p[3] = {v.X, v.Y, v.Z};
            for (int a = 0; a < 3; ++a) {
                if (p[a] < mn[a]) mn[a] = p[a];
                if (p[a] > mx[a]) mx[a] = p[a];
            }
            // The radius is measured from the model's origin, not from the middle of the box.
            const float r = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
            if (r > radius) radius = r;
        }
    float scale[3];
    for (int a = 0; a < 3; ++a)
        scale[a] = PackedScale(mn[a], mx[a]);
    std::vector<std::uint8_t> out;
    PutI32(out, kIdentMDL);
    PutI32(out, 6);
    for (float s : scale)
        PutF32(out, s);
    for (float o : mn)
        PutF32(out, o == 0 ? 0.0f : o); // never -0
    PutF32(out, radius);
    for (int i = 0; i < 3; ++i)
        PutF32(out, 0);
    for (std::int32_t v : {h.NumSkins, h.SkinWidth, h.SkinHeight, h.NumVerts, h.NumTris, h.NumFrames, 0, 0})
        PutI32(out, v);
    PutF32(out, 0);
    for (const auto& skin : m.Skins) {
        PutI32(out, 0);
        out.insert(out.end(), skin.begin(), skin.end());
    }
    for (int i = 0; i < 3 * h.NumVerts; ++i)
        PutI32(out, 0);
    for (const auto& t : m.Tris) {
        PutI32(out, 0);
        for (auto v : t.Verts)
            PutI32(out, v);
    }
    for (std::size_t f = 0; f < m.Frames.size(); ++f) {
        const auto& frame = m.Frames[f];
        const std::vector<std::uint8_t> normals = NormalIndices(m, frame);
        // The vertices are collected here first, because the frame's bounds stand before them in
        // the file and are taken from the packed bytes, not from the floats.
        std::vector<std::uint8_t> bytes;
        std::uint8_t bmin[4] = {255, 255, 255, 0}, bmax[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < frame.size(); ++i) {
            const float p[3] = {frame[i].X, frame[i].Y, frame[i].Z};
            for (int a = 0; a < 3; ++a) {
                int c = 0;
                // Unlike in MD2, a flat axis keeps its scale of 0 in the file, so the division is
                // skipped and the byte stays 0.
                if (scale[a] != 0) c = static_cast<int>((p[a] - mn[a]) / scale[a] + 0.5f);
                if (c < 0) c = 0;
                if (c > 255) c = 255;
                bytes.push_back(static_cast<std::uint8_t>(c));
                if (c < bmin[a]) bmin[a] = static_cast<std::uint8_t>(c);
                if (c > bmax[a]) bmax[a] = static_cast<std::uint8_t>(c);
            }
            bytes.push_back(normals[i]);
        }
        PutI32(out, 0);
        out.insert(out.end(), bmin, bmin + 4);
        out.insert(out.end(), bmax, bmax + 4);
        out.insert(out.end(), m.FrameNames[f].begin(), m.FrameNames[f].end());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace karst::literal
