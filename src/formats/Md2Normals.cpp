/*
 * Turns the triangles of a frame into one normal-table index per vertex. ComputeNormalIndices
 * makes a unit normal per face, sums them per vertex through the lists that
 * VertexTriangleAdjacency::Build must have filled from the same triangles, normalises the sums and
 * looks up their negation. The lookup maps a direction to a cell of a cube map and compares only
 * that cell's candidates, with the full scan for cells and vectors that the lists do not cover.
 * The candidate lists and the column copy of the table are built on first use and are only read
 * afterwards.
 */
#include "formats/Md2Normals.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// The running best only moves on a strictly larger product. For (0, 0, 1) it climbs through
// 0.850651, 0.864188 and 0.955423 to 1 at entry 5, where it stays. For the zero vector entry 0
// scores 0, which beats -1, and no later entry beats 0, so the result is 0.
int BestNormalIndexLiteral(const Vec3& n) {
    int best = 0;
    float bestDot = -1.0f;
    for (int i = 0; i < kMd2NormalCount; ++i) {
        const float d = Dot(n, kMd2VertexNormals[static_cast<std::size_t>(i)]);
        // A NaN product fails this comparison, so a vector whose products are all NaN keeps the
        // initial index 0.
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
// never win or tie, and evaluating the listed entries in index order reproduces the full scan. The
// cells are small enough that most hold a single entry, which then is the answer.
constexpr int kCells = 64;
// Six faces of 64 x 64 cells make 24576 cells.
constexpr int kCellCount = 6 * kCells * kCells;

// Within a cell the entries stand in ascending table order, which the tie rule depends on. One
// byte holds an entry because the table has 162. The lookup reads packed and, for cells with
// several candidates, entries; start and fullScan only serve the construction.
struct CellCandidates {
    std::vector<std::uint32_t> start; // kCellCount + 1 offsets into entries
    std::vector<std::uint8_t> entries;
    std::vector<std::uint8_t> fullScan; // cells the bounds could not settle
    // One word per cell for the lookup: 0 for the full scan, else count << 24 | (the single entry, or
    // the offset of the entries when there are several).
    std::vector<std::uint32_t> packed;
};

// Maps a face and a position on it, u and v from -1 to 1, to a unit vector. Faces 0 and 1 are +x
// and -x, then come the y and z pairs; u and v go to the two remaining axes in ascending order.
// Face 2 at u = 0.5, v = 0 gives (0.5, 1, 0) divided by 1.118. CellOf inverts this layout, so the
// two must change together.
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

// Both arguments must be unit vectors. Rounding can push the product of nearly parallel ones just
// past 1, where acos would give NaN, hence the clamp.
double AngleBetween(const double a[3], const double b[3]) {
    const double c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::acos(std::clamp(c, -1.0, 1.0));
}

// Encloses each cell in a ball of directions around its centre. An entry at angle theta from the
// centre scores between length * cos(theta + radius) and length * cos(theta - radius) for every
// direction in that ball, so an entry whose upper bound lies below the best lower bound cannot win
// and is dropped.
CellCandidates BuildCandidates() {
    constexpr double kAnglePad = 1e-4;  // covers a direction mapped to a neighbouring cell by rounding
    constexpr double kDotMargin = 1e-5; // far above the rounding of a 32-bit dot product
    constexpr double kNear = 0.4;       // entries farther from a cell's centre (radians) cannot win
    CellCandidates result;
    result.start.assign(kCellCount + 1, 0);
    result.fullScan.assign(kCellCount, 0);
    std::array<double, kMd2NormalCount> length{};
    std::array<std::array<double, 3>, kMd2NormalCount> unit{};
    for (std::size_t i = 0; i < kMd2VertexNormals.size(); ++i) {
        const Vec3& n = kMd2VertexNormals[i];
        const double x = n.x, y = n.y, z = n.z;
        // The table is rounded to six decimals, so its lengths are not exactly 1. Keeping the
        // length apart from the unit direction lets the angles be exact while the bounds still
        // describe products with the stored entry.
        length[i] = std::sqrt(x * x + y * y + z * z);
        unit[i] = {x / length[i], y / length[i], z / length[i]};
    }
    const double cosNear = std::cos(kNear);
    std::size_t cell = 0;
    for (int face = 0; face < 6; ++face) {
        for (int iu = 0; iu < kCells; ++iu) {
            // The nesting of face, iu and iv makes the running cell number equal (face * kCells +
            // iu) * kCells + iv, the number CellOf computes.
            for (int iv = 0; iv < kCells; ++iv, ++cell) {
                // A cell is 2 / 64 = 0.03125 wide: iu = 0 covers -1 to -0.96875, and iu = 63 ends
                // at 1.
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
                // -2 is below any product of two nearly unit vectors, so it marks an entry as left
                // out. If no entry is near the centre, bestLower stays at -2, the fullScan test
                // below holds, and the list made from these placeholders is not used.
                double bestLower = -2.0;
                for (std::size_t k = 0; k < kMd2VertexNormals.size(); ++k) {
                    const double c = centre[0] * unit[k][0] + centre[1] * unit[k][1] + centre[2] * unit[k][2];
                    upper[k] = -2.0;
                    // Comparing cosines skips the acos for entries 0.4 radians or more from the
                    // centre.
                    if (c <= cosNear) continue; // bounded below, checked after the loop
                    // Only the upper side needs a limit, since c is already above cos(0.4), about
                    // 0.921.
                    const double theta = std::acos(std::min(c, 1.0));
                    // When the entry lies inside the ball the smallest possible angle is 0;
                    // without the max the cosine of a negative angle would understate the upper
                    // bound. With a radius of 0.022, an entry at 0.1 scores at least about 0.9926
                    // and one at 0.2 at most about 0.9842, so the second is dropped.
                    upper[k] = length[k] * std::cos(std::max(0.0, theta - radius));
                    bestLower = std::max(bestLower, length[k] * std::cos(theta + radius));
                }
                // Every entry left out scores at most this; it must lie clearly below the winner.
                const double farUpper = 1.001 * std::cos(std::max(0.0, kNear - radius));
                result.fullScan[cell] = bestLower - kDotMargin <= farUpper;
                result.start[cell] = static_cast<std::uint32_t>(result.entries.size());
                // This needs a second pass because bestLower is final only after all entries have
                // been bounded. Walking k upwards gives the list its ascending order.
                for (std::size_t k = 0; k < kMd2VertexNormals.size(); ++k)
                    if (upper[k] >= bestLower - kDotMargin)
                        result.entries.push_back(static_cast<std::uint8_t>(k));
                // An empty list would offer no winner, so such a cell goes to the full scan as
                // well.
                if (result.entries.size() == result.start[cell]) result.fullScan[cell] = 1;
            }
        }
    }
    // The closing offset lets the last cell's count be taken as start[c + 1] - start[c] like any
    // other.
    result.start[kCellCount] = static_cast<std::uint32_t>(result.entries.size());
    result.packed.assign(kCellCount, 0);
    for (std::size_t c = 0; c < static_cast<std::size_t>(kCellCount); ++c) {
        const std::uint32_t count = result.start[c + 1] - result.start[c];
        // The word has 8 bits for the count and 24 for the offset. A cell that does not fit keeps
        // 0 and is scanned in full, which costs time but gives the same answer.
        if (result.fullScan[c] || count > 255 || result.start[c] >= (1u << 24)) continue;
        // Three candidates at offset 1000 become 0x030003E8; a lone candidate 5 becomes
        // 0x01000005, with the answer in the word itself.
        result.packed[c] = (count << 24) | (count == 1 ? result.entries[result.start[c]] : result.start[c]);
    }
    return result;
}

// The static is built by the first call; C++ makes other threads that arrive meanwhile wait, and
// the finished object is const, so callers can share it.
const CellCandidates& Candidates() {
    static const CellCandidates c = BuildCandidates();
    return c;
}

// The table as three arrays, for the inner loop.
struct TableColumns {
    // Position i is the same entry as in kMd2VertexNormals, because BestIndex returns the position
    // it finds here as the table index.
    std::array<float, kMd2NormalCount> x{}, y{}, z{};
    TableColumns() {
        for (std::size_t i = 0; i < kMd2VertexNormals.size(); ++i) {
            x[i] = kMd2VertexNormals[i].x;
            y[i] = kMd2VertexNormals[i].y;
            z[i] = kMd2VertexNormals[i].z;
        }
    }
};

// Built once on the first call, under the same rule as Candidates.
const TableColumns& Columns() {
    static const TableColumns c;
    return c;
}

// The component of largest magnitude chooses the face, and the other two divided by that magnitude
// fall in -1 to 1, which is scaled to 0 to 64. For (0.28, 0, 0.96) the face is 4, toCell is 33.33,
// the indices are 41 and 32, and the cell is (4 * 64 + 41) * 64 + 32 = 19040.
inline int CellOf(float nx, float ny, float nz) {
    const float a[3] = {std::fabs(nx), std::fabs(ny), std::fabs(nz)};
    const float c[3] = {nx, ny, nz};
    // Equal magnitudes go to the lower axis. The chosen magnitude is the divisor below, so the
    // vector must not be zero; the length test in BestIndex ensures that.
    const int axis = ((a[0] >= a[1]) & (a[0] >= a[2])) ? 0 : (a[1] >= a[2] ? 1 : 2);
    const int face = 2 * axis + (c[axis] < 0 ? 1 : 0);
    const float toCell = 0.5f * kCells / a[axis];
    auto index = [toCell](float x) {
        const int i = static_cast<int>(x * toCell + 0.5f * kCells);
        // A component as large as the dominant one scales to 64, one past the last cell, and is
        // brought back to 63. Rounding may also pick the neighbour of the true cell, which the
        // padded radius allows for.
        return std::clamp(i, 0, kCells - 1);
    };
    return (face * kCells + index(c[axis == 0 ? 1 : 0])) * kCells + index(c[axis == 2 ? 1 : 2]);
}

// The dot products are those of Dot(n, entry), term by term in the same order.
inline int BestIndex(float nx, float ny, float nz, const CellCandidates& c, const TableColumns& t) {
    const float len2 = nx * nx + ny * ny + nz * nz;
    // The negated form also sends a NaN length to the full scan. The cell bounds assume a unit
    // direction, so vectors outside this narrow range cannot use the lists.
    if (!(len2 > 0.999f && len2 < 1.001f)) return BestNormalIndexLiteral(Vec3(nx, ny, nz));
    const std::uint32_t word = c.packed[static_cast<std::size_t>(CellOf(nx, ny, nz))];
    const std::uint32_t count = word >> 24, first = word & 0xFFFFFFu;
    // For a single candidate the low 24 bits are the table index, not an offset, so no product is
    // needed.
    if (count == 1) return static_cast<int>(first);
    if (count == 0) return BestNormalIndexLiteral(Vec3(nx, ny, nz));
    const std::uint32_t end = first + count;
    // Same start values and same strict comparison as BestNormalIndexLiteral, so ties and the
    // initial index behave alike.
    int best = 0;
    float bestDot = -1.0f;
    for (std::uint32_t k = first; k < end; ++k) {
        const std::size_t i = c.entries[k];
        const float d = nx * t.x[i] + ny * t.y[i] + nz * t.z[i];
        if (d > bestDot) {
            bestDot = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

// Fetches both shared tables on each call; ComputeNormalIndices takes the references once and
// calls BestIndex directly in its loop.
int BestNormalIndex(const Vec3& n) {
    return BestIndex(n.x, n.y, n.z, Candidates(), Columns());
}

// A counting sort: count the triangles per vertex, turn the counts into offsets, then fill the
// lists. Triangles (0, 1, 2) and (2, 1, 3) with four vertices give counts 1, 2, 2, 1, offsets 0,
// 1, 3, 5, 6 and lists 0 | 0 1 | 0 1 | 1. A negative vertex count is treated as 0.
void VertexTriangleAdjacency::Build(const std::vector<TModelTriangle>& tris, int numVerts) {
    const auto nv = static_cast<std::size_t>(std::max(numVerts, 0));
    start_.assign(nv + 1, 0);
    // Both passes go through this one visitor so that they accept exactly the same corners; if
    // they differed, the fill would run out of a vertex's range.
    auto forEachCorner = [&](auto&& visit) {
        for (std::size_t t = 0; t < tris.size(); ++t) {
            const auto& v = tris[t].Verts;
            for (int k = 0; k < 3; ++k) {
                const int c = v[static_cast<std::size_t>(k)];
                // The sign is tested first because a negative index would turn into a huge
                // unsigned one in the cast.
                if (c < 0 || static_cast<std::size_t>(c) >= nv) continue;
                // A triangle that names a vertex twice counts once.
                bool seen = false;
                for (int e = 0; e < k; ++e)
                    seen = seen || v[static_cast<std::size_t>(e)] == c;
                if (!seen) visit(static_cast<std::size_t>(c), static_cast<std::int32_t>(t));
            }
        }
    };
    // Counting one slot higher makes the running sum leave the start of vertex v in start_[v] and
    // its end in start_[v + 1].
    forEachCorner([&](std::size_t v, std::int32_t) { ++start_[v + 1]; });
    for (std::size_t v = 0; v < nv; ++v)
        start_[v + 1] += start_[v];
    tris_.assign(static_cast<std::size_t>(start_[nv]), 0);
    // The fill advances a copy, since start_ has to keep the offsets. The last offset belongs to
    // no vertex and is left out.
    std::vector<std::int32_t> fill(start_.begin(), start_.end() - 1);
    // Triangles are visited in ascending order, so each list is ascending too. That fixes the
    // order of the float additions in ComputeNormalIndices, on which the last bits of a sum
    // depend.
    forEachCorner([&](std::size_t v, std::int32_t t) { tris_[static_cast<std::size_t>(fill[v]++)] = t; });
}

namespace {

// Normalises the vectors (x[i], y[i], z[i]) as Vec3::Normalize does, in passes over the arrays so
// that the square roots and divisions of different vectors overlap.
void NormalizeAll(NormalScratch& s, std::size_t n) {
    // All four arrays must hold at least n elements. The length array is only working space: the
    // four-lane path does not write it, and the scalar path leaves factors in it, not lengths.
    float *x = s.x.data(), *y = s.y.data(), *z = s.z.data(), *len = s.length.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four at a time: square root, double division and rounding are IEEE operations, so the lanes
    // give exactly the scalar results.
    const __m128d one = _mm_set1_pd(1.0);
    // Leaves i at the first vector not yet done: with n = 10 the lanes take 0 to 7 and the scalar
    // loops take 8 and 9.
    for (; i + 4 <= n; i += 4) {
        const __m128 vx = _mm_loadu_ps(x + i), vy = _mm_loadu_ps(y + i), vz = _mm_loadu_ps(z + i);
        const __m128 l =
            _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz)));
        // The reciprocal is taken in double and then rounded to float, as in the scalar loop; a
        // float division could round differently. A double register holds two values, so the four
        // lengths are handled in halves.
        const __m128 lo = _mm_cvtpd_ps(_mm_div_pd(one, _mm_cvtps_pd(l)));
        const __m128 hi = _mm_cvtpd_ps(_mm_div_pd(one, _mm_cvtps_pd(_mm_movehl_ps(l, l))));
        const __m128 zero = _mm_cmpeq_ps(l, _mm_setzero_ps());
        // A select without branches: lanes of zero length take the factor 1, which also discards
        // the infinity that 1 / 0 produced there.
        const __m128 inv =
            _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(1.0f)), _mm_andnot_ps(zero, _mm_movelh_ps(lo, hi)));
        _mm_storeu_ps(x + i, _mm_mul_ps(vx, inv));
        _mm_storeu_ps(y + i, _mm_mul_ps(vy, inv));
        _mm_storeu_ps(z + i, _mm_mul_ps(vz, inv));
    }
#endif
    for (std::size_t k = i; k < n; ++k)
        len[k] = std::sqrt(x[k] * x[k] + y[k] * y[k] + z[k] * z[k]);
    // A zero length leaves the vector as it is, which a factor of 1 does exactly.
    for (std::size_t k = i; k < n; ++k)
        len[k] = len[k] == 0.0f ? 1.0f : static_cast<float>(1.0 / static_cast<double>(len[k]));
    for (std::size_t k = i; k < n; ++k) {
        x[k] *= len[k];
        y[k] *= len[k];
        z[k] *= len[k];
    }
}

} // namespace

// The adjacency must come from the same triangles, since its numbers index the face normals
// directly. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) the face normal is (0, 0, 1), and a
// vertex used by that triangle alone is looked up as (0, 0, -1), which is entry 84.
void ComputeNormalIndices(const std::vector<TModelTriangle>& tris, const VertexTriangleAdjacency& adjacency,
                          const std::vector<TModelVertex>& frame, NormalScratch& scratch,
                          std::vector<std::uint8_t>& out) {
    const std::size_t nt = tris.size(), nv = frame.size();
    // The arrays hold one value per triangle first and one per vertex later, so they are sized for
    // the larger number.
    const std::size_t n = std::max(nt, nv);
    scratch.x.resize(n);
    scratch.y.resize(n);
    scratch.z.resize(n);
    scratch.length.resize(n);
    for (std::size_t t = 0; t < nt; ++t) {
        const auto& v = tris[t].Verts;
        const auto i0 = static_cast<std::size_t>(v[0]), i1 = static_cast<std::size_t>(v[1]),
                   i2 = static_cast<std::size_t>(v[2]);
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || i0 >= nv || i1 >= nv || i2 >= nv) {
            // The slot must be written even for a skipped triangle: its valid corners still list
            // it, and the array may hold values from an earlier frame. A zero normal stays zero in
            // NormalizeAll and adds nothing to a sum.
            scratch.x[t] = scratch.y[t] = scratch.z[t] = 0.0f;
            continue;
        }
        const TModelVertex &a = frame[i0], &b = frame[i1], &c = frame[i2];
        // Cross(b - a, c - b), as Vec3's functions compute it.
        const float ex = b.X - a.X, ey = b.Y - a.Y, ez = b.Z - a.Z;
        const float fx = c.X - b.X, fy = c.Y - b.Y, fz = c.Z - b.Z;
        scratch.x[t] = ey * fz - ez * fy;
        scratch.y[t] = ez * fx - ex * fz;
        scratch.z[t] = ex * fy - ey * fx;
    }
    // Normalising before the sums gives every triangle the same weight, whatever its area.
    NormalizeAll(scratch, nt);
    // Sum per vertex in triangle order (the adjacency's order), then reuse the arrays for the sums.
    std::vector<float>& fx = scratch.x;
    std::vector<float>& fy = scratch.y;
    std::vector<float>& fz = scratch.z;
    // Vertices beyond the adjacency have no list, and asking for one would read past its offsets.
    // They keep index 0.
    const std::size_t covered = std::min(nv, static_cast<std::size_t>(adjacency.VertexCount()));
    // The sums need their own storage: writing the sum of vertex v into fx[v] would destroy the
    // normal of triangle v while later vertices may still need it.
    std::vector<float> sums(3 * covered);
    for (std::size_t v = 0; v < covered; ++v) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        for (const std::int32_t* t = adjacency.begin(static_cast<int>(v));
             t != adjacency.end(static_cast<int>(v)); ++t) {
            const auto k = static_cast<std::size_t>(*t);
            x += fx[k];
            y += fy[k];
            z += fz[k];
        }
        sums[3 * v] = x;
        sums[3 * v + 1] = y;
        sums[3 * v + 2] = z;
    }
    for (std::size_t v = 0; v < covered; ++v) {
        fx[v] = sums[3 * v];
        fy[v] = sums[3 * v + 1];
        fz[v] = sums[3 * v + 2];
    }
    NormalizeAll(scratch, covered);
    out.assign(nv, 0);
    const CellCandidates& cells = Candidates();
    const TableColumns& columns = Columns();
    // The index is at most 161 and fits the byte. A vertex without triangles has a zero sum, which
    // fails the unit-length test and gets 0 from the full scan.
    for (std::size_t v = 0; v < covered; ++v)
        out[v] = static_cast<std::uint8_t>(BestIndex(-fx[v], -fy[v], -fz[v], cells, columns));
}

} // namespace karst
