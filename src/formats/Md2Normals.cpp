#include "formats/Md2Normals.h"

#include <algorithm>
#include <cmath>

namespace karst {

// The vertex-normal table of the Quake 2 model formats, in the order the game indexes it.
const std::array<Vec3, kMd2NormalCount> kMd2VertexNormals = {{
    {-0.525731f, 0.000000f, 0.850651f},   {-0.442863f, 0.238856f, 0.864188f},
    {-0.295242f, 0.000000f, 0.955423f},   {-0.309017f, 0.500000f, 0.809017f},
    {-0.162460f, 0.262866f, 0.951056f},   {0.000000f, 0.000000f, 1.000000f},
    {0.000000f, 0.850651f, 0.525731f},    {-0.147621f, 0.716567f, 0.681718f},
    {0.147621f, 0.716567f, 0.681718f},    {0.000000f, 0.525731f, 0.850651f},
    {0.309017f, 0.500000f, 0.809017f},    {0.525731f, 0.000000f, 0.850651f},
    {0.295242f, 0.000000f, 0.955423f},    {0.442863f, 0.238856f, 0.864188f},
    {0.162460f, 0.262866f, 0.951056f},    {-0.681718f, 0.147621f, 0.716567f},
    {-0.809017f, 0.309017f, 0.500000f},   {-0.587785f, 0.425325f, 0.688191f},
    {-0.850651f, 0.525731f, 0.000000f},   {-0.864188f, 0.442863f, 0.238856f},
    {-0.716567f, 0.681718f, 0.147621f},   {-0.688191f, 0.587785f, 0.425325f},
    {-0.500000f, 0.809017f, 0.309017f},   {-0.238856f, 0.864188f, 0.442863f},
    {-0.425325f, 0.688191f, 0.587785f},   {-0.716567f, 0.681718f, -0.147621f},
    {-0.500000f, 0.809017f, -0.309017f},  {-0.525731f, 0.850651f, 0.000000f},
    {0.000000f, 0.850651f, -0.525731f},   {-0.238856f, 0.864188f, -0.442863f},
    {0.000000f, 0.955423f, -0.295242f},   {-0.262866f, 0.951056f, -0.162460f},
    {0.000000f, 1.000000f, 0.000000f},    {0.000000f, 0.955423f, 0.295242f},
    {-0.262866f, 0.951056f, 0.162460f},   {0.238856f, 0.864188f, 0.442863f},
    {0.262866f, 0.951056f, 0.162460f},    {0.500000f, 0.809017f, 0.309017f},
    {0.238856f, 0.864188f, -0.442863f},   {0.262866f, 0.951056f, -0.162460f},
    {0.500000f, 0.809017f, -0.309017f},   {0.850651f, 0.525731f, 0.000000f},
    {0.716567f, 0.681718f, 0.147621f},    {0.716567f, 0.681718f, -0.147621f},
    {0.525731f, 0.850651f, 0.000000f},    {0.425325f, 0.688191f, 0.587785f},
    {0.864188f, 0.442863f, 0.238856f},    {0.688191f, 0.587785f, 0.425325f},
    {0.809017f, 0.309017f, 0.500000f},    {0.681718f, 0.147621f, 0.716567f},
    {0.587785f, 0.425325f, 0.688191f},    {0.955423f, 0.295242f, 0.000000f},
    {1.000000f, 0.000000f, 0.000000f},    {0.951056f, 0.162460f, 0.262866f},
    {0.850651f, -0.525731f, 0.000000f},   {0.955423f, -0.295242f, 0.000000f},
    {0.864188f, -0.442863f, 0.238856f},   {0.951056f, -0.162460f, 0.262866f},
    {0.809017f, -0.309017f, 0.500000f},   {0.681718f, -0.147621f, 0.716567f},
    {0.850651f, 0.000000f, 0.525731f},    {0.864188f, 0.442863f, -0.238856f},
    {0.809017f, 0.309017f, -0.500000f},   {0.951056f, 0.162460f, -0.262866f},
    {0.525731f, 0.000000f, -0.850651f},   {0.681718f, 0.147621f, -0.716567f},
    {0.681718f, -0.147621f, -0.716567f},  {0.850651f, 0.000000f, -0.525731f},
    {0.809017f, -0.309017f, -0.500000f},  {0.864188f, -0.442863f, -0.238856f},
    {0.951056f, -0.162460f, -0.262866f},  {0.147621f, 0.716567f, -0.681718f},
    {0.309017f, 0.500000f, -0.809017f},   {0.425325f, 0.688191f, -0.587785f},
    {0.442863f, 0.238856f, -0.864188f},   {0.587785f, 0.425325f, -0.688191f},
    {0.688191f, 0.587785f, -0.425325f},   {-0.147621f, 0.716567f, -0.681718f},
    {-0.309017f, 0.500000f, -0.809017f},  {0.000000f, 0.525731f, -0.850651f},
    {-0.525731f, 0.000000f, -0.850651f},  {-0.442863f, 0.238856f, -0.864188f},
    {-0.295242f, 0.000000f, -0.955423f},  {-0.162460f, 0.262866f, -0.951056f},
    {0.000000f, 0.000000f, -1.000000f},   {0.295242f, 0.000000f, -0.955423f},
    {0.162460f, 0.262866f, -0.951056f},   {-0.442863f, -0.238856f, -0.864188f},
    {-0.309017f, -0.500000f, -0.809017f}, {-0.162460f, -0.262866f, -0.951056f},
    {0.000000f, -0.850651f, -0.525731f},  {-0.147621f, -0.716567f, -0.681718f},
    {0.147621f, -0.716567f, -0.681718f},  {0.000000f, -0.525731f, -0.850651f},
    {0.309017f, -0.500000f, -0.809017f},  {0.442863f, -0.238856f, -0.864188f},
    {0.162460f, -0.262866f, -0.951056f},  {0.238856f, -0.864188f, -0.442863f},
    {0.500000f, -0.809017f, -0.309017f},  {0.425325f, -0.688191f, -0.587785f},
    {0.716567f, -0.681718f, -0.147621f},  {0.688191f, -0.587785f, -0.425325f},
    {0.587785f, -0.425325f, -0.688191f},  {0.000000f, -0.955423f, -0.295242f},
    {0.000000f, -1.000000f, 0.000000f},   {0.262866f, -0.951056f, -0.162460f},
    {0.000000f, -0.850651f, 0.525731f},   {0.000000f, -0.955423f, 0.295242f},
    {0.238856f, -0.864188f, 0.442863f},   {0.262866f, -0.951056f, 0.162460f},
    {0.500000f, -0.809017f, 0.309017f},   {0.716567f, -0.681718f, 0.147621f},
    {0.525731f, -0.850651f, 0.000000f},   {-0.238856f, -0.864188f, -0.442863f},
    {-0.500000f, -0.809017f, -0.309017f}, {-0.262866f, -0.951056f, -0.162460f},
    {-0.850651f, -0.525731f, 0.000000f},  {-0.716567f, -0.681718f, -0.147621f},
    {-0.716567f, -0.681718f, 0.147621f},  {-0.525731f, -0.850651f, 0.000000f},
    {-0.500000f, -0.809017f, 0.309017f},  {-0.238856f, -0.864188f, 0.442863f},
    {-0.262866f, -0.951056f, 0.162460f},  {-0.864188f, -0.442863f, 0.238856f},
    {-0.809017f, -0.309017f, 0.500000f},  {-0.688191f, -0.587785f, 0.425325f},
    {-0.681718f, -0.147621f, 0.716567f},  {-0.442863f, -0.238856f, 0.864188f},
    {-0.587785f, -0.425325f, 0.688191f},  {-0.309017f, -0.500000f, 0.809017f},
    {-0.147621f, -0.716567f, 0.681718f},  {-0.425325f, -0.688191f, 0.587785f},
    {-0.162460f, -0.262866f, 0.951056f},  {0.442863f, -0.238856f, 0.864188f},
    {0.162460f, -0.262866f, 0.951056f},   {0.309017f, -0.500000f, 0.809017f},
    {0.147621f, -0.716567f, 0.681718f},   {0.000000f, -0.525731f, 0.850651f},
    {0.425325f, -0.688191f, 0.587785f},   {0.587785f, -0.425325f, 0.688191f},
    {0.688191f, -0.587785f, 0.425325f},   {-0.955423f, 0.295242f, 0.000000f},
    {-0.951056f, 0.162460f, 0.262866f},   {-1.000000f, 0.000000f, 0.000000f},
    {-0.850651f, 0.000000f, 0.525731f},   {-0.955423f, -0.295242f, 0.000000f},
    {-0.951056f, -0.162460f, 0.262866f},  {-0.864188f, 0.442863f, -0.238856f},
    {-0.951056f, 0.162460f, -0.262866f},  {-0.809017f, 0.309017f, -0.500000f},
    {-0.864188f, -0.442863f, -0.238856f}, {-0.951056f, -0.162460f, -0.262866f},
    {-0.809017f, -0.309017f, -0.500000f}, {-0.681718f, 0.147621f, -0.716567f},
    {-0.681718f, -0.147621f, -0.716567f}, {-0.850651f, 0.000000f, -0.525731f},
    {-0.688191f, 0.587785f, -0.425325f},  {-0.587785f, 0.425325f, -0.688191f},
    {-0.425325f, 0.688191f, -0.587785f},  {-0.425325f, -0.688191f, -0.587785f},
    {-0.587785f, -0.425325f, -0.688191f}, {-0.688191f, -0.587785f, -0.425325f},
}};

int BestNormalIndexLiteral(const Vec3& n) {
    int best = 0;
    float bestDot = -1.0f;
    for (int i = 0; i < kMd2NormalCount; ++i) {
        const float d = Dot(n, kMd2VertexNormals[static_cast<std::size_t>(i)]);
        if (d > bestDot) {
            bestDot = d;
            best = i;
        }
    }
    return best;
}

namespace {

// A cube map over directions: each face is cut into kCells x kCells cells, and each cell lists the
// table entries that can have the largest dot product with some direction inside it. The lists are
// built with a margin far above the 32-bit rounding of the dot products, so an entry left out can
// never win or tie, and evaluating the listed entries in index order reproduces the full scan.
constexpr int kCells = 16;
constexpr int kCellCount = 6 * kCells * kCells;

struct CellCandidates {
    std::array<std::uint16_t, kCellCount + 1> start{};
    std::vector<std::uint8_t> entries;
};

void CellDirection(int face, double u, double v, double out[3]) {
    const int axis = face / 2;
    const double sign = (face % 2) ? -1.0 : 1.0;
    double d[3];
    d[axis] = sign;
    d[axis == 0 ? 1 : 0] = u;
    d[axis == 2 ? 1 : 2] = v;
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i)
        out[i] = d[i] / len;
}

double AngleBetween(const double a[3], const double b[3]) {
    const double c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::acos(std::clamp(c, -1.0, 1.0));
}

CellCandidates BuildCandidates() {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kAnglePad = 1e-4;  // covers a direction mapped to a neighbouring cell by rounding
    constexpr double kDotMargin = 1e-5; // far above the rounding of a 32-bit dot product
    CellCandidates result;
    std::array<double, kMd2NormalCount> length{};
    std::array<std::array<double, 3>, kMd2NormalCount> unit{};
    for (int i = 0; i < kMd2NormalCount; ++i) {
        const Vec3& n = kMd2VertexNormals[static_cast<std::size_t>(i)];
        const double x = n.x, y = n.y, z = n.z;
        length[static_cast<std::size_t>(i)] = std::sqrt(x * x + y * y + z * z);
        unit[static_cast<std::size_t>(i)] = {x / length[static_cast<std::size_t>(i)],
                                             y / length[static_cast<std::size_t>(i)],
                                             z / length[static_cast<std::size_t>(i)]};
    }
    int cell = 0;
    for (int face = 0; face < 6; ++face) {
        for (int iu = 0; iu < kCells; ++iu) {
            for (int iv = 0; iv < kCells; ++iv, ++cell) {
                const double u0 = -1.0 + 2.0 * iu / kCells, u1 = -1.0 + 2.0 * (iu + 1) / kCells;
                const double v0 = -1.0 + 2.0 * iv / kCells, v1 = -1.0 + 2.0 * (iv + 1) / kCells;
                double centre[3];
                CellDirection(face, (u0 + u1) / 2, (v0 + v1) / 2, centre);
                // Geodesic balls are convex, so the corner farthest from the centre bounds the cell.
                double radius = 0.0;
                const double us[2] = {u0, u1}, vs[2] = {v0, v1};
                for (double u : us)
                    for (double v : vs) {
                        double corner[3];
                        CellDirection(face, u, v, corner);
                        radius = std::max(radius, AngleBetween(centre, corner));
                    }
                radius += kAnglePad;
                std::array<double, kMd2NormalCount> upper{};
                double bestLower = -2.0;
                for (int i = 0; i < kMd2NormalCount; ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    const double theta = AngleBetween(centre, unit[k].data());
                    upper[k] = length[k] * std::cos(std::max(0.0, theta - radius));
                    bestLower = std::max(bestLower, length[k] * std::cos(std::min(kPi, theta + radius)));
                }
                result.start[static_cast<std::size_t>(cell)] =
                    static_cast<std::uint16_t>(result.entries.size());
                for (int i = 0; i < kMd2NormalCount; ++i)
                    if (upper[static_cast<std::size_t>(i)] >= bestLower - kDotMargin)
                        result.entries.push_back(static_cast<std::uint8_t>(i));
            }
        }
    }
    result.start[kCellCount] = static_cast<std::uint16_t>(result.entries.size());
    return result;
}

const CellCandidates& Candidates() {
    static const CellCandidates c = BuildCandidates();
    return c;
}

// The table as three arrays, for the inner loop.
struct TableColumns {
    std::array<float, kMd2NormalCount> x{}, y{}, z{};
    TableColumns() {
        for (std::size_t i = 0; i < kMd2VertexNormals.size(); ++i) {
            x[i] = kMd2VertexNormals[i].x;
            y[i] = kMd2VertexNormals[i].y;
            z[i] = kMd2VertexNormals[i].z;
        }
    }
};

const TableColumns& Columns() {
    static const TableColumns c;
    return c;
}

inline int CellOf(float nx, float ny, float nz) {
    const float ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
    int face;
    float u, v, major;
    if (ax >= ay && ax >= az) {
        face = nx < 0 ? 1 : 0;
        major = ax;
        u = ny;
        v = nz;
    } else if (ay >= az) {
        face = ny < 0 ? 3 : 2;
        major = ay;
        u = nx;
        v = nz;
    } else {
        face = nz < 0 ? 5 : 4;
        major = az;
        u = nx;
        v = ny;
    }
    const float toCell = 0.5f * kCells / major;
    auto index = [toCell](float c) {
        const int i = static_cast<int>(c * toCell + 0.5f * kCells);
        return std::clamp(i, 0, kCells - 1);
    };
    return (face * kCells + index(u)) * kCells + index(v);
}

// The dot products are those of Dot(n, entry), term by term in the same order.
inline int BestIndex(float nx, float ny, float nz, const CellCandidates& c, const TableColumns& t) {
    const float len2 = nx * nx + ny * ny + nz * nz;
    if (!(len2 > 0.999f && len2 < 1.001f)) return BestNormalIndexLiteral(Vec3(nx, ny, nz));
    const auto cell = static_cast<std::size_t>(CellOf(nx, ny, nz));
    int best = 0;
    float bestDot = -1.0f;
    for (int k = c.start[cell]; k < c.start[cell + 1]; ++k) {
        const std::size_t i = c.entries[static_cast<std::size_t>(k)];
        const float d = nx * t.x[i] + ny * t.y[i] + nz * t.z[i];
        if (d > bestDot) {
            bestDot = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Vec3::Normalize written out so that it inlines; the arithmetic is the same.
inline void NormalizeInPlace(float& x, float& y, float& z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len == 0.0f) return;
    const float inv = static_cast<float>(1.0 / static_cast<double>(len));
    x *= inv;
    y *= inv;
    z *= inv;
}

} // namespace

int BestNormalIndex(const Vec3& n) {
    return BestIndex(n.x, n.y, n.z, Candidates(), Columns());
}

void VertexTriangleAdjacency::Build(const std::vector<TModelTriangle>& tris, int numVerts) {
    const auto nv = static_cast<std::size_t>(std::max(numVerts, 0));
    start_.assign(nv + 1, 0);
    auto forEachCorner = [&](auto&& visit) {
        for (std::size_t t = 0; t < tris.size(); ++t) {
            const auto& v = tris[t].Verts;
            for (int k = 0; k < 3; ++k) {
                const int c = v[static_cast<std::size_t>(k)];
                if (c < 0 || static_cast<std::size_t>(c) >= nv) continue;
                // A triangle that names a vertex twice counts once.
                bool seen = false;
                for (int e = 0; e < k; ++e)
                    seen = seen || v[static_cast<std::size_t>(e)] == c;
                if (!seen) visit(static_cast<std::size_t>(c), static_cast<std::int32_t>(t));
            }
        }
    };
    forEachCorner([&](std::size_t v, std::int32_t) { ++start_[v + 1]; });
    for (std::size_t v = 0; v < nv; ++v)
        start_[v + 1] += start_[v];
    tris_.assign(static_cast<std::size_t>(start_[nv]), 0);
    std::vector<std::int32_t> fill(start_.begin(), start_.end() - 1);
    forEachCorner([&](std::size_t v, std::int32_t t) { tris_[static_cast<std::size_t>(fill[v]++)] = t; });
}

Vec3 FrameFaceNormal(const TModelTriangle& tri, const std::vector<TModelVertex>& frame) {
    for (auto v : tri.Verts)
        if (v < 0 || static_cast<std::size_t>(v) >= frame.size()) return {};
    const Vec3 a = frame[static_cast<std::size_t>(tri.Verts[0])].Pos();
    const Vec3 b = frame[static_cast<std::size_t>(tri.Verts[1])].Pos();
    const Vec3 c = frame[static_cast<std::size_t>(tri.Verts[2])].Pos();
    return Normalized(Cross(Subtract(b, a), Subtract(c, b)));
}

void ComputeNormalIndices(const std::vector<TModelTriangle>& tris, const VertexTriangleAdjacency& adjacency,
                          const std::vector<TModelVertex>& frame, std::vector<Vec3>& faceNormals,
                          std::vector<std::uint8_t>& out) {
    faceNormals.resize(tris.size());
    const std::size_t nv = frame.size();
    for (std::size_t t = 0; t < tris.size(); ++t) {
        const auto& v = tris[t].Verts;
        const auto i0 = static_cast<std::size_t>(v[0]), i1 = static_cast<std::size_t>(v[1]),
                   i2 = static_cast<std::size_t>(v[2]);
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || i0 >= nv || i1 >= nv || i2 >= nv) {
            faceNormals[t] = Vec3();
            continue;
        }
        const TModelVertex &a = frame[i0], &b = frame[i1], &c = frame[i2];
        // Cross(b - a, c - b), as Vec3's functions compute it.
        const float ex = b.X - a.X, ey = b.Y - a.Y, ez = b.Z - a.Z;
        const float fx = c.X - b.X, fy = c.Y - b.Y, fz = c.Z - b.Z;
        float x = ey * fz - ez * fy, y = ez * fx - ex * fz, z = ex * fy - ey * fx;
        NormalizeInPlace(x, y, z);
        faceNormals[t] = Vec3(x, y, z);
    }
    out.assign(nv, 0);
    const CellCandidates& cells = Candidates();
    const TableColumns& columns = Columns();
    const std::size_t covered = std::min(nv, static_cast<std::size_t>(adjacency.VertexCount()));
    for (std::size_t v = 0; v < covered; ++v) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        for (const std::int32_t* t = adjacency.begin(static_cast<int>(v));
             t != adjacency.end(static_cast<int>(v)); ++t) {
            const Vec3& n = faceNormals[static_cast<std::size_t>(*t)];
            x += n.x;
            y += n.y;
            z += n.z;
        }
        NormalizeInPlace(x, y, z);
        out[v] = static_cast<std::uint8_t>(BestIndex(-x, -y, -z, cells, columns));
    }
}

} // namespace karst
