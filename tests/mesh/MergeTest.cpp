/*
 * Checks merging one mesh model into another, both in memory and from a file on disk. MakePair
 * builds a target with 3 vertices and a source with 2, so after a merge vertices 0 to 2 are the
 * target's and 3 to 4 the source's, and the expectations read frames, indices and flags at those
 * places. Refusal tests take a Snapshot of the target first and compare it afterwards, because a
 * failed merge has to leave it as it was.
 */
#include "formats/Merge.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"

#include "MeshTestUtil.h"

#include <gtest/gtest.h>

using namespace karst;
using namespace karst::meshtest;

namespace {

const std::vector<Vec3> kTri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<Vec3> kPair = {{0, 0, 5}, {0, 0, 6}};

// m: 3 vertices, 1 triangle, F frames named "frameN"; o: 2 vertices with 1 triangle (0, 1, 1), G
// frames named "otherN".
void MakePair(TCompleteModel& m, TCompleteModel& o, int F, int G) {
    MakeModel(m, kTri, {{0, 1, 2}}, F);
    MakeModel(o, kPair, {{0, 1, 1}}, G);
    // MakeModel names the frames of both models frameN; renaming these makes the origin of a
    // merged name visible.
    for (int g = 0; g < G; ++g)
        o.FrameNames[g] = MakeName<16>("other" + std::to_string(g));
}

} // namespace

TEST(MergeTest, FewerFramesRepeatTheirLastAndNamesComeFromTheLongerOnlyPastTheEnd) {
    const struct {
        int F, G;
        std::vector<std::string> names;
    } cases[] = {
        {5, 2, {"frame0", "frame1", "frame2", "frame3", "frame4"}},
        {2, 5, {"frame0", "frame1", "other2", "other3", "other4"}},
        {3, 3, {"frame0", "frame1", "frame2"}},
    };
    for (const auto& c : cases) {
        TCompleteModel m, o;
        MakePair(m, o, c.F, c.G);
        ASSERT_TRUE(MergeModels(m, o).Ok());
        const int frames = std::max(c.F, c.G);
        ASSERT_EQ(m.Header.NumFrames, frames);
        ASSERT_EQ(m.Frames.size(), static_cast<size_t>(frames));
        for (int k = 0; k < frames; ++k) {
            ASSERT_EQ(m.Frames[k].size(), 5u);
            // Frame f of both models is its base positions plus f on X.
            EXPECT_EQ(m.Frames[k][1].X, 1.0f + static_cast<float>(std::min(k, c.F - 1))) << c.F << c.G << k;
            // With F = 5 and G = 2, frame 4 repeats the other model's last frame, min(4, 1) = 1,
            // so X is 0 + 1, while vertex 1 of the target has gone on to 1 + 4 = 5.
            EXPECT_EQ(m.Frames[k][4].X, static_cast<float>(std::min(k, c.G - 1))) << c.F << c.G << k;
            EXPECT_EQ(m.Frames[k][4].Z, 6.0f);
            // The merged-in vertices end up selected and the older ones unselected, in every
            // frame.
            EXPECT_EQ(m.Frames[k][0].Selected, 0);
            EXPECT_EQ(m.Frames[k][3].Selected, 1);
            EXPECT_EQ(NameToString(m.FrameNames[k]), c.names[k]);
        }
    }
}

TEST(MergeTest, TrianglesSkinVerticesAndSelection) {
    TCompleteModel m, o;
    MakePair(m, o, 1, 1);
    m.Header.SkinWidth = 256;
    m.Header.SkinHeight = 256;
    // Flags set on the target beforehand, so that the checks below show the merge resetting them.
    m.SkinVerts[0].Selected = 1;
    m.Tris[0].Selected = 1;
    m.WorkVerts[0].Selected = 1;
    m.WorkVerts[1].Visible = 0;
    o.Header.SkinWidth = 320;
    o.Header.SkinHeight = 200;
    o.SkinVerts = {{0, 0, 0}, {160, 100, 0}};
    o.Header.NumSkinVerts = 2;
    o.Tris[0].SkinVerts = {1, 0, 1};
    o.Tris[0].SkinSelected = 1;
    o.Tris[0].Visible = 0;
    ASSERT_TRUE(MergeModels(m, o).Ok());
    ASSERT_EQ(m.Header.NumSkinVerts, 3);
    EXPECT_EQ(m.SkinVerts[0].Selected, 0);
    // Skin coordinates are rescaled to the target's skin: 160 * 256 / 320 = 128 and 100 * 256 /
    // 200 = 128.
    EXPECT_EQ(m.SkinVerts[2].S, 128.0f);
    EXPECT_EQ(m.SkinVerts[2].T, 128.0f);
    EXPECT_EQ(m.SkinVerts[2].Selected, 1);
    ASSERT_EQ(m.Header.NumTris, 2);
    EXPECT_EQ(m.Tris[0].Selected, 0);
    EXPECT_EQ(m.Tris[1].Selected, 1);
    // Indices shift by what the target already held: 3 vertices turn (0, 1, 1) into (3, 4, 4), and
    // 1 skin vertex turns (1, 0, 1) into (2, 1, 2).
    EXPECT_EQ(m.Tris[1].Verts, (std::array<int16_t, 3>{3, 4, 4}));
    EXPECT_EQ(m.Tris[1].SkinVerts, (std::array<int16_t, 3>{2, 1, 2}));
    EXPECT_EQ(m.Tris[1].SkinSelected, 1);
    EXPECT_EQ(m.Tris[1].Visible, 0);
    // The working vertices are new: unselected, visible, at frame 0's positions.
    ASSERT_EQ(m.Header.NumVerts, 5);
    for (const auto& v : m.WorkVerts) {
        EXPECT_EQ(v.Selected, 0);
        EXPECT_EQ(v.Visible, 1);
    }
    EXPECT_EQ(m.WorkVerts[4].Pos(), Vec3(0, 0, 6));
    EXPECT_EQ(m.Header.SkinWidth, 256);
    EXPECT_EQ(m.Skins.size(), 1u);
}

TEST(MergeTest, ModelWithoutFramesGivesItsVerticesTheOrigin) {
    TCompleteModel m, o;
    MakePair(m, o, 2, 1);
    o.Frames.clear();
    o.FrameNames.clear();
    o.Header.NumFrames = 0;
    ASSERT_TRUE(MergeModels(m, o).Ok());
    ASSERT_EQ(m.Header.NumFrames, 2);
    EXPECT_EQ(m.Frames[1][4].Pos(), Vec3(0, 0, 0));
    EXPECT_EQ(m.Frames[1][1].X, 2.0f);
}

TEST(MergeTest, RefusesWhatTheModelCannotHoldAndChangesNothing) {
    TCompleteModel m, o;
    // One vertex below the limit, so the 2 vertices of the other model exceed it by exactly one.
    MakeModel(m, std::vector<Vec3>(kMaxVerts - 1), {}, 1);
    MakeModel(o, kPair, {{0, 1, 1}}, 1);
    std::string before = Snapshot(m);
    EXPECT_EQ(Refusal(MergeModels(m, o)), "The merged model would have more than 32767 vertices.");
    EXPECT_EQ(Snapshot(m), before);

    TCompleteModel small;
    MakeModel(small, kTri, {{0, 1, 2}}, 1);
    // The target already has 1 skin vertex, so a full list goes one over. The vertices come to
    // only 3 + 2, which keeps the vertex limit from refusing first.
    o.SkinVerts.assign(kMaxSkinVerts, TSkinVertex{});
    before = Snapshot(small);
    EXPECT_EQ(Refusal(MergeModels(small, o)), "The merged model would have more than 32767 skin vertices.");
    // Back under the skin vertex limit, so the next refusal comes from the triangle: index 7 where
    // there are 2 vertices.
    o.SkinVerts.resize(1);
    o.Tris[0].Verts[2] = 7;
    EXPECT_EQ(Refusal(MergeModels(small, o)),
              "The model to be merged is damaged: a triangle refers to a missing vertex.");
    EXPECT_EQ(Snapshot(small), before);
}

TEST(MergeTest, MergeModelReadsModelFilesAndReportsFailures) {
    TempDir dir;
    TCompleteModel m, o;
    MakePair(m, o, 1, 3);
    const std::string file = dir.File("other.kst");
    ASSERT_TRUE(SaveNative(o, file).Ok());
    const Outcome merged = MergeModel(m, file, {});
    ASSERT_TRUE(merged.Ok());
    EXPECT_EQ(m.Header.NumFrames, 3);
    EXPECT_EQ(m.Header.NumVerts, 5);
    EXPECT_TRUE(merged.Messages().empty());

    // Taken after the successful merge, so both failures below are compared with the merged model.
    const std::string before = Snapshot(m);
    const std::string mesh = dir.Write("mesh.asc", "");
    const Outcome refused = MergeModel(m, mesh, {});
    EXPECT_FALSE(refused.Ok());
    ASSERT_EQ(refused.Messages().size(), 1u);
    EXPECT_EQ(refused.Messages()[0].text, "Error Loading file: " + mesh);
    EXPECT_EQ(refused.Messages()[0].title, "Error");
    const Outcome missing = MergeModel(m, dir.File("missing.kst"), {});
    EXPECT_FALSE(missing.Ok());
    ASSERT_EQ(missing.Messages().size(), 1u);
    EXPECT_EQ(missing.Messages().back().text,
              "Cannot read file: " + dir.File("missing.kst") + " (no such file)");
    EXPECT_EQ(Snapshot(m), before);
}
