/*
 * Checks the model store: assignment, the work frame, selection growth, skin vertex renumbering,
 * face normals and selection flags. Most tests build a small mesh with MakeModel, which fills the
 * header, allocates from it, writes frames and triangles, and loads frame 0 into WorkVerts.
 * CommitWorkVerts carries edits in WorkVerts back to a stored frame.
 */
#include "model/Model.h"

#include <gtest/gtest.h>

using namespace karst;

namespace {

// A model with `frames` frames over the given vertices; frame f is the base positions plus f on X.
void MakeModel(TCompleteModel& m, const std::vector<Vec3>& verts, const std::vector<std::array<int, 3>>& tris,
               int frames) {
    m.Header = TModelHeader{};
    m.Header.NumVerts = static_cast<int>(verts.size());
    m.Header.NumTris = static_cast<int>(tris.size());
    m.Header.NumFrames = frames;
    // Allocate sizes the arrays from the header, so the counts have to be set before it.
    m.Allocate(true);
    for (int f = 0; f < frames; ++f)
        for (size_t i = 0; i < verts.size(); ++i)
            m.Frames[f][i].SetPos({verts[i].x + f, verts[i].y, verts[i].z});
    for (size_t i = 0; i < tris.size(); ++i)
        for (int k = 0; k < 3; ++k)
            m.Tris[i].Verts[k] = static_cast<int16_t>(tris[i][k]);
    // Puts frame 0 into WorkVerts, so a test can edit single work vertices without loading a frame
    // itself.
    m.SetWorkFrame(0, -1);
}

const std::vector<Vec3> kTetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<std::array<int, 3>> kTetraTris = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};

} // namespace

TEST(ModelStoreTest, AssignFromEmptyIsEmpty) {
    TCompleteModel a, b;
    MakeStartupModel(b);
    b.Assign(a);
    EXPECT_TRUE(b.Empty);
    EXPECT_TRUE(b.Skins.empty());
    EXPECT_TRUE(b.Frames.empty());
}

TEST(ModelStoreTest, AssignIsDeepAndSkipsBones) {
    TCompleteModel a, b;
    MakeModel(a, kTetra, kTetraTris, 2);
    a.Bones.CreateBone(1, 2, 3);
    b.Assign(a);
    // b must keep the value from before this change: base 0 plus 1 for frame 1.
    a.Frames[1][0].X = 99;
    EXPECT_EQ(b.Frames[1][0].X, 1.0f);
    EXPECT_EQ(b.Header.NumTris, 4);
    EXPECT_EQ(b.Bones.First(), nullptr);
}

TEST(ModelStoreTest, SetWorkFrameClampsAndInterpolates) {
    TCompleteModel m;
    MakeModel(m, {{0, 0, 0}}, {}, 4);
    // X equals the frame number, so it shows which position was used. Positions 7 and -1 are held
    // to frames 3 and 0, 2.5 blends frames 2 and 3, and 3.5 without a second frame gives 3.
    struct Case {
        double t;
        int other;
        float x;
    } cases[] = {{2.5, 3, 2.5f}, {7, -1, 3.0f}, {-1, -1, 0.0f}, {1, -1, 1.0f}, {3.5, -1, 3.0f}};
    for (const auto& c : cases) {
        m.SetWorkFrame(c.t, c.other);
        EXPECT_FLOAT_EQ(m.WorkVerts[0].X, c.x) << "t=" << c.t << " other=" << c.other;
    }
    TCompleteModel none; // no frames: nothing happens, no crash
    none.SetWorkFrame(0, -1);
}

TEST(ModelStoreTest, CommitWorkVertsCopiesPositionsNotFlags) {
    TCompleteModel m;
    MakeModel(m, kTetra, kTetraTris, 2);
    m.WorkVerts[1].X = 7;
    m.WorkVerts[1].Selected = 1;
    m.CommitWorkVerts(1);
    EXPECT_EQ(m.Frames[1][1].X, 7.0f);
    EXPECT_EQ(m.Frames[1][1].Selected, 0);
    EXPECT_EQ(m.Frames[0][1].X, 1.0f);
}

TEST(ModelStoreTest, GrowConnectedVertices) {
    TCompleteModel m;
    std::vector<Vec3> v = kTetra;
    for (auto p : kTetra)
        v.push_back({p.x + 5, p.y, p.z});
    auto t = kTetraTris;
    // Adding 4 gives the second tetrahedron vertices of its own. The two parts share no index, so
    // growth from one must not reach the other.
    for (auto tri : kTetraTris)
        t.push_back({tri[0] + 4, tri[1] + 4, tri[2] + 4});
    MakeModel(m, v, t, 1);
    std::vector<uint8_t> flags(8, 0);
    flags[2] = 1;
    m.GrowConnected(flags.data(), 0);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 1, 1, 1, 0, 0, 0, 0}));

    std::vector<uint8_t> triFlags(8, 0);
    // With 1 as the second argument the flags stand for triangles. Triangle 5 is in the second
    // part, so 4 to 7 get set.
    triFlags[5] = 1;
    m.GrowConnected(triFlags.data(), 1);
    EXPECT_EQ(triFlags, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(ModelStoreTest, CompactSkinVertsRenumbers) {
    TCompleteModel m;
    MakeModel(m, kTetra, {{0, 1, 2}, {1, 2, 3}}, 1);
    m.Header.NumSkinVerts = 4;
    m.SkinVerts.resize(4);
    for (int i = 0; i < 4; ++i)
        m.SkinVerts[i].S = float(i * 10);
    // No triangle uses skin vertex 0, so it is dropped and 1, 2, 3 become 0, 1, 2. That turns {3,
    // 3, 1} into {2, 2, 0}.
    m.Tris[0].SkinVerts = {1, 2, 3};
    m.Tris[1].SkinVerts = {3, 3, 1};
    m.CompactSkinVerts();
    ASSERT_EQ(m.Header.NumSkinVerts, 3);
    EXPECT_EQ(m.SkinVerts[0].S, 10.0f);
    EXPECT_EQ(m.SkinVerts[2].S, 30.0f);
    EXPECT_EQ(m.Tris[0].SkinVerts, (std::array<int16_t, 3>{0, 1, 2}));
    EXPECT_EQ(m.Tris[1].SkinVerts, (std::array<int16_t, 3>{2, 2, 0}));
}

TEST(ModelStoreTest, FaceNormalAndCentre) {
    TCompleteModel m;
    MakeModel(m, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {3, 3, 3}}, 1);
    m.Tris[1].Normal = Vec3(9, 9, 9); // a degenerate triangle gets the zero vector from Normalize
    UpdateFaceNormals(m, nullptr, 0);
    EXPECT_EQ(m.Tris[0].Normal, Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(m.Tris[0].Centre.x, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(m.Tris[0].Centre.y, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(m.Tris[0].Centre.z, 0.0f);
    EXPECT_EQ(m.Tris[1].Normal, Vec3(0, 0, 0));
}

TEST(ModelStoreTest, FaceNormalVariants) {
    TCompleteModel m, ref;
    MakeModel(m, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}}, 2);
    MakeModel(ref, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, 1);
    // The other two vertices are at X 1 and 2 in frame 1, so the edges are (1, 0, 0) and (-1, 0,
    // 1), and their cross product is (0, -1, 0).
    m.Frames[1][2].SetPos({0, 0, 1}); // frame 1 turns the face to point along -Y
    UpdateFaceNormalsFromFrame(m, &ref, 1);
    EXPECT_EQ(m.Tris[0].Normal, Vec3(0, -1, 0));
    // Triangle 1 has the reverse winding of triangle 0, so its normal at frame 0 is -Z.
    m.Tris[1].Selected = 1;
    UpdateSelectedFaceNormals(m, 0);
    EXPECT_EQ(m.Tris[0].Normal, Vec3(0, -1, 0)); // unselected: untouched
    EXPECT_EQ(m.Tris[1].Normal, Vec3(0, 0, -1));
    UpdateFaceNormals(m, &ref, 0);
    EXPECT_EQ(ref.Tris[0].Normal, Vec3(0, 0, 1));
}

TEST(ModelStoreTest, MemorySizeAndStartupModel) {
    TCompleteModel m;
    MakeStartupModel(m);
    EXPECT_FALSE(m.Empty);
    EXPECT_EQ(m.Header.Ident, 1330660425);
    EXPECT_EQ(NameToString(m.FrameNames[0]), "Frame 1");
    EXPECT_EQ(m.MemorySize(), 356100);
}

TEST(ModelStoreTest, CopySelectionFlags) {
    TCompleteModel m;
    MakeModel(m, kTetra, kTetraTris, 1);
    m.WorkVerts[3].Selected = 1;
    m.Tris[1].SkinSelected = 1;
    // The buffers must be sized with the same kind number that is then copied: 0 reads the work
    // vertices' Selected, 3 the triangles' SkinSelected.
    std::vector<uint8_t> v(m.SelectionFlagCount(0)), t(m.SelectionFlagCount(3));
    m.CopySelectionFlags(v.data(), 0);
    m.CopySelectionFlags(t.data(), 3);
    EXPECT_EQ(v, (std::vector<uint8_t>{0, 0, 0, 1}));
    EXPECT_EQ(t, (std::vector<uint8_t>{0, 1, 0, 0}));
}
