#include "formats/Interchange.h"

#include "image/DIBitmap8.h"
#include "image/Png.h"

#include <algorithm>
#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <unordered_map>

namespace karst {

CornerVertices SplitCorners(const TCompleteModel& m, bool withSkinVertices) {
    CornerVertices out;
    out.indices.reserve(m.Tris.size() * 3);
    std::unordered_map<std::uint64_t, std::uint32_t> corners;
    corners.reserve(m.Tris.size() * 2);
    // The games' front faces turn clockwise, today's formats' counter-clockwise: corners 1 and 2
    // trade places.
    constexpr int kOrder[3] = {0, 2, 1};
    for (const auto& t : m.Tris) {
        for (int k : kOrder) {
            const std::int32_t v = t.Verts[static_cast<std::size_t>(k)];
            std::int32_t s = withSkinVertices ? t.SkinVerts[static_cast<std::size_t>(k)] : -1;
            if (s < 0 || static_cast<std::size_t>(s) >= m.SkinVerts.size()) s = -1;
            const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)) << 32) |
                                      static_cast<std::uint32_t>(s);
            auto [it, added] = corners.emplace(key, static_cast<std::uint32_t>(out.vertexOf.size()));
            if (added) {
                out.vertexOf.push_back(v);
                out.skinVertexOf.push_back(s);
            }
            out.indices.push_back(it->second);
        }
    }
    return out;
}

namespace {

// SmoothVertexNormals of the triangles given as three vertex numbers each.
template <typename Corners>
void SmoothNormalsOf(const Corners& corners, std::size_t faces, const std::vector<TModelVertex>& verts,
                     std::vector<double>& out) {
    out.assign(verts.size() * 3, 0.0);
    for (std::size_t f = 0; f < faces; ++f) {
        const std::array<std::size_t, 3> t = corners(f);
        const auto& a = verts[t[0]];
        const auto& b = verts[t[1]];
        const auto& c = verts[t[2]];
        const double ux = double(b.X) - a.X, uy = double(b.Y) - a.Y, uz = double(b.Z) - a.Z;
        const double vx = double(c.X) - a.X, vy = double(c.Y) - a.Y, vz = double(c.Z) - a.Z;
        // Clockwise front faces: the outward normal is minus the right-handed cross product.
        const double nx = -(uy * vz - uz * vy), ny = -(uz * vx - ux * vz), nz = -(ux * vy - uy * vx);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t v = t[k] * 3;
            out[v] += nx;
            out[v + 1] += ny;
            out[v + 2] += nz;
        }
    }
    for (std::size_t v = 0; v < verts.size(); ++v) {
        double* n = &out[v * 3];
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len > 1e-12 && std::isfinite(len)) {
            n[0] /= len;
            n[1] /= len;
            n[2] /= len;
        } else {
            n[0] = 0.0;
            n[1] = 0.0;
            n[2] = 1.0;
        }
    }
}

} // namespace

void SmoothVertexNormals(const TCompleteModel& m, const std::vector<TModelVertex>& verts, std::vector<double>& out) {
    SmoothNormalsOf(
        [&m](std::size_t f) {
            const auto& t = m.Tris[f].Verts;
            return std::array<std::size_t, 3>{static_cast<std::size_t>(t[0]), static_cast<std::size_t>(t[1]),
                                              static_cast<std::size_t>(t[2])};
        },
        m.Tris.size(), verts, out);
}

FrameNormals::FrameNormals(const TCompleteModel& m) {
    corners_.reserve(m.Tris.size() * 3);
    std::size_t nv = 0;
    for (const auto& t : m.Tris)
        for (int k = 0; k < 3; ++k) {
            const auto v = static_cast<std::uint32_t>(t.Verts[static_cast<std::size_t>(k)]);
            corners_.push_back(v);
            nv = std::max(nv, static_cast<std::size_t>(v) + 1);
        }
    // Each vertex gathers the normals of its faces (rather than every face adding to its corners),
    // so the sums have no chains of stores and loads to the same place.
    firstFace_.assign(nv + 1, 0);
    for (const auto v : corners_) ++firstFace_[v + 1];
    for (std::size_t v = 0; v < nv; ++v) firstFace_[v + 1] += firstFace_[v];
    faces_.resize(corners_.size());
    std::vector<std::uint32_t> next(firstFace_.begin(), firstFace_.end() - 1);
    for (std::size_t c = 0; c < corners_.size(); ++c) faces_[next[corners_[c]]++] = static_cast<std::uint32_t>(c / 3);
}

const float* FrameNormals::Compute(const std::vector<TModelVertex>& verts) {
    const std::size_t nv = verts.size();
    const std::size_t faces = corners_.size() / 3;
    positions_.resize(nv * 3);
    faceNormals_.resize(faces * 3);
    normals_.resize(nv * 3);
    float* p = positions_.data();
    for (std::size_t i = 0; i < nv; ++i) {
        p[i * 3] = verts[i].X;
        p[i * 3 + 1] = verts[i].Y;
        p[i * 3 + 2] = verts[i].Z;
    }
    const std::uint32_t* c = corners_.data();
    float* fn = faceNormals_.data();
    for (std::size_t t = 0; t < faces; ++t) {
        const float* a = p + static_cast<std::size_t>(c[t * 3]) * 3;
        const float* b = p + static_cast<std::size_t>(c[t * 3 + 1]) * 3;
        const float* d = p + static_cast<std::size_t>(c[t * 3 + 2]) * 3;
        const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const float vx = d[0] - a[0], vy = d[1] - a[1], vz = d[2] - a[2];
        // Clockwise front faces: the outward normal is minus the right-handed cross product.
        fn[t * 3] = uz * vy - uy * vz;
        fn[t * 3 + 1] = ux * vz - uz * vx;
        fn[t * 3 + 2] = uy * vx - ux * vy;
    }
    // Positions so far apart that a face's normal does not fit in single precision: the frame's
    // normals in double precision instead.
    // (Zero times a finite number is zero, times an infinity or not a number not a number; the
    // sums run in separate lanes so that they do not wait for each other.)
    float zero = 0.0f;
    std::size_t at = 0;
#if defined(__SSE2__)
    {
        const __m128 z = _mm_setzero_ps();
        __m128 s0 = z, s1 = z, s2 = z, s3 = z;
        for (; at + 16 <= faces * 3; at += 16) {
            s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_loadu_ps(fn + at), z));
            s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_loadu_ps(fn + at + 4), z));
            s2 = _mm_add_ps(s2, _mm_mul_ps(_mm_loadu_ps(fn + at + 8), z));
            s3 = _mm_add_ps(s3, _mm_mul_ps(_mm_loadu_ps(fn + at + 12), z));
        }
        float lanes[4];
        _mm_storeu_ps(lanes, _mm_add_ps(_mm_add_ps(s0, s1), _mm_add_ps(s2, s3)));
        zero = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    }
#endif
    for (; at < faces * 3; ++at) zero += fn[at] * 0.0f;
    if (zero != 0.0f) {
        std::vector<double> wide;
        const std::uint32_t* corners = corners_.data();
        SmoothNormalsOf(
            [corners](std::size_t f) {
                return std::array<std::size_t, 3>{corners[f * 3], corners[f * 3 + 1], corners[f * 3 + 2]};
            },
            faces, verts, wide);
        for (std::size_t k = 0; k < nv * 3; ++k) normals_[k] = static_cast<float>(wide[k]);
        return normals_.data();
    }
    // Vertices past the last one any face names have no faces.
    const std::size_t withFaces = std::min(nv, firstFace_.size() - 1);
    float* out = normals_.data();
    // The sums, and their squared lengths in scales_.
    scales_.resize(nv + 4);
    float* scale = scales_.data();
    for (std::size_t i = 0; i < nv; ++i) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        if (i < withFaces)
            for (std::uint32_t k = firstFace_[i], end = firstFace_[i + 1]; k < end; ++k) {
                const float* f = fn + static_cast<std::size_t>(faces_[k]) * 3;
                x += f[0];
                y += f[1];
                z += f[2];
            }
        out[i * 3] = x;
        out[i * 3 + 1] = y;
        out[i * 3 + 2] = z;
        scale[i] = x * x + y * y + z * z;
    }
    // One reciprocal square root per vertex, four at a time where the processor has them (the same
    // correctly rounded square root and division either way).
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 one = _mm_set1_ps(1.0f);
    for (; i + 4 <= nv; i += 4)
        _mm_storeu_ps(scale + i, _mm_div_ps(one, _mm_sqrt_ps(_mm_loadu_ps(scale + i))));
#endif
    for (; i < nv; ++i) scale[i] = 1.0f / std::sqrt(scale[i]);
    for (std::size_t v = 0; v < nv; ++v) {
        float* n = out + v * 3;
        const float inv = scale[v];
        // A finite, non-zero reciprocal: the squared length was above zero and finite.
        if (inv < 1e12f && inv > 0.0f) {
            n[0] *= inv;
            n[1] *= inv;
            n[2] *= inv;
        } else if (std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]) &&
                   (n[0] != 0.0f || n[1] != 0.0f || n[2] != 0.0f) &&
                   std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]) > 1e-12) {
            // Too long (or too short) to square in single precision.
            const double x = n[0], y = n[1], z = n[2], len = std::sqrt(x * x + y * y + z * z);
            n[0] = static_cast<float>(x / len);
            n[1] = static_cast<float>(y / len);
            n[2] = static_cast<float>(z / len);
        } else {
            n[0] = 0.0f;
            n[1] = 0.0f;
            n[2] = 1.0f;
        }
    }
    return out;
}

std::vector<std::uint8_t> SkinPng(const TCompleteModel& m, int skin, const std::uint8_t* palette768) {
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
    const std::size_t i = static_cast<std::size_t>(skin);
    if (!palette768 || skin < 0 || m.SkinVerts.empty() || w <= 0 || h <= 0 || i >= m.Skins.size() ||
        m.Skins[i].size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return {};
    TDIBitmap8 surface;
    surface.SetSize(w, h);
    surface.SetPalette(palette768, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            surface.At(x, y) = m.Skins[i][static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    return EncodePng(surface);
}

InterchangeCheck CheckExportable(const TCompleteModel& m) {
    if (m.Frames.empty() || m.Header.NumFrames <= 0) return {false, "The model has no frames to export."};
    if (m.Tris.empty() || m.Header.NumVerts <= 0) return {false, "The model has no faces to export."};
    const std::size_t nv = static_cast<std::size_t>(m.Header.NumVerts);
    for (const auto& f : m.Frames) {
        if (f.size() != nv) return {false, "The model's frames do not all hold every vertex."};
        // Zero times a finite number is zero; times an infinity or not a number, not a number.
        float zero = 0.0f;
        for (const auto& v : f) zero += v.X * 0.0f + v.Y * 0.0f + v.Z * 0.0f;
        if (zero != 0.0f) return {false, "The model has a vertex position that is not a number."};
    }
    for (const auto& t : m.Tris)
        for (const auto v : t.Verts)
            if (v < 0 || static_cast<std::size_t>(v) >= nv)
                return {false, "A face of the model names a vertex that does not exist."};
    return {};
}

} // namespace karst
