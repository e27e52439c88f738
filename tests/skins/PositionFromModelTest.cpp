// Get Position from Model: the six directions with and without "Mirror Reverse Side", the tolerance,
// sharing of the new skin vertices, the selection afterwards and the refusal beyond the limit.
#include "skins/PositionFromModel.h"
#include "SkinTestModel.h"

#include <gtest/gtest.h>

namespace karst {
namespace {

using test::Corners;
using test::MakeSkinModel;
using test::SelectedSkinVerts;
using test::SkinSelectedTris;

// A triangle P, P + u, P + u + w: its normal is u x w.
struct Facing {
    Vec3 normal;
    Vec3 u, w;
};
const Facing kFacings[] = {
    {{-1, 0, 0}, {0, 0, 2}, {0, 3, 0}}, // 0 faces Front
    {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}},  // 1 faces Back
    {{0, 1, 0}, {0, 0, 2}, {3, 0, 0}},  // 2 faces Left
    {{0, -1, 0}, {3, 0, 0}, {0, 0, 2}}, // 3 faces Right
    {{0, 0, -1}, {0, 3, 0}, {2, 0, 0}}, // 4 faces Top
    {{0, 0, 1}, {2, 0, 0}, {0, 3, 0}},  // 5 faces Bottom
};

// Six separate triangles, one facing each direction, all selected, each on its own skin vertices
// 3f .. 3f + 2 at (f, f), (f, f + 1), (f + 1, f).
void MakeSixFaces(TCompleteModel& m) {
    std::vector<Vec3> verts;
    std::vector<test::SkinTri> tris;
    std::vector<std::array<float, 2>> skin;
    for (int f = 0; f < 6; ++f) {
        const Vec3 p(5.0f * f, -2.0f * f, 1.0f + f);
        const Facing& k = kFacings[f];
        verts.push_back(p);
        verts.push_back(Add(p, k.u));
        verts.push_back(Add(Add(p, k.u), k.w));
        tris.push_back({{3 * f, 3 * f + 1, 3 * f + 2}, {3 * f, 3 * f + 1, 3 * f + 2}});
        const float s = static_cast<float>(f);
        skin.push_back({s, s});
        skin.push_back({s, s + 1});
        skin.push_back({s + 1, s});
    }
    MakeSkinModel(m, 256, 256, 1, verts, tris, skin);
    for (auto& t : m.Tris)
        t.Selected = 1;
}

TEST(PositionFromModelTest, FixtureFacesPointTheWayTheyAreNamed) {
    TCompleteModel m;
    MakeSixFaces(m);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(m.Tris[f].Normal, kFacings[f].normal) << f;
}

TEST(PositionFromModelTest, EachDirectionMapsOnlyTheFaceTurnedTowardsItOntoItsAxes) {
    struct Case {
        ProjectionSide side;
        bool mirror;
        int face;  // the triangle turned towards the viewer
        Vec3 s, t; // the model axes that become S and T
    };
    const Case cases[] = {
        {ProjectionSide::Front, false, 0, {0, 1, 0}, {0, 0, -1}},
        {ProjectionSide::Front, true, 0, {0, 1, 0}, {0, 0, -1}},
        {ProjectionSide::Back, false, 1, {0, -1, 0}, {0, 0, -1}},
        {ProjectionSide::Back, true, 1, {0, 1, 0}, {0, 0, -1}},
        {ProjectionSide::Left, false, 2, {-1, 0, 0}, {0, 0, -1}},
        {ProjectionSide::Left, true, 2, {1, 0, 0}, {0, 0, -1}},
        {ProjectionSide::Right, false, 3, {1, 0, 0}, {0, 0, -1}},
        {ProjectionSide::Right, true, 3, {1, 0, 0}, {0, 0, -1}},
        {ProjectionSide::Top, false, 4, {0, 1, 0}, {1, 0, 0}},
        {ProjectionSide::Top, true, 4, {0, 1, 0}, {1, 0, 0}},
        {ProjectionSide::Bottom, false, 5, {0, 1, 0}, {-1, 0, 0}},
        {ProjectionSide::Bottom, true, 5, {0, -1, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::string label =
            "side " + std::to_string(static_cast<int>(c.side)) + (c.mirror ? " mirrored" : "");
        TCompleteModel m;
        MakeSixFaces(m);
        ASSERT_EQ(GetPositionFromModel(m, nullptr, 0, SkinElementMode::SkinVertices, {c.side, 90, c.mirror}),
                  PositionResult::Done);
        // The mapped face's three old skin vertices are gone; the other faces keep theirs, renumbered.
        ASSERT_EQ(m.Header.NumSkinVerts, 18) << label;
        const auto corners = Corners(m);
        for (int f = 0, next = 0; f < 6; ++f) {
            if (f == c.face) continue;
            EXPECT_EQ(corners[f], (std::array<int, 3>{next, next + 1, next + 2})) << label << " face " << f;
            EXPECT_EQ(m.SkinVerts[next].S, static_cast<float>(f)) << label;
            next += 3;
        }
        EXPECT_EQ(corners[c.face], (std::array<int, 3>{15, 16, 17})) << label;
        // Expected: each corner projected on the axes, then spread over 10 ... 100.
        float ps[3], pt[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = m.WorkVerts[m.Tris[c.face].Verts[k]].Pos();
            ps[k] = Dot(p, c.s);
            pt[k] = Dot(p, c.t);
        }
        auto spread = [](const float* v, int k) {
            const float lo = std::min({v[0], v[1], v[2]}), hi = std::max({v[0], v[1], v[2]});
            return v[k] == lo ? 10.0f : v[k] == hi ? 100.0f : -1.0f;
        };
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m.SkinVerts[15 + k].S, spread(ps, k)) << label << " corner " << k;
            EXPECT_EQ(m.SkinVerts[15 + k].T, spread(pt, k)) << label << " corner " << k;
        }
        // Vertex mode: exactly the new skin vertices are selected.
        EXPECT_EQ(SelectedSkinVerts(m), (std::vector<int>{15, 16, 17})) << label;
    }
}

TEST(PositionFromModelTest, BackWithoutMirrorReversesTheFrontsSAndWithMirrorMatchesIt) {
    // One face seen from both sides (tolerance 180 takes it whichever way it is turned).
    auto mapped = [](ProjectionSide side, bool mirror) {
        TCompleteModel m;
        MakeSkinModel(m, 256, 256, 1, {{0, 0, 0}, {0, 0, 2}, {0, 3, 2}}, {{{0, 1, 2}, {0, 1, 2}}},
                      {{0, 0}, {0, 0}, {0, 0}});
        m.Tris[0].Selected = 1;
        GetPositionFromModel(m, nullptr, 0, SkinElementMode::SkinVertices, {side, 180, mirror});
        return std::array<float, 3>{m.SkinVerts[0].S, m.SkinVerts[1].S, m.SkinVerts[2].S};
    };
    const auto front = mapped(ProjectionSide::Front, false);
    EXPECT_EQ(front, (std::array<float, 3>{10, 10, 100})); // the vertex at larger Y to the right
    EXPECT_EQ(mapped(ProjectionSide::Back, false), (std::array<float, 3>{100, 100, 10}));
    EXPECT_EQ(mapped(ProjectionSide::Back, true), front);
}

TEST(PositionFromModelTest, ToleranceDecidesWhichSelectedFacesAreChosen) {
    struct Case {
        int tolerance;
        std::vector<int> chosen; // in face mode the chosen triangles end skin-selected
    };
    // Front: face 0 looks at the viewer, 1 away, 2 ... 5 sideways.
    const Case cases[] = {{90, {0}}, {0, {0}}, {89, {0}}, {91, {0, 2, 3, 4, 5}}, {180, {0, 1, 2, 3, 4, 5}}};
    for (const auto& c : cases) {
        TCompleteModel m;
        MakeSixFaces(m);
        GetPositionFromModel(m, nullptr, 0, SkinElementMode::SkinFaces,
                             {ProjectionSide::Front, c.tolerance, false});
        EXPECT_EQ(SkinSelectedTris(m), c.chosen) << c.tolerance;
        EXPECT_EQ(m.Header.NumSkinVerts, 18) << c.tolerance; // three per face, old or new
    }
    // An unselected face is never chosen.
    TCompleteModel m;
    MakeSixFaces(m);
    m.Tris[0].Selected = 0;
    GetPositionFromModel(m, nullptr, 0, SkinElementMode::SkinFaces, {ProjectionSide::Front, 180, false});
    EXPECT_EQ(SkinSelectedTris(m), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Corners(m)[0], (std::array<int, 3>{0, 1, 2}));
}

TEST(PositionFromModelTest, ChosenFacesShareNewSkinVerticesOnlyAmongThemselves) {
    // Triangles 0 and 1 share vertices 0 and 2; triangle 2 (facing away) shares vertices 1 and 2 with
    // them, and all three use skin vertex 1.
    TCompleteModel m;
    MakeSkinModel(m, 256, 256, 1, {{0, 0, 0}, {0, 0, 2}, {0, 3, 2}, {0, 3, 0}, {0, 0, 5}},
                  {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {1, 2, 3}}, {{1, 2, 4}, {1, 4, 5}}},
                  {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    ASSERT_EQ(m.Tris[2].Normal, Vec3(1, 0, 0));
    for (auto& t : m.Tris)
        t.Selected = 1;
    GetPositionFromModel(m, nullptr, 0, SkinElementMode::SkinVertices, {ProjectionSide::Front, 90, false});
    // Kept: old 1, 4, 5 (triangle 2) as 0, 1, 2; new skin vertices for vertices 0, 1, 2, 3 as 3 ... 6.
    EXPECT_EQ(Corners(m), (std::vector<std::array<int, 3>>{{3, 4, 5}, {3, 5, 6}, {0, 1, 2}}));
    ASSERT_EQ(m.Header.NumSkinVerts, 7);
    EXPECT_EQ(m.SkinVerts[0].S, 2.0f);
    EXPECT_EQ(SelectedSkinVerts(m), (std::vector<int>{3, 4, 5, 6}));
}

TEST(PositionFromModelTest, AnAxisWithoutSpreadMapsToTheMiddle) {
    // A face lying in the XY plane seen from the front: every corner has the same Z, so T has no spread.
    TCompleteModel m;
    MakeSkinModel(m, 256, 256, 1, {{0, 0, 4}, {2, 0, 4}, {2, 3, 4}}, {{{0, 1, 2}, {0, 0, 0}}}, {{7, 7}});
    m.Tris[0].Selected = 1;
    GetPositionFromModel(m, nullptr, 0, SkinElementMode::SkinVertices, {ProjectionSide::Front, 180, false});
    ASSERT_EQ(m.Header.NumSkinVerts, 3);
    for (const auto& v : m.SkinVerts) {
        EXPECT_EQ(v.T, 55.0f);
        EXPECT_TRUE(v.S == 10.0f || v.S == 100.0f) << v.S;
    }
}

TEST(PositionFromModelTest, WithNoFaceChosenTheSelectionIsResetAndUnusedSkinVerticesGo) {
    TCompleteModel m;
    MakeSkinModel(m, 256, 256, 1, {{0, 0, 0}, {0, 0, 2}, {0, 3, 2}}, {{{0, 1, 2}, {0, 1, 3}}},
                  {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    m.SkinVerts[1].Selected = 1;
    GetPositionFromModel(m, nullptr, 0, SkinElementMode::SkinVertices, {ProjectionSide::Front, 90, false});
    EXPECT_TRUE(SelectedSkinVerts(m).empty());
    EXPECT_EQ(Corners(m), (std::vector<std::array<int, 3>>{{0, 1, 2}}));
    EXPECT_EQ(m.SkinVerts[2].S, 4.0f);

    // Face mode: the skin face selection becomes the main face selection, then the chosen faces.
    TCompleteModel n;
    MakeSixFaces(n);
    for (auto& t : n.Tris)
        t.Selected = 0;
    n.Tris[3].SkinSelected = 0;
    n.Tris[2].Selected = 1;
    GetPositionFromModel(n, nullptr, 0, SkinElementMode::SkinFaces, {ProjectionSide::Front, 90, false});
    EXPECT_TRUE(SkinSelectedTris(n).empty());
}

TEST(PositionFromModelTest, MoreSkinVerticesThanAModelHoldsIsRefusedUnchanged) {
    // 10922 triangles on their own skin vertices fill 32766; the last, selected triangle shares its
    // skin corners and would add three new ones.
    std::vector<test::SkinTri> tris;
    std::vector<std::array<float, 2>> skin;
    for (int i = 0; i < 10922; ++i) {
        tris.push_back({{0, 1, 2}, {3 * i, 3 * i + 1, 3 * i + 2}});
        for (int k = 0; k < 3; ++k)
            skin.push_back({1, 1});
    }
    tris.push_back({{0, 1, 2}, {0, 1, 2}});
    TCompleteModel m;
    MakeSkinModel(m, 256, 256, 1, {{0, 0, 0}, {0, 0, 2}, {0, 3, 2}}, tris, skin);
    m.Tris.back().Selected = 1;
    EXPECT_EQ(GetPositionFromModel(m, nullptr, 0, SkinElementMode::SkinVertices,
                                   {ProjectionSide::Front, 90, false}),
              PositionResult::TooMany);
    EXPECT_EQ(m.Header.NumSkinVerts, 32766);
    EXPECT_EQ(m.SkinVerts.size(), 32766u);
    EXPECT_EQ(Corners(m).back(), (std::array<int, 3>{0, 1, 2}));
}

} // namespace
} // namespace karst
