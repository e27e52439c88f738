// The mesh-editing operations on the model: Extrude and Delete against their plain versions on
// random grids, and which numberings each operation renews.
#include "MeshFixture.h"

#include "editor/Selection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace karst;
using namespace karst::test;

namespace {

void Copy(TCompleteModel& to, const TCompleteModel& from) {
    to.Assign(from);
}

} // namespace

// Two equal models are extruded, one by the real operation and one by the plain one, and have to
// end up identical byte for byte. The generator carries on from run to run, so repeating a failed
// run means going through the earlier ones first.
TEST(MeshEditingTest, ExtrudeMatchesThePlainVersionOnRandomGrids) {
    std::mt19937 rng(1234);
    int extruded = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(run);
        TCompleteModel a, b;
        MakeRandomGrid(a, 2 + run % 6, 1 + run % 3, 1 + run % 4, rng);
        DeselectHidden(a);
        // A grid with no visible selected face would leave nothing to compare. The final count of
        // more than 30 makes sure that such skips do not hollow out the test.
        if (!AnySelected(a, ElementMode::Faces)) continue;
        Copy(b, a);
        // Odd runs extrude by a positive distance and even runs by a negative one.
        const float d = run % 2 ? 2.5f : -1.25f;
        const ExtrudeCounts counts = ExtrudeSelectedFaces(a, d);
        PlainExtrude(b, d);
        // The normals of both models are recomputed the same way before the bytes are compared.
        UpdateFaceNormals(a, nullptr, 0);
        UpdateFaceNormals(b, nullptr, 0);
        EXPECT_TRUE(ModelBytes(a) == ModelBytes(b));
        EXPECT_GT(counts.Duplicates, 0);
        ++extruded;
    }
    EXPECT_GT(extruded, 30);
}

TEST(MeshEditingTest, DeleteMatchesThePlainVersionOnRandomGrids) {
    struct Case {
        bool faces;
        bool isolated;
    };
    // Removing isolated vertices is an option of face deletion only, so there is no case that
    // combines it with vertex deletion.
    const Case cases[] = {{false, false}, {true, false}, {true, true}};
    std::mt19937 rng(99);
    for (const Case& c : cases)
        for (int run = 0; run < 20; ++run) {
            SCOPED_TRACE(testing::Message() << c.faces << c.isolated << " run " << run);
            TCompleteModel a, b;
            MakeRandomGrid(a, 2 + run % 5, 1 + run % 3, 2, rng);
            // A vertex that no triangle uses, to be removed with the isolated ones.
            a.WorkVerts.push_back({});
            // The extra vertex has to be added to WorkVerts, to every frame and to the header
            // count together, or the arrays would no longer agree on their length.
            for (auto& f : a.Frames)
                f.push_back({});
            ++a.Header.NumVerts;
            Copy(b, a);
            if (c.faces)
                DeleteSelectedFaces(a, c.isolated);
            else
                DeleteSelectedVertices(a);
            PlainDelete(b, c.faces, c.isolated);
            EXPECT_TRUE(ModelBytes(a) == ModelBytes(b));
        }
}

// A numbering is renewed when indices saved earlier may no longer point at the same elements.
// Mirror and flip change elements in place and renew none; deleting faces renews the vertices only
// when isolated ones go too.
TEST(MeshEditingTest, EachOperationRenewsTheNumberingOfWhatItRenumbers) {
    using Op = std::function<void(TCompleteModel&)>;
    struct Case {
        const char* name;
        Op op;
        ModelPart renewed;
    };
    const Case cases[] = {
        {"append vertex",
         [](TCompleteModel& m) {
             AppendVertex(m, {1, 2, 3});
         },
         ModelPart::Verts},
        {"append face", [](TCompleteModel& m) { AppendFace(m, 0, 1, 5); }, ModelPart::Tris},
        {"delete vertices", [](TCompleteModel& m) { DeleteSelectedVertices(m); },
         ModelPart::Verts | ModelPart::Tris},
        {"delete faces", [](TCompleteModel& m) { DeleteSelectedFaces(m, false); }, ModelPart::Tris},
        {"delete faces and isolated", [](TCompleteModel& m) { DeleteSelectedFaces(m, true); },
         ModelPart::Verts | ModelPart::Tris},
        {"mirror",
         [](TCompleteModel& m) {
             MirrorRequest r;
             r.ReflectX = true;
             MirrorSelection(m, ElementMode::Vertices, r);
         },
         ModelPart::None},
        {"flip", [](TCompleteModel& m) { FlipSelectedFaces(m, 0); }, ModelPart::None},
        {"extrude", [](TCompleteModel& m) { ExtrudeSelectedFaces(m, 1.0f); },
         ModelPart::Verts | ModelPart::Tris},
        {"subdivide", [](TCompleteModel& m) { SubdivideSelectedFaces(m, 0); },
         ModelPart::Verts | ModelPart::Tris | ModelPart::SkinVerts},
        {"weld", [](TCompleteModel& m) { WeldSelectedVertices(m); }, ModelPart::Verts},
    };
    constexpr ModelPart kinds[] = {ModelPart::Verts, ModelPart::Tris, ModelPart::SkinVerts, ModelPart::Frames,
                                   ModelPart::Skins};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding afresh for each case gives every operation the same starting grid.
        std::mt19937 rng(7);
        TCompleteModel m;
        MakeRandomGrid(m, 4, 2, 4, rng);
        // The random selection is overridden so that each operation has work to do: one face is
        // surely selected, and two vertices are there to weld. Face 5 and vertex 15 stay
        // unselected so that something is left over.
        m.Tris[0].Selected = 1;
        m.Tris[0].Visible = 1;
        m.Tris[0].SkinVerts = {0, 1, 2};
        m.Tris[5].Selected = 0;
        m.WorkVerts[0].Selected = 1;
        m.WorkVerts[3].Selected = 1;
        m.WorkVerts[15].Selected = 0;
        const ModelNumbering before = m.Numbering;
        c.op(m);
        // Both directions are checked: listed parts must differ from the saved numbering, and the
        // others must still match it.
        for (ModelPart k : kinds)
            EXPECT_EQ(before.Matches(m.Numbering, k), !Has(c.renewed, k)) << static_cast<unsigned>(k);
    }
}

TEST(MeshEditingTest, NewFacesGetSkinVertexZeroWhenTheModelHasNone) {
    TCompleteModel m;
    m.Header.NumVerts = 3;
    m.Header.NumFrames = 2;
    m.Allocate(true);
    ASSERT_EQ(m.Header.NumSkinVerts, 0);
    // Refused because a corner repeats; the next is refused because index 3 lies past the last
    // vertex, 2. Neither attempt may create a skin vertex.
    EXPECT_FALSE(AppendFace(m, 0, 1, 1));
    EXPECT_FALSE(AppendFace(m, 0, 1, 3));
    EXPECT_EQ(m.Header.NumSkinVerts, 0);
    // The first accepted face adds one skin vertex at (0, 0), and all three corners refer to it,
    // so no index points into an empty list.
    ASSERT_TRUE(AppendFace(m, 2, 0, 1));
    ASSERT_EQ(m.Header.NumSkinVerts, 1);
    EXPECT_EQ(m.SkinVerts[0].S, 0.0f);
    EXPECT_EQ(m.SkinVerts[0].T, 0.0f);
    EXPECT_EQ(m.Tris[0].Verts, (std::array<std::int16_t, 3>{2, 0, 1}));
    EXPECT_EQ(m.Tris[0].SkinVerts, (std::array<std::int16_t, 3>{0, 0, 0}));
}
