// The skin mapping operations: picking, the selection commands, Mirror, Weld, Detach and Delete.
#include "skins/SkinMapping.h"
#include "SkinTestModel.h"

#include <gtest/gtest.h>

namespace karst {
namespace {

using test::Corners;
using test::MakeQuadModel;
using test::MakeSkinModel;
using test::SelectedSkinVerts;
using test::SkinSelectedTris;

TEST(SkinPickTest, PointInTriangleInsideOutsideAndBoundingBox) {
    const SkinPoint a{0, 0}, b{10, 0}, c{0, 10};
    struct Case {
        SkinPoint q;
        bool inside;
    };
    // The slanted edge is the line S + T = 10. (4.9, 4.9) adds up to 9.8 and is inside, (6, 6)
    // adds up to 12 and is outside, although both pass the bounding box. Points exactly on an edge
    // are not pinned down here.
    const Case cases[] = {
        {{2, 2}, true},   {{3, 5}, true},   {{4.9f, 4.9f}, true}, // inside
        {{6, 6}, false},  {{9, 9}, false},  // in the bounding box, beyond the slanted edge
        {{-1, 2}, false}, {{2, 11}, false}, // outside the bounding box
    };
    for (const auto& cs : cases) {
        EXPECT_EQ(PointInTriangle(a, b, c, cs.q), cs.inside) << cs.q.S << ", " << cs.q.T;
        // The corner order does not matter.
        EXPECT_EQ(PointInTriangle(c, a, b, cs.q), cs.inside) << cs.q.S << ", " << cs.q.T;
    }
}

TEST(SkinPickTest, PointInRectIsClosedAndTakesCornersInEitherOrder) {
    // (10, 30) is a corner of the rectangle itself, so both limits have to be inclusive.
    EXPECT_TRUE(PointInRect({10, 10}, {20, 30}, {10, 30}));
    EXPECT_TRUE(PointInRect({20, 30}, {10, 10}, {20, 10}));
    // The first corner has the larger S but the smaller T, so the limits must be sorted for each
    // axis separately; swapping the two points as a whole would not do.
    EXPECT_TRUE(PointInRect({20, 10}, {10, 30}, {15, 20}));
    EXPECT_FALSE(PointInRect({10, 10}, {20, 30}, {20.01f, 20}));
    EXPECT_FALSE(PointInRect({10, 10}, {20, 30}, {15, 9.99f}));
}

TEST(SkinClickSelectTest, VerticesWithinOnePixelOnBothAxesAreHitAndOthersKeepTheirFlag) {
    TCompleteModel m;
    // The limit is strict: an offset of 0.99 on both axes is a hit, while an offset of exactly 1
    // on a single axis, as for vertices 2 and 3, is a miss.
    MakeSkinModel(m, 64, 64, 1, {{0, 0, 0}}, {}, {{10, 10}, {10.99f, 9.01f}, {11, 10}, {10, 11}, {40, 40}});
    // Vertex 4 is far from both clicks. It shows that a click writes the new flag to the vertices
    // it hits and does not clear the selection first.
    m.SkinVerts[4].Selected = 1;
    SkinClickSelect(m, SkinElementMode::SkinVertices, {10, 10}, 1);
    EXPECT_EQ(SelectedSkinVerts(m), (std::vector<int>{0, 1, 4}));
    // The last argument is the flag value to store, so 0 deselects. Vertices 0 and 1 are within
    // half a pixel of this point.
    SkinClickSelect(m, SkinElementMode::SkinVertices, {10.5f, 9.5f}, 0);
    EXPECT_EQ(SelectedSkinVerts(m), (std::vector<int>{4}));
}

TEST(SkinClickSelectTest, FaceClickTakesEveryTriangleUnderThePoint) {
    TCompleteModel m;
    // Two overlapping skin triangles and one elsewhere.
    MakeSkinModel(m, 64, 64, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                  {{{0, 1, 2}, {0, 1, 2}}, {{0, 1, 2}, {3, 4, 5}}, {{0, 1, 2}, {6, 7, 8}}},
                  {{0, 0}, {20, 0}, {0, 20}, {2, 2}, {22, 2}, {2, 22}, {40, 40}, {50, 40}, {40, 50}});
    // (5, 5) is inside triangle 0 and also inside triangle 1, which is the same shape moved by (2,
    // 2). The search must not stop at the first hit. Faces carry their own flag, SkinSelected,
    // apart from the Selected flag of the skin vertices.
    SkinClickSelect(m, SkinElementMode::SkinFaces, {5, 5}, 1);
    EXPECT_EQ(SkinSelectedTris(m), (std::vector<int>{0, 1}));
    SkinClickSelect(m, SkinElementMode::SkinFaces, {1, 1}, 0); // inside the first only
    EXPECT_EQ(SkinSelectedTris(m), (std::vector<int>{1}));
}

TEST(SkinBoxSelectTest, VerticesInsideTheClosedBoxAndFacesWithACornerInIt) {
    TCompleteModel m;
    MakeQuadModel(m);
    // The box is given from its larger corner to its smaller one, and vertex 3 at (30, 20) lies
    // exactly on that corner. It counts as inside.
    SkinBoxSelect(m, SkinElementMode::SkinVertices, {30, 20}, {9, 10}, 1);
    EXPECT_EQ(SelectedSkinVerts(m), (std::vector<int>{0, 1, 2, 3}));
    // Vertices 1 and 3 have S = 30 and are cleared; 0 and 2 have S = 10 and keep their flag, since
    // the box starts at 29.
    SkinBoxSelect(m, SkinElementMode::SkinVertices, {29, 0}, {40, 30}, 0);
    EXPECT_EQ(SelectedSkinVerts(m), (std::vector<int>{0, 2}));

    // Only skin vertex 3 (30, 20) is in the box: the second triangle uses it.
    SkinBoxSelect(m, SkinElementMode::SkinFaces, {29, 19}, {31, 21}, 1);
    EXPECT_EQ(SkinSelectedTris(m), (std::vector<int>{1}));
    // A box over the whole skin clears the face flag again, with the same value argument as for
    // vertices.
    SkinBoxSelect(m, SkinElementMode::SkinFaces, {0, 0}, {64, 32}, 0);
    EXPECT_TRUE(SkinSelectedTris(m).empty());
}

// A strip of three skin triangles chained through shared skin vertices 2 and 4, and one apart:
// (0,1,2) (2,3,4) (4,5,6) (7,8,9).
void MakeStrip(TCompleteModel& m) {
    // The positions only have to exist: the select commands are tested on which skin vertices the
    // triangles share, not on where these lie.
    std::vector<std::array<float, 2>> sv;
    for (int i = 0; i < 10; ++i)
        sv.push_back({4.0f * i, 2.0f + (i % 2)});
    MakeSkinModel(
        m, 64, 64, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{{0, 1, 2}, {0, 1, 2}}, {{0, 1, 2}, {2, 3, 4}}, {{0, 1, 2}, {4, 5, 6}}, {{0, 1, 2}, {7, 8, 9}}}, sv);
}

TEST(SkinSelectCommandTest, EachCommandInBothModes) {
    struct Case {
        const char* name;
        SkinElementMode mode;
        SkinSelectCommand command;
        std::vector<int> before;
        std::vector<int> after;
    };
    const auto V = SkinElementMode::SkinVertices;
    const auto F = SkinElementMode::SkinFaces;
    // Connected spreads until nothing new is reached: from vertex 0 through 2 and 4 up to 6, but
    // not to the separate triangle (7,8,9). Touching is a single step from the selection as it was
    // at the start. Vertex 0 gives 0, 1, 2 and must not go on through the newly selected 2, while
    // vertex 4 lies in two triangles and so gives 2 to 6.
    const Case cases[] = {
        {"all vertices", V, SkinSelectCommand::All, {3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"none vertices", V, SkinSelectCommand::None, {3, 5}, {}},
        {"inverse vertices", V, SkinSelectCommand::Inverse, {0, 1, 2, 3, 4, 5, 6}, {7, 8, 9}},
        {"connected vertices", V, SkinSelectCommand::Connected, {0}, {0, 1, 2, 3, 4, 5, 6}},
        {"touching vertices", V, SkinSelectCommand::Touching, {0}, {0, 1, 2}},
        {"touching vertices from a shared one", V, SkinSelectCommand::Touching, {4}, {2, 3, 4, 5, 6}},
        {"all faces", F, SkinSelectCommand::All, {}, {0, 1, 2, 3}},
        {"none faces", F, SkinSelectCommand::None, {1, 3}, {}},
        {"inverse faces", F, SkinSelectCommand::Inverse, {1}, {0, 2, 3}},
        {"connected faces", F, SkinSelectCommand::Connected, {0}, {0, 1, 2}},
        {"touching faces", F, SkinSelectCommand::Touching, {0}, {0, 1}},
        {"touching faces from the middle", F, SkinSelectCommand::Touching, {1}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        TCompleteModel m;
        MakeStrip(m);
        for (int i : c.before)
            (c.mode == V ? m.SkinVerts[i].Selected : m.Tris[i].SkinSelected) = 1;
        // Inverse, Connected and Touching start from the flags set just above, so the command must
        // run on a fresh model for each case.
        ApplySkinSelectCommand(m, c.mode, c.command);
        EXPECT_EQ(c.mode == V ? SelectedSkinVerts(m) : SkinSelectedTris(m), c.after) << c.name;
    }
}

TEST(SkinMirrorTest, MirrorsAboutTheMeanOnTheEnabledAxesWhenTheResultStaysInside) {
    TCompleteModel m;
    MakeQuadModel(m);            // 64 x 32
    m.SkinVerts[0].Selected = 1; // (10, 10)
    m.SkinVerts[3].Selected = 1; // (30, 20)
    // The two flags enable S and T in that order. A coordinate becomes twice the mean minus
    // itself: with the mean S at 20, 10 turns into 30 and 30 into 10.
    MirrorSkinSelection(m, SkinElementMode::SkinVertices, true, false);
    EXPECT_EQ(m.SkinVerts[0].S, 30.0f);
    EXPECT_EQ(m.SkinVerts[3].S, 10.0f);
    EXPECT_EQ(m.SkinVerts[0].T, 10.0f);
    // The same pair on T has its mean at 15, so 10 and 20 change places.
    MirrorSkinSelection(m, SkinElementMode::SkinVertices, false, true);
    EXPECT_EQ(m.SkinVerts[0].T, 20.0f);
    EXPECT_EQ(m.SkinVerts[3].T, 10.0f);
    EXPECT_EQ(m.SkinVerts[1].S, 30.0f); // unselected ones stay

    // Three vertices at T 0, 0 and 30 have their mean at 10: T 30 would mirror to -10, so T is left
    // alone while S is mirrored.
    m.SkinVerts[0] = {10, 0, 1};
    m.SkinVerts[1] = {12, 0, 1};
    m.SkinVerts[2] = {14, 30, 1};
    // A fourth selected vertex would shift the mean. With three it is (10 + 12 + 14) / 3 = 12, so
    // S 10 and 14 change places.
    m.SkinVerts[3].Selected = 0;
    // Each axis is accepted or refused as a whole and independently of the other. A result outside
    // the skin is not clamped, since that would distort the shape.
    MirrorSkinSelection(m, SkinElementMode::SkinVertices, true, true);
    EXPECT_EQ(m.SkinVerts[0].S, 14.0f);
    EXPECT_EQ(m.SkinVerts[2].S, 10.0f);
    EXPECT_EQ(m.SkinVerts[0].T, 0.0f);
    EXPECT_EQ(m.SkinVerts[2].T, 30.0f);
    // Face mode mirrors the corners of the skin-selected triangles.
    for (auto& v : m.SkinVerts)
        v.Selected = 0;
    m.Tris[1].SkinSelected = 1; // skin vertices 1 (12, 0), 3 (10, 10), 2 (10, 30): mean S 32 / 3
    // With the vertex flags cleared, the corners come from the triangle flag alone. 12 becomes
    // about 9.33 and 10 becomes about 11.33, while vertex 0, no corner of triangle 1, stays at 14.
    MirrorSkinSelection(m, SkinElementMode::SkinFaces, true, false);
    EXPECT_FLOAT_EQ(m.SkinVerts[1].S, 2.0f * (32.0f / 3.0f) - 12.0f);
    EXPECT_FLOAT_EQ(m.SkinVerts[3].S, 2.0f * (32.0f / 3.0f) - 10.0f);
    EXPECT_EQ(m.SkinVerts[0].S, 14.0f);
}

TEST(SkinWeldTest, SelectedSkinVerticesMergeIntoTheFirstAndUnusedOnesGo) {
    TCompleteModel m;
    // 13 skin vertices; triangles use 5, 9 and 12 among others; 11 is used by nobody.
    std::vector<std::array<float, 2>> sv;
    for (int i = 0; i < 13; ++i)
        sv.push_back({static_cast<float>(i), 1});
    MakeSkinModel(
        m, 64, 64, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{{0, 1, 2}, {0, 5, 1}}, {{0, 1, 2}, {9, 2, 3}}, {{0, 1, 2}, {4, 12, 6}}, {{0, 1, 2}, {7, 8, 10}}},
        sv);
    // Vertex 5 has the lowest index of the three, so corners that use 9 or 12 are redirected to
    // it.
    for (int i : {5, 9, 12})
        m.SkinVerts[i].Selected = 1;
    WeldSkinVerts(m);
    // Before compaction the corners are (0,5,1) (5,2,3) (4,5,6) (7,8,10); 9, 11 and 12 are unused.
    ASSERT_EQ(m.Header.NumSkinVerts, 10);
    ASSERT_EQ(m.SkinVerts.size(), 10u);
    EXPECT_EQ(Corners(m), (std::vector<std::array<int, 3>>{{0, 5, 1}, {5, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    // Removing 9 moves old 10 down by one; 11 and 12 lie behind it and do not affect its number.
    // Corners and skin vertices must be renumbered together, or triangle 3 would point past the
    // end.
    EXPECT_EQ(m.SkinVerts[9].S, 10.0f); // old 10 renumbered

    // Nothing selected: no corner changes, but unused skin vertices still go.
    TCompleteModel n;
    MakeSkinModel(n, 64, 64, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 2, 3}}},
                  {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    // Vertex 1 is used by no triangle and goes. Old 2 and 3 become 1 and 2, so the triangle
    // (0,2,3) now reads (0,1,2).
    WeldSkinVerts(n);
    EXPECT_EQ(Corners(n), (std::vector<std::array<int, 3>>{{0, 1, 2}}));
    EXPECT_EQ(n.SkinVerts[1].S, 2.0f);
}

TEST(SkinDetachTest, SharedSkinVerticesAreCopiedForTheSelectedFaces) {
    TCompleteModel m;
    MakeQuadModel(m); // (0,1,2) and (1,3,2) share 1 and 2
    // This vertex flag is set only to show later that a copy does not inherit it. The choice of
    // what to detach comes from SkinSelected.
    m.SkinVerts[1].Selected = 1;
    m.Tris[1].SkinSelected = 1;
    // Triangle 1 is (1,3,2). Vertex 3 belongs to it alone and is kept; 1 and 2 are also used by
    // triangle 0 and get copies appended at the end, so existing indices stay valid.
    EXPECT_EQ(DetachSkinFaces(m), SkinEditResult::Changed);
    // Copies in corner order: 1 becomes 4, 2 becomes 5; the unselected face keeps the originals.
    EXPECT_EQ(Corners(m), (std::vector<std::array<int, 3>>{{0, 1, 2}, {4, 3, 5}}));
    ASSERT_EQ(m.Header.NumSkinVerts, 6);
    EXPECT_EQ(m.SkinVerts[4].S, 30.0f);
    EXPECT_EQ(m.SkinVerts[4].T, 10.0f);
    // The copy takes the position but starts unselected, and the original at index 1 keeps its
    // flag.
    EXPECT_EQ(m.SkinVerts[4].Selected, 0);
    EXPECT_EQ(m.SkinVerts[5].S, 10.0f);
    EXPECT_EQ(m.SkinVerts[1].Selected, 1);

    // Now nothing is shared any more: detaching again changes nothing.
    EXPECT_EQ(DetachSkinFaces(m), SkinEditResult::Unchanged);
    EXPECT_EQ(m.Header.NumSkinVerts, 6);
    // Nor without a skin-selected face.
    TCompleteModel n;
    MakeQuadModel(n);
    EXPECT_EQ(DetachSkinFaces(n), SkinEditResult::Unchanged);
    EXPECT_EQ(Corners(n), (std::vector<std::array<int, 3>>{{0, 1, 2}, {1, 3, 2}}));
}

TEST(SkinDeleteTest, SelectedSkinVerticesGoAndTheirTrianglesFallBackToSkinVertexZero) {
    TCompleteModel m;
    MakeSkinModel(m, 64, 64, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                  {{{0, 1, 2}, {0, 1, 2}}, {{0, 1, 2}, {3, 4, 5}}, {{0, 1, 2}, {5, 2, 4}}},
                  {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    m.SkinVerts[1].Selected = 1;
    m.SkinVerts[3].Selected = 1;
    // Old 0, 2, 4 and 5 become 0, 1, 2 and 3. A triangle that loses even one corner has its three
    // corners set to 0 and is not removed, so the number of triangles stays the same.
    EXPECT_EQ(DeleteSelectedSkinVerts(m), SkinEditResult::Changed);
    ASSERT_EQ(m.Header.NumSkinVerts, 4);
    EXPECT_EQ(m.SkinVerts[1].S, 2.0f);
    EXPECT_EQ(m.SkinVerts[3].S, 5.0f);
    // Triangles 0 and 1 used a deleted skin vertex; triangle 2 is renumbered (5,2,4 -> 3,1,2).
    EXPECT_EQ(Corners(m), (std::vector<std::array<int, 3>>{{0, 0, 0}, {0, 0, 0}, {3, 1, 2}}));
}

TEST(SkinDeleteTest, DeletingEverySkinVertexIsRefusedAndASingleOneIsKept) {
    TCompleteModel m;
    MakeQuadModel(m);
    for (auto& v : m.SkinVerts)
        v.Selected = 1;
    // With no skin vertex left, the fallback to index 0 would have nothing to point at. The call
    // therefore refuses before it changes anything, as the checks on counts and corners show.
    EXPECT_EQ(DeleteSelectedSkinVerts(m), SkinEditResult::AllSelected);
    EXPECT_EQ(m.Header.NumSkinVerts, 4);
    EXPECT_EQ(m.SkinVerts.size(), 4u);
    EXPECT_EQ(Corners(m), (std::vector<std::array<int, 3>>{{0, 1, 2}, {1, 3, 2}}));

    TCompleteModel one;
    MakeSkinModel(one, 8, 8, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 0, 0}}}, {{1, 1}});
    one.SkinVerts[0].Selected = 1;
    // Here too the whole set is selected, but a lone skin vertex is reported as Unchanged, not as
    // AllSelected. The case of a single vertex thus has precedence.
    EXPECT_EQ(DeleteSelectedSkinVerts(one), SkinEditResult::Unchanged);
    EXPECT_EQ(one.SkinVerts.size(), 1u);
}

} // namespace
} // namespace karst
