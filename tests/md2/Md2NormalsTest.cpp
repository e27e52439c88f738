/*
 * Checks how vertex normals are reduced to indices into the fixed MD2 normal table. The tests go
 * from the table itself to the choice of the best entry for one vector and then to whole frames,
 * where a VertexTriangleAdjacency is built once from the triangles and ComputeNormalIndices uses
 * it for frame after frame with a reusable scratch object. The fast routines must agree exactly
 * with plainly written full scans, while the normals stored in real files are matched only by
 * percentage.
 */
#include "formats/Md2Normals.h"
#include "LiteralMd2.h"
#include "Md2TestModels.h"
#include "formats/Md2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace karst {
namespace {

TEST(Md2Normals, TableHoldsUnitVectorsInTheGameOrder) {
    EXPECT_EQ(kMd2VertexNormals[0], Vec3(-0.525731f, 0.0f, 0.850651f));
    EXPECT_EQ(kMd2VertexNormals[161], Vec3(-0.688191f, -0.587785f, -0.425325f));
    for (const Vec3& n : kMd2VertexNormals)
        EXPECT_NEAR(Length(n), 1.0f, 1e-5f);
    // Files store the index and not the vector, so the order of the table is part of the format.
    // An entry must also be its own best match, which a duplicated entry would break.
    for (int i = 0; i < kMd2NormalCount; ++i)
        EXPECT_EQ(BestNormalIndexLiteral(kMd2VertexNormals[static_cast<std::size_t>(i)]), i);
}

TEST(Md2Normals, FastChoiceEqualsTheFullScanEverywhere) {
    std::vector<Vec3> probes = {Vec3(),
                                Vec3(-0.0f, 0.0f, -0.0f),
                                Vec3(1, 0, 0),
                                Vec3(0, -1, 0),
                                Vec3(0, 0, 1),
                                Normalized(Vec3(1, 1, 0)),
                                Normalized(Vec3(1, 1, 1)),
                                Normalized(Vec3(-1, 1, -1)),
                                Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0),
                                Vec3(std::numeric_limits<float>::infinity(), 0, 0),
                                Vec3(3, 4, 0)};
    // Midpoints between neighbouring table entries are where ties and near-ties live.
    for (std::size_t i = 0; i < kMd2VertexNormals.size(); ++i)
        for (std::size_t j = i + 1; j < kMd2VertexNormals.size(); ++j)
            if (Dot(kMd2VertexNormals[i], kMd2VertexNormals[j]) > 0.8f)
                probes.push_back(Normalized(Add(kMd2VertexNormals[i], kMd2VertexNormals[j])));
    // The fixed seed keeps failures repeatable. Three independent normal deviates, once
    // normalized, spread evenly over the sphere, which uniform coordinates would not.
    std::mt19937 rng(42);
    std::normal_distribution<float> g;
    for (int i = 0; i < 300000; ++i)
        probes.push_back(Normalized(Vec3(g(rng), g(rng), g(rng))));
    // Directions on cube-map cell borders.
    for (int i = 0; i <= 64; ++i)
        for (int j = 0; j <= 64; ++j) {
            // 65 steps of 1/32 cover -1 to 1 with both ends; i = 48 gives u = 0.5.
            const float u = -1.0f + static_cast<float>(i) / 32.0f, v = -1.0f + static_cast<float>(j) / 32.0f;
            for (const Vec3& d : {Vec3(1, u, v), Vec3(u, -1, v), Vec3(u, v, 1)})
                probes.push_back(Normalized(d));
        }
    int mismatches = 0;
    // Each mismatch is counted but only the first four are printed, so a broad failure stays
    // readable.
    for (const Vec3& p : probes)
        if (BestNormalIndex(p) != BestNormalIndexLiteral(p) && ++mismatches < 5)
            ADD_FAILURE() << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(BestNormalIndex(Vec3()), 0); // a vertex used by no triangle
}

TEST(Md2Normals, AdjacencyCountsATriangleOncePerVertex) {
    std::vector<TModelTriangle> tris(3);
    tris[0].Verts = {0, 1, 2};
    tris[1].Verts = {2, 2, 3}; // names vertex 2 twice
    tris[2].Verts = {3, 0, 9}; // corner 9 lies outside the vertices
    VertexTriangleAdjacency adj;
    // Vertex 2 lists triangle 1 once although the triangle names it twice; a second entry would
    // count that face twice in the normal. Corner 9 is skipped because only vertices 0 to 4 exist,
    // and vertex 4 gets an empty range.
    adj.Build(tris, 5);
    auto list = [&](int v) { return std::vector<std::int32_t>(adj.begin(v), adj.end(v)); };
    EXPECT_EQ(list(0), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(list(2), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(list(3), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(list(4).empty());
}

TEST(Md2Normals, VertexNormalsPointOutOfTheModel) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 24, 16, 1);
    VertexTriangleAdjacency adj;
    adj.Build(m.Tris, m.Header.NumVerts);
    NormalScratch scratch;
    std::vector<std::uint8_t> idx;
    ComputeNormalIndices(m.Tris, adj, m.Frames[0], scratch, idx);
    const float kPi = 3.14159265f;
    for (int r = 0; r < 24; ++r)
        for (int s = 0; s < 16; ++s) {
            const Vec3 p = m.Frames[0][static_cast<std::size_t>(r * 16 + s)].Pos();
            const float u = 2 * kPi * static_cast<float>(r) / 24.0f;
            // The centre line of the tube is a circle of radius 20 at height 3, and vertex r * 16
            // + s belongs to ring r. The vector from the ring's centre to the vertex points
            // outward; a dot product above 0.9 allows just under 26 degrees for the facets and the
            // coarse table, but fails if the normals are inverted.
            const Vec3 outward =
                Normalized(Subtract(p, Vec3(20.0f * std::cos(u), 20.0f * std::sin(u), 3.0f)));
            EXPECT_GT(Dot(kMd2VertexNormals[idx[static_cast<std::size_t>(r * 16 + s)]], outward), 0.9f);
        }
}

TEST(Md2Normals, FastFrameNormalsEqualThePlainScan) {
    for (unsigned seed : {0u, 9u}) {
        TCompleteModel m;
        testmodels::MakeTorus(m, 20, 14, 6, seed);
        m.Tris[3].Verts[1] = m.Tris[3].Verts[0]; // a triangle naming one vertex twice
        m.Tris[5].Verts = {7, 7, 7};             // and a degenerate one
        VertexTriangleAdjacency adj;
        adj.Build(m.Tris, m.Header.NumVerts);
        // The scratch object and the result vector are shared by all six frames, so anything left
        // over from one frame would show up in the next.
        NormalScratch scratch;
        std::vector<std::uint8_t> idx;
        for (const auto& frame : m.Frames) {
            ComputeNormalIndices(m.Tris, adj, frame, scratch, idx);
            EXPECT_EQ(idx, literal::NormalIndices(m, frame));
        }
    }
}

// The game's files store the normals their tools chose; ours are recomputed from the compressed
// positions, so most but not all agree.
TEST(Md2Normals, MostStoredIndicesOfRealModelsAreReproduced) {
    for (const char* path : testmodels::kRealMd2Files) {
        const std::vector<std::uint8_t> bytes = testmodels::ReadBytes(path);
        TCompleteModel m;
        ASSERT_TRUE(LoadMD2FromMemory(m, bytes.data(), bytes.size(), "").Ok());
        VertexTriangleAdjacency adj;
        adj.Build(m.Tris, m.Header.NumVerts);
        NormalScratch scratch;
        std::vector<std::uint8_t> idx;
        std::size_t same = 0, close = 0, total = 0;
        const std::size_t ofsFrames = static_cast<std::size_t>(m.Header.OfsFrames);
        const std::size_t frameSize = static_cast<std::size_t>(m.Header.FrameSize);
        for (std::size_t f = 0; f < m.Frames.size(); ++f) {
            ComputeNormalIndices(m.Tris, adj, m.Frames[f], scratch, idx);
            for (std::size_t v = 0; v < idx.size(); ++v) {
                // A frame starts with 40 bytes of scale, translate and name. Each vertex then
                // takes four bytes, three for the position and the fourth for the normal index.
                const std::uint8_t stored = bytes[ofsFrames + f * frameSize + 40 + 4 * v + 3];
                same += stored == idx[v];
                close += Dot(kMd2VertexNormals[stored], kMd2VertexNormals[idx[v]]) > 0.8f;
                ++total;
            }
        }
        const double percent = 100.0 * static_cast<double>(same) / static_cast<double>(total);
        std::printf("%s: %.1f%% of %zu stored normal indices reproduced exactly, %.1f%% within a neighbour\n",
                    path, percent, total, 100.0 * static_cast<double>(close) / static_cast<double>(total));
        EXPECT_GT(percent, 50.0) << path;
        EXPECT_GT(static_cast<double>(close), 0.95 * static_cast<double>(total)) << path;
    }
}

} // namespace
} // namespace karst
