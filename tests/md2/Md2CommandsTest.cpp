/*
 * Checks the MD2 command lists that BuildCommandList makes from small hand-made meshes, generated
 * tori and spheres, and model files. Small cases spell out the expected runs through Shape. Larger
 * ones compare the words with those of literal::CommandBuilder, and most also compare DrawnFaces
 * with ModelFaces, which does not rely on that builder and so would show an error both had in
 * common. The remaining checks cover the run length, the triangle limit and bad indices.
 */
#include "formats/Md2Commands.h"
#include "LiteralMd2.h"
#include "Md2TestModels.h"
#include "formats/Md2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace karst {
namespace {

using testmodels::MakeTorus;
using testmodels::SetCounts;

// Each entry of tris holds three vertex indices and then the three skin vertex indices of the same
// corners. Skin vertex i lies at (i, 2i), so no two share a coordinate pair. SetCounts has to run
// first, because the loops write into the model's arrays by index.
void AddTriangles(TCompleteModel& m, const std::vector<std::array<int, 6>>& tris, int numVerts,
                  int numSkinVerts) {
    SetCounts(m, 0, 64, 32, numVerts, numSkinVerts, static_cast<int>(tris.size()), 1);
    for (std::size_t i = 0; i < tris.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            m.Tris[i].Verts[static_cast<std::size_t>(k)] =
                static_cast<std::int16_t>(tris[i][static_cast<std::size_t>(k)]);
            m.Tris[i].SkinVerts[static_cast<std::size_t>(k)] =
                static_cast<std::int16_t>(tris[i][static_cast<std::size_t>(k) + 3]);
        }
    for (int i = 0; i < numSkinVerts; ++i) {
        m.SkinVerts[static_cast<std::size_t>(i)].S = static_cast<float>(i);
        m.SkinVerts[static_cast<std::size_t>(i)].T = static_cast<float>(2 * i);
    }
}

// The run structure of a list: count words and vertex indices, without the texture coordinates.
std::vector<int> Shape(const std::vector<std::int32_t>& words) {
    std::vector<int> shape;
    std::size_t i = 0;
    while (i < words.size() && words[i] != 0) {
        const int n = words[i];
        shape.push_back(n);
        // An entry is three words, s, t and the vertex, and the 1 skips the count word. For the
        // first run the vertices are words 3, 6, 9 and so on.
        for (int k = 0; k < std::abs(n); ++k)
            shape.push_back(words[i + 1 + 3 * static_cast<std::size_t>(k) + 2]);
        i += 1 + 3 * static_cast<std::size_t>(std::abs(n));
    }
    // This 0 is added here and not read from the list, so Shape alone does not show that the list
    // was closed.
    shape.push_back(0);
    return shape;
}

// The faces a list draws, each as its three vertex indices turned to start at the smallest (the
// winding kept), sorted: strips alternate their winding, fans turn around their first vertex.
std::vector<std::array<int, 3>> DrawnFaces(const std::vector<std::int32_t>& words) {
    std::vector<std::array<int, 3>> faces;
    std::size_t i = 0;
    while (i < words.size() && words[i] != 0) {
        const int n = std::abs(words[i]);
        std::vector<int> v;
        for (int k = 0; k < n; ++k)
            v.push_back(words[i + 1 + 3 * static_cast<std::size_t>(k) + 2]);
        for (int k = 0; k + 2 < n; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            // In a strip every second triangle has its first two corners swapped to keep the
            // winding: 0 1 2 3 gives 0 1 2 and 2 1 3. The second is then turned to 1 3 2.
            std::array<int, 3> f = words[i] < 0 ? std::array<int, 3>{v[0], v[uk + 1], v[uk + 2]}
                                   : k % 2 == 0 ? std::array<int, 3>{v[uk], v[uk + 1], v[uk + 2]}
                                                : std::array<int, 3>{v[uk + 1], v[uk], v[uk + 2]};
            std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
            faces.push_back(f);
        }
        i += 1 + 3 * static_cast<std::size_t>(n);
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

// Uses the same turned and sorted form as DrawnFaces. Repeated faces stay in the vector, so
// equality means that each face is drawn as often as the model has it, with the same winding.
std::vector<std::array<int, 3>> ModelFaces(const TCompleteModel& m) {
    std::vector<std::array<int, 3>> faces;
    for (const auto& t : m.Tris) {
        std::array<int, 3> f{t.Verts[0], t.Verts[1], t.Verts[2]};
        std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
        faces.push_back(f);
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

// The length is in vertices, not triangles, and the sign that marks a fan is dropped.
int LongestRun(const std::vector<std::int32_t>& words) {
    int longest = 0;
    for (std::size_t i = 0; i < words.size() && words[i] != 0;
         i += 1 + 3 * static_cast<std::size_t>(std::abs(words[i])))
        longest = std::max(longest, std::abs(words[i]));
    return longest;
}

// All six trials have length 1, so the first one stays, a fan from corner 0. The 11 words are one
// count, three entries of three words and the closing 0.
TEST(Md2CommandList, SingleTriangleIsAFanOfThree) {
    TCompleteModel m;
    AddTriangles(m, {{0, 1, 2, 0, 1, 2}}, 3, 3);
    Md2CommandList list;
    ASSERT_TRUE(BuildCommandList(m, list).Ok());
    EXPECT_EQ(Shape(list.words), (std::vector<int>{-3, 0, 1, 2, 0}));
    ASSERT_EQ(list.words.size(), 11u);
    // s, t are the skin-vertex centres as fractions of the skin size.
    EXPECT_EQ(std::bit_cast<float>(list.words[1]), 0.5f / 64.0f);
    EXPECT_EQ(std::bit_cast<float>(list.words[2]), 0.5f / 32.0f);
    EXPECT_EQ(std::bit_cast<float>(list.words[4]), 1.5f / 64.0f);
    EXPECT_EQ(std::bit_cast<float>(list.words[5]), 2.5f / 32.0f);
    EXPECT_EQ(list.numGlVerts, 3);
}

// Triangle 1 has the edge 2 to 1, which a fan reaches only when it starts at corner 2, giving 2 0
// 1 and then 3. Strips also reach two triangles, but the fan was found first and wins the tie.
TEST(Md2CommandList, SharedEdgeGivesAFanFromTheThirdCorner) {
    TCompleteModel m;
    AddTriangles(m, {{0, 1, 2, 0, 1, 2}, {2, 1, 3, 2, 1, 3}}, 4, 4);
    Md2CommandList list;
    ASSERT_TRUE(BuildCommandList(m, list).Ok());
    EXPECT_EQ(Shape(list.words), (std::vector<int>{-4, 2, 0, 1, 3, 0}));
}

// The triangles share vertices 1 and 2, but the first uses skin vertices 1 and 2 there and the
// second 5 and 4, so no run may cross the edge.
TEST(Md2CommandList, DifferentSkinVerticesOnTheEdgeSplitTheRun) {
    TCompleteModel m;
    AddTriangles(m, {{0, 1, 2, 0, 1, 2}, {2, 1, 3, 4, 5, 3}}, 4, 6);
    Md2CommandList list;
    ASSERT_TRUE(BuildCommandList(m, list).Ok());
    EXPECT_EQ(Shape(list.words), (std::vector<int>{-3, 0, 1, 2, -3, 2, 1, 3, 0}));
}

TEST(Md2CommandList, RunStopsAtATakenTriangleEvenIfALaterOneMatches) {
    // Triangle 1 continues triangle 0's fan and is emitted with it; triangle 2 would continue the
    // fan of triangle 1 from the same edge but the search meets triangle 1 first only from run 0.
    TCompleteModel m;
    AddTriangles(m, {{0, 1, 2, 0, 1, 2}, {2, 1, 3, 2, 1, 3}, {2, 1, 4, 2, 1, 4}}, 5, 5);
    Md2CommandList list;
    ASSERT_TRUE(BuildCommandList(m, list).Ok());
    literal::CommandBuilder oracle(m);
    oracle.Build();
    EXPECT_EQ(list.words, oracle.glCmds);
    // Triangles 1 and 2 both have the edge 2 to 1. The lower index is taken, the fan moves on to
    // the edge 2 to 3, and triangle 2 is left as a run of its own.
    EXPECT_EQ(Shape(list.words), (std::vector<int>{-4, 2, 0, 1, 3, -3, 2, 1, 4, 0}));
}

TEST(Md2CommandList, MatchesThePlainSearchOnGeneratedModels) {
    struct Case {
        int rings, sides;
        unsigned seed;
    };
    // 24 x 20 and the larger tori hold strips that would run past 128 vertices.
    for (const Case c : {Case{4, 3, 0}, Case{8, 6, 0}, Case{8, 6, 7}, Case{16, 12, 3}, Case{24, 20, 0},
                         Case{24, 20, 9}, Case{40, 50, 11}, Case{32, 64, 5}}) {
        TCompleteModel m;
        MakeTorus(m, c.rings, c.sides, 1, c.seed);
        Md2CommandList list;
        literal::CommandBuilder oracle(m);
        oracle.Build();
        SCOPED_TRACE(testing::Message() << c.rings << "x" << c.sides << " seed " << c.seed);
        ASSERT_TRUE(BuildCommandList(m, list).Ok());
        EXPECT_EQ(list.words, oracle.glCmds);
        // Equal words show the same choice of runs; this check shows that those runs also cover
        // the mesh with the right winding.
        EXPECT_EQ(DrawnFaces(list.words), ModelFaces(m));
        EXPECT_LE(LongestRun(list.words), kMaxStripVerts);
    }
    for (unsigned seed : {0u, 1u, 2u}) {
        TCompleteModel m;
        testmodels::MakeTori(m, 64, 1, seed); // 4096 triangles
        Md2CommandList list;
        literal::CommandBuilder oracle(m);
        oracle.Build();
        ASSERT_TRUE(BuildCommandList(m, list).Ok());
        EXPECT_EQ(list.words, oracle.glCmds) << seed;
    }
}

TEST(Md2CommandList, SphereOfFourThousandFacesDrawsEveryFaceOnce) {
    TCompleteModel m;
    testmodels::MakeSphere(m, 50, 41, 1);
    // Stops the test if the generator's size changes, as the oracle has room for 4096 triangles.
    ASSERT_EQ(m.Tris.size(), 4000u);
    Md2CommandList list;
    ASSERT_TRUE(BuildCommandList(m, list).Ok());
    literal::CommandBuilder oracle(m);
    oracle.Build();
    EXPECT_EQ(list.words, oracle.glCmds);
    EXPECT_EQ(DrawnFaces(list.words), ModelFaces(m));
    EXPECT_LE(LongestRun(list.words), kMaxStripVerts);
}

TEST(Md2CommandList, MatchesThePlainSearchOnRealModels) {
    for (const char* path : testmodels::kRealMd2Files) {
        TCompleteModel m;
        // A file that fails to load ends the whole test here, so the paths after it are not tried.
        ASSERT_TRUE(LoadMD2(m, path, "").Ok()) << path;
        Md2CommandList list;
        ASSERT_TRUE(BuildCommandList(m, list).Ok());
        literal::CommandBuilder oracle(m);
        oracle.Build();
        EXPECT_EQ(list.words, oracle.glCmds) << path;
        EXPECT_EQ(DrawnFaces(list.words), ModelFaces(m)) << path;
    }
}

TEST(Md2CommandList, LimitsAreRefusedInsteadOfOverrun) {
    TCompleteModel m;
    // 4096 unconnected triangles fit; one more does not.
    std::vector<std::array<int, 6>> tris(4096, {0, 1, 2, 0, 1, 2});
    // Copies of one triangle have no edge in opposite directions, so none can be joined. The list
    // then has 4096 runs of ten words and the closing 0, 40961 words in all.
    AddTriangles(m, tris, 3, 3);
    Md2CommandList list;
    EXPECT_TRUE(BuildCommandList(m, list).Ok());
    // The oracle is left out of this test, because its triUsed array ends at 4096 triangles.
    tris.push_back({0, 1, 2, 0, 1, 2});
    AddTriangles(m, tris, 3, 3);
    EXPECT_EQ(
        BuildCommandList(m, list).Text(),
        "Warning: Too Many Faces to Save (the MD2 command list holds at most 4096). File Save aborted.\n");

    // With three vertices the valid indices are 0 to 2, so 3 is the first bad one. The model is
    // back to one triangle, which keeps the face limit from being the reason for the refusal.
    AddTriangles(m, {{0, 1, 3, 0, 1, 2}}, 3, 3);
    EXPECT_EQ(BuildCommandList(m, list).Text(),
              "Warning: A face refers to a vertex or skin vertex that does not exist. File Save aborted.\n");
}

TEST(Md2CommandList, RunEndsAtOneHundredTwentyEightVertices) {
    // A fan of n triangles around vertex 0 holds n + 2 vertices: 126 triangles fill one run
    // exactly; from the 127th on the fan goes on in a new run that starts at the first triangle
    // left over (its own fan of the same centre).
    struct Case {
        int faces;
        std::vector<int> counts; // the runs' count words
    };
    // 300 faces split into 126 + 126 + 48, and 48 triangles need 50 vertices, hence -50. With 127
    // faces the single one left over becomes a run of 3.
    for (const Case& c : {Case{126, {-128}}, Case{127, {-128, -3}}, Case{300, {-128, -128, -50}}}) {
        std::vector<std::array<int, 6>> fan;
        for (int i = 0; i < c.faces; ++i)
            fan.push_back({0, i + 1, i + 2, 0, i + 1, i + 2});
        TCompleteModel m;
        AddTriangles(m, fan, c.faces + 2, c.faces + 2);
        Md2CommandList list;
        ASSERT_TRUE(BuildCommandList(m, list).Ok()) << c.faces;
        literal::CommandBuilder oracle(m);
        oracle.Build();
        EXPECT_EQ(list.words, oracle.glCmds) << c.faces;
        std::vector<int> counts;
        // Steps from count word to count word and keeps the sign, so a strip of the right length
        // would fail the comparison too.
        for (std::size_t i = 0; list.words[i] != 0;
             i += 1 + 3 * static_cast<std::size_t>(std::abs(list.words[i])))
            counts.push_back(list.words[i]);
        EXPECT_EQ(counts, c.counts) << c.faces;
        EXPECT_EQ(DrawnFaces(list.words), ModelFaces(m)) << c.faces;
    }
}

} // namespace
} // namespace karst
