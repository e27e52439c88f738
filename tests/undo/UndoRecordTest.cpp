/*
 * Checks undo records one kind at a time: what applying one changes, what its inverse restores,
 * how large it reports itself and when it refuses to act. Small edit helpers change a fixture
 * model and return the record that reverts the change; tables of such edits then go through a pair
 * of lists, where undoing moves a record to the redo list and redoing moves it back. Transforms
 * are applied forward and inverted before they are pushed, while the other records capture the old
 * state around the edit. Further tests apply records directly to pin down rotation order, rounding
 * and overflow.
 */
#include "UndoFixture.h"
#include "undo/CompleteUndoNode.h"
#include "undo/MainUndoCommand.h"
#include "undo/MoveUndoNode.h"
#include "undo/RotateUndoNode.h"
#include "undo/ScaleUndoNode.h"
#include "undo/SelectUndoNode.h"
#include "undo/SkinMoveUndoNode.h"
#include "undo/SkinPaintUndoNode.h"
#include "undo/SkinRotateUndoNode.h"
#include "undo/SkinScaleUndoNode.h"
#include "undo/SkinSelectUndoNode.h"
#include "undo/SkinVertsUndoNode.h"
#include "undo/UndoPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

using namespace karst;
using namespace karst::test;

namespace {

constexpr double kPi = std::numbers::pi;

// kind picks the flag set: 0 the working vertices, 1 the triangles, 2 the skin vertices, 3 the
// triangles' skin selection. The buffer is sized by the model's own count, because the copy is
// given no length.
std::vector<std::uint8_t> Flags(const TCompleteModel& m, int kind) {
    std::vector<std::uint8_t> f(m.SelectionFlagCount(kind));
    m.CopySelectionFlags(f.data(), kind);
    return f;
}

// The numeric type-in's way: a forward record is applied, inverted and handed back for pushing.
template <class R, class... A> std::unique_ptr<BaseUndoNode> Forward(const UndoContext& ctx, A&&... args) {
    // Mesh transforms act on the frames, so pending working vertices must be in the current frame
    // before one runs; the reload after it brings the working copy up to date. The args must name
    // the same model as ctx.
    ctx.Model.CommitWorkVerts(ctx.CurrentFrame);
    auto r = std::make_unique<R>(std::forward<A>(args)...);
    EXPECT_TRUE(r->Apply(ctx));
    r->Invert();
    ctx.Model.SetWorkFrame(ctx.CurrentFrame, -1);
    return r;
}

using Edit = std::function<std::unique_ptr<BaseUndoNode>(TCompleteModel&, const UndoContext&)>;

// Starts from vertices 0 and 2 selected and ends with 2, 3 and 4, so flags are both cleared and
// set. The old flags are read first because the record is built after the change.
std::unique_ptr<BaseUndoNode> SelectVertexEdit(TCompleteModel& m, const UndoContext&) {
    auto before = Flags(m, 0);
    m.WorkVerts[0].Selected = 0;
    m.WorkVerts[3].Selected = 1;
    m.WorkVerts[4].Selected = 1;
    return std::make_unique<SelectUndoNode>("Select", m, ElementMode::Vertices, before);
}

std::unique_ptr<BaseUndoNode> SelectFaceEdit(TCompleteModel& m, const UndoContext&) {
    auto before = Flags(m, 1);
    for (auto& t : m.Tris)
        t.Selected = !t.Selected;
    return std::make_unique<SelectUndoNode>("Select", m, ElementMode::Faces, before);
}

std::unique_ptr<BaseUndoNode> SkinSelectEdit(TCompleteModel& m, SkinElementMode mode) {
    const int kind = mode == SkinElementMode::SkinVertices ? 2 : 3;
    auto before = Flags(m, kind);
    if (mode == SkinElementMode::SkinVertices) {
        m.SkinVerts[1].Selected = 0;
        m.SkinVerts[5].Selected = 1;
    } else {
        m.Tris[0].SkinSelected = 1;
    }
    // The new flags are read here, after the change, and passed ahead of the old ones; swapping
    // the two would make the undo a redo.
    return std::make_unique<SkinSelectUndoNode>("Select", m, mode, Flags(m, kind), before);
}

// Wraps an in-place skin operation as an edit. op is copied into the closure, as the table entry
// outlives this call, and the record must exist before op runs to hold the old skin vertices. The
// answer of op is ignored.
template <class Op> Edit SkinVertsEdit(Op op) {
    return [op](TCompleteModel& m, const UndoContext&) {
        auto r = std::make_unique<SkinVertsUndoNode>("Weld", m);
        op(m);
        return r;
    };
}

std::unique_ptr<BaseUndoNode> PaintEdit(TCompleteModel& m, const UndoContext&) {
    auto r = std::make_unique<SkinPaintUndoNode>("Paint", m, 1);
    for (int p : {0, 5, 15})
        m.Skins[1][static_cast<std::size_t>(p)] = 200;
    return r;
}

// A mesh edit recorded by a whole-model snapshot: one vertex and one triangle are appended.
std::unique_ptr<BaseUndoNode> ExtrudeLikeEdit(TCompleteModel& m, const UndoContext& ctx) {
    m.CommitWorkVerts(ctx.CurrentFrame);
    auto r = std::make_unique<CompleteUndoNode>("Extrude", m);
    TModelVertex v;
    v.SetPos({9, 9, 9});
    v.Selected = 1;
    m.WorkVerts.push_back(v);
    for (auto& f : m.Frames)
        f.push_back(v);
    TModelTriangle t;
    t.Verts = {0, 2, 6};
    m.Tris.push_back(t);
    // Clearing the selection as well, the new vertex's included, makes the snapshot prove that it
    // restores flags and not just counts.
    for (auto& w : m.WorkVerts)
        w.Selected = 0;
    // The counts are written as literals, so this edit fits only the fresh fixture with 6 vertices
    // and 4 triangles.
    m.Header.NumVerts = 7;
    m.Header.NumTris = 5;
    return r;
}

// One edit and how closely undo and redo must match. Tolerance 0 demands equality and is for
// records that store old values; transforms are undone by arithmetic and may be off by rounding.
struct RoundTrip {
    const char* what;
    float tolerance;
    Edit edit;
};

const RoundTrip kRoundTrips[] = {
    {"move over every frame", 1e-5f,
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<MoveUndoNode>(c, "Move ", m, 0, 4, 1.5, -2.0, 0.25, ElementMode::Vertices);
     }},
    {"move face corners in the current frame", 1e-5f,
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<MoveUndoNode>(c, "Move ", m, 1, 1, -0.1, 0.3, 7.0, ElementMode::Faces);
     }},
    {"rotate by three angles", 1e-5f,
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<RotateUndoNode>(c, "Rotate ", m, 0, 4, 1.0, 2.0, 3.0, 0.3, -0.7, 1.1,
                                        ElementMode::Faces);
     }},
    {"rotate in one plane", 1e-5f,
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<RotateUndoNode>(c, "Rotate ", m, 2, 3, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0,
                                        ElementMode::Vertices);
     }},
    {"scale", 1e-5f,
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<ScaleUndoNode>(c, "Scale", m, 1, 3, 0.5, 0.5, 0.5, 2.0, 0.3, 3.0,
                                       ElementMode::Vertices);
     }},
    {"select vertices", 0, SelectVertexEdit},
    {"select faces", 0, SelectFaceEdit},
    {"skin select vertices", 0,
     [](TCompleteModel& m, const UndoContext&) { return SkinSelectEdit(m, SkinElementMode::SkinVertices); }},
    {"skin select faces", 0,
     [](TCompleteModel& m, const UndoContext&) { return SkinSelectEdit(m, SkinElementMode::SkinFaces); }},
    {"skin move", 1e-5f,
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<SkinMoveUndoNode>(c, "Move ", m, 0.75, -1.25, SkinElementMode::SkinVertices);
     }},
    {"skin rotate", 1e-5f,
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<SkinRotateUndoNode>(c, "Rotate ", m, 2.0, 2.0, 0.8, SkinElementMode::SkinFaces);
     }},
    {"skin scale", 1e-5f,
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<SkinScaleUndoNode>(c, "Scale ", m, 1.0, 1.0, 0.4, 3.0, SkinElementMode::SkinVertices);
     }},
    {"skin weld", 0, SkinVertsEdit(SkinWeld)},
    {"skin delete selected", 0, SkinVertsEdit(SkinDeleteSelected)},
    {"skin detach", 0, SkinVertsEdit(SkinDetach)},
    {"paint stroke", 0, PaintEdit},
    {"snapshot of a mesh edit", 0, ExtrudeLikeEdit},
};

} // namespace

TEST(UndoRecordTest, UndoRestoresAndRedoReturnsToTheEditedState) {
    for (const auto& c : kRoundTrips) {
        TCompleteModel m, before, edited;
        MakeFixture(m);
        before.Assign(m);
        UndoPair pair;
        UndoContext ctx{m, nullptr, kFixtureFrame};
        auto record = c.edit(m, ctx);
        edited.Assign(m);
        // Without this check a round trip of an edit that does nothing would pass for free.
        ASSERT_NE(ModelDiff(before, edited, 0), "") << c.what << ": the edit changed nothing";
        pair.Undos.Push(std::move(record), m);

        // The second round uses the record that came back from the redo list, so a record that
        // survives only one reversal is caught.
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(RunMainUndoCommand(pair.Undos, ctx)) << c.what;
            EXPECT_EQ(ModelDiff(m, before, c.tolerance), "") << c.what << ", undo " << round;
            EXPECT_TRUE(RunMainUndoCommand(pair.Redos, ctx)) << c.what;
            EXPECT_EQ(ModelDiff(m, edited, c.tolerance), "") << c.what << ", redo " << round;
        }
        EXPECT_EQ(pair.Undos.Count(), 1) << c.what;
        EXPECT_EQ(pair.Redos.Count(), 0) << c.what;
    }
}

// Both ends of the range are included: with 2 and 4, frames 2, 3 and 4 move and 0 and 1 stay. Only
// the selected vertices 0 and 2 take part.
TEST(UndoRecordTest, MoveActsOnItsFrameRangeOnly) {
    TCompleteModel m, before;
    MakeFixture(m);
    before.Assign(m);
    UndoContext ctx{m, nullptr, kFixtureFrame};
    MoveUndoNode r("Move ", m, 2, 4, 1, 0, 0, ElementMode::Vertices);
    ASSERT_TRUE(r.Apply(ctx));
    for (int f = 0; f < 5; ++f)
        for (int i = 0; i < 6; ++i) {
            const bool moved = f >= 2 && (i == 0 || i == 2);
            EXPECT_EQ(m.Frames[f][i].X, before.Frames[f][i].X + (moved ? 1.0f : 0.0f)) << f << " " << i;
            EXPECT_EQ(m.Frames[f][i].Y, before.Frames[f][i].Y);
        }
    // The working vertices are left for the undo command to reload.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.WorkVerts[i].X, before.WorkVerts[i].X);
}

TEST(UndoRecordTest, RotationsTurnInTheirPlanesInFixedOrder) {
    // A positive angle turns the first axis of a plane toward the negative second: offsets a and b
    // become a cos + b sin and b cos - a sin. A quarter turn in XY therefore takes (1, 0, 0) to
    // (0, -1, 0), and in ZY takes (0, 0, 1) to (0, -1, 0). The half turn about (1, 1, 0) shows the
    // centre at work: (2, 1, 0) has offset (1, 0, 0), which becomes (-1, 0, 0) and lands on (0, 1,
    // 0).
    struct Case {
        double xy, xz, zy;
        Vec3 centre, from, to;
    } cases[] = {
        {kPi / 2, 0, 0, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}},
        {0, kPi / 2, 0, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {0, 0, kPi / 2, {0, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {kPi, 0, 0, {1, 1, 0}, {2, 1, 0}, {0, 1, 0}},
        // XY before XZ: XZ first would give (0, 0, -1).
        {kPi / 2, kPi / 2, 0, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}},
        // XZ before ZY: ZY first would give (0, 0, -1).
        {0, kPi / 2, kPi / 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        TCompleteModel m;
        m.Header.NumVerts = 1;
        m.Header.NumFrames = 1;
        m.Allocate(true);
        m.Frames[0][0].SetPos(c.from);
        m.WorkVerts[0].Selected = 1;
        UndoContext ctx{m, nullptr, 0};
        RotateUndoNode r("Rotate ", m, 0, 0, c.centre.x, c.centre.y, c.centre.z, c.xy, c.xz, c.zy,
                         ElementMode::Vertices);
        ASSERT_TRUE(r.Apply(ctx));
        const Vec3 got = m.Frames[0][0].Pos();
        EXPECT_NEAR(got.x, c.to.x, 1e-6) << c.xy << " " << c.xz << " " << c.zy;
        EXPECT_NEAR(got.y, c.to.y, 1e-6) << c.xy << " " << c.xz << " " << c.zy;
        EXPECT_NEAR(got.z, c.to.z, 1e-6) << c.xy << " " << c.xz << " " << c.zy;
    }
}

// Doubles near 1e30 are about 1.4e14 apart, so subtracting this centre from a position and adding
// it back would leave nothing of the position. Only adding a change to the old value, and a change
// of exactly 0 for an untouched axis, keeps it.
constexpr double kFar = 1e30;

TEST(UndoRecordTest, FarCentresAndStrongScalesKeepWhatFloatsHold) {
    // Each record is applied and then its inverse; an axis the transform leaves alone, and every axis
    // of a strong scale about the origin, must come back bit for bit.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<VertexTransformUndoNode>(const TCompleteModel&)> make;
        // Set for the axes that must return bit for bit; an axis actually moved about a far centre
        // loses its digits and is not compared.
        bool exactX, exactY, exactZ;
    };
    const Case cases[] = {
        {"rotation by 0 about a far centre",
         [](const TCompleteModel& m) {
             return std::make_unique<RotateUndoNode>("Rotate ", m, 0, 4, kFar, kFar, kFar, 0, 0, 0,
                                                     ElementMode::Vertices);
         },
         true, true, true},
        {"rotation in the XY plane about a far centre",
         [](const TCompleteModel& m) {
             return std::make_unique<RotateUndoNode>("Rotate ", m, 0, 4, -kFar, kFar, -kFar, 0.3, 0, 0,
                                                     ElementMode::Vertices);
         },
         false, false, true},
        {"scale of one axis about a far centre",
         [](const TCompleteModel& m) {
             return std::make_unique<ScaleUndoNode>("Scale ", m, 0, 4, kFar, kFar, kFar, 1, 0.5, 1,
                                                    ElementMode::Vertices);
         },
         true, false, true},
        {"scale by 1e35 and back",
         [](const TCompleteModel& m) {
             // The way there must stay below the largest float, about 3.4e38, and the way back
             // multiplies by 1 / 1e35; that product must round to the very same float.
             return std::make_unique<ScaleUndoNode>("Scale ", m, 0, 4, 0, 0, 0, 1e35, 1e35, 1e35,
                                                    ElementMode::Vertices);
         },
         true, true, true},
        {"scale by 1e-35 and back",
         [](const TCompleteModel& m) {
             return std::make_unique<ScaleUndoNode>("Scale ", m, 0, 4, 0, 0, 0, 1e-35, 1e-35, 1e-35,
                                                    ElementMode::Vertices);
         },
         true, true, true},
    };
    for (const Case& c : cases) {
        TCompleteModel m, before;
        MakeFixture(m);
        before.Assign(m);
        UndoContext ctx{m, nullptr, kFixtureFrame};
        auto r = c.make(m);
        ASSERT_TRUE(r->Apply(ctx)) << c.what;
        r->Invert();
        ASSERT_TRUE(r->Apply(ctx)) << c.what;
        for (std::size_t f = 0; f < m.Frames.size(); ++f)
            for (std::size_t i = 0; i < m.Frames[f].size(); ++i) {
                const TModelVertex &got = m.Frames[f][i], &was = before.Frames[f][i];
                const std::string where =
                    std::string(c.what) + ", frame " + std::to_string(f) + " vertex " + std::to_string(i);
                EXPECT_TRUE(!c.exactX || got.X == was.X) << where;
                EXPECT_TRUE(!c.exactY || got.Y == was.Y) << where;
                EXPECT_TRUE(!c.exactZ || got.Z == was.Z) << where;
            }
    }
}

TEST(UndoRecordTest, InvertingScaleKeepsFactorsWhenOneIsZero) {
    // A single zero factor makes the whole inversion do nothing: (2, 4, 0.5) turns into (0.5,
    // 0.25, 2), but (0, 2, 2) stays as it is, since inverting only some axes would give a
    // transform that is neither the edit nor its undo.
    struct Case {
        double fx, fy, fz, ix, iy, iz;
    } cases[] = {{2, 4, 0.5, 0.5, 0.25, 2}, {0, 2, 2, 0, 2, 2}, {3, 0, 1, 3, 0, 1}, {-2, 1, 1, -0.5, 1, 1}};
    TCompleteModel m;
    MakeFixture(m);
    for (const auto& c : cases) {
        ScaleUndoNode r("Scale ", m, 0, 0, 0, 0, 0, c.fx, c.fy, c.fz, ElementMode::Vertices);
        r.Invert();
        EXPECT_EQ(r.FactorX(), c.ix);
        EXPECT_EQ(r.FactorY(), c.iy);
        EXPECT_EQ(r.FactorZ(), c.iz);
        SkinScaleUndoNode s("Scale ", m, 0, 0, c.fx, c.fy, SkinElementMode::SkinVertices);
        s.Invert();
        const bool zero = c.fx == 0 || c.fy == 0;
        EXPECT_EQ(s.FactorS(), zero ? c.fx : 1 / c.fx);
        EXPECT_EQ(s.FactorT(), zero ? c.fy : 1 / c.fy);
    }
}

TEST(UndoRecordTest, SizesCountRecordAndBuffers) {
    TCompleteModel big;
    big.Header.NumVerts = 500;
    big.Header.NumTris = 300;
    big.Header.NumSkinVerts = 40;
    big.Header.NumFrames = 1;
    big.Header.NumSkins = 1;
    big.Header.SkinWidth = 256;
    big.Header.SkinHeight = 256;
    big.Allocate(true);
    TCompleteModel startup;
    MakeStartupModel(startup);
    std::vector<std::uint8_t> vertFlags(500), triFlags(300), skinFlags(40);
    struct Case {
        const char* what;
        std::unique_ptr<BaseUndoNode> record;
        std::int64_t size;
    };
    // The sizes are a fixed part plus the buffers. Vertex transforms keep one flag per vertex: a
    // move is 60 + 500, a rotation or scale 24 more for three further doubles. Selections keep old
    // and new flags, 32 + 2 * 300 for faces, while bones have none and stay at 32. Skin vertices
    // cost 12 bytes each and triangles 6, so 480 + 28 + 1800 = 2308. Painting stores one byte a
    // pixel: 36 + 65536 = 65572.
    Case cases[] = {
        {"base", std::make_unique<BaseUndoNode>("x", big), 20},
        {"move", std::make_unique<MoveUndoNode>("Move ", big, 0, 0, 1, 1, 1, ElementMode::Vertices), 560},
        {"rotate",
         std::make_unique<RotateUndoNode>("Rotate ", big, 0, 0, 0, 0, 0, 1, 1, 1, ElementMode::Faces), 584},
        {"scale", std::make_unique<ScaleUndoNode>("Scale ", big, 0, 0, 0, 0, 0, 1, 1, 1, ElementMode::Bones),
         584},
        {"select faces", std::make_unique<SelectUndoNode>("Select", big, ElementMode::Faces, triFlags), 632},
        {"select vertices", std::make_unique<SelectUndoNode>("Select", big, ElementMode::Vertices, vertFlags),
         1032},
        {"select bones", std::make_unique<SelectUndoNode>("Select", big, ElementMode::Bones, vertFlags), 32},
        {"skin select",
         std::make_unique<SkinSelectUndoNode>("Select", big, SkinElementMode::SkinVertices, skinFlags,
                                              skinFlags),
         116},
        {"skin move", std::make_unique<SkinMoveUndoNode>("Move ", big, 1, 1, SkinElementMode::SkinVertices),
         84},
        {"skin rotate",
         std::make_unique<SkinRotateUndoNode>("Rotate ", big, 0, 0, 1, SkinElementMode::SkinFaces), 100},
        {"skin scale",
         std::make_unique<SkinScaleUndoNode>("Scale ", big, 0, 0, 1, 1, SkinElementMode::SkinFaces), 100},
        {"skin verts (with the triangles' indices)", std::make_unique<SkinVertsUndoNode>("Weld", big),
         12 * 40 + 28 + 6 * 300},
        {"paint 256 x 256", std::make_unique<SkinPaintUndoNode>("Paint", big, 0), 65572},
        {"snapshot of the start-up model", std::make_unique<CompleteUndoNode>("Extrude", startup), 356120},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.record->SizeInBytes(), c.size) << c.what;
        EXPECT_EQ(c.record->Clone()->SizeInBytes(), c.size) << c.what;
    }
}

TEST(UndoRecordTest, AffectedSetsFollowTheSelectionMode) {
    TCompleteModel m;
    MakeFixture(m);
    m.WorkVerts[2].Visible = 0; // hidden vertices do not move in vertex mode
    m.Tris[0].Selected = 1;
    m.Tris[0].Visible = 0; // nor do the corners of hidden faces
    using V = std::vector<std::uint8_t>;
    // The result holds one 0 or 1 per vertex. Vertex 2 is selected but hidden, which leaves vertex
    // 0; the triangles that are both selected and visible have corners 0, 1 and 3; bones move no
    // vertices, giving six zeros.
    EXPECT_EQ(AffectedVertices(m, ElementMode::Vertices), (V{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(AffectedVertices(m, ElementMode::Faces), (V{1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(AffectedVertices(m, ElementMode::Bones), (V(6, 0)));
    EXPECT_EQ(AffectedSkinVertices(m, SkinElementMode::SkinVertices), (V{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(AffectedSkinVertices(m, SkinElementMode::SkinFaces), (V{0, 1, 0, 1, 1, 0}));
}

TEST(UndoRecordTest, RecordsWithoutBuffersOrWithUndefinedTransformsApplyNothing) {
    TCompleteModel m, before;
    MakeFixture(m);
    before.Assign(m);
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    UndoContext ctx{m, nullptr, kFixtureFrame};
    // Three flags for a model with 6 vertices and 4 triangles, so a record built from them fits
    // neither array.
    std::vector<std::uint8_t> wrongLength(3, 1);
    std::unique_ptr<BaseUndoNode> records[] = {
        std::make_unique<BaseUndoNode>("x", m),
        std::make_unique<SelectUndoNode>("Select", m, ElementMode::Bones, wrongLength),
        std::make_unique<SelectUndoNode>("Select", m, ElementMode::Vertices, wrongLength),
        std::make_unique<SkinSelectUndoNode>("Select", m, SkinElementMode::SkinFaces, wrongLength,
                                             wrongLength),
        std::make_unique<SkinPaintUndoNode>("Paint", m, 2),
        std::make_unique<SkinPaintUndoNode>("Paint", m, -1),
        // A scale drag whose total reached 0 records the factor 1 / 0.
        std::make_unique<ScaleUndoNode>("Scale ", m, 0, 4, 0, 0, 0, 1, inf, 1, ElementMode::Vertices),
        std::make_unique<MoveUndoNode>("Move ", m, 0, 4, nan, 0, 0, ElementMode::Vertices),
        std::make_unique<RotateUndoNode>("Rotate ", m, 0, 4, 0, 0, 0, inf, 0, 0, ElementMode::Vertices),
        std::make_unique<SkinScaleUndoNode>("Scale ", m, 0, 0, inf, 1, SkinElementMode::SkinVertices),
        std::make_unique<SkinMoveUndoNode>("Move ", m, 0, nan, SkinElementMode::SkinVertices),
        std::make_unique<SkinRotateUndoNode>("Rotate ", m, 0, 0, nan, SkinElementMode::SkinVertices),
    };
    for (auto& r : records) {
        EXPECT_FALSE(r->Apply(ctx)) << r->Name();
        EXPECT_EQ(ModelDiff(m, before, 0), "") << r->Name();
    }
}

namespace {

// An edit is recorded and pushed, then change alters the model's structure behind the record's
// back, without a record of its own.
struct StaleCase {
    const char* what;
    Edit edit;
    std::function<void(TCompleteModel&)> change;
};

// Each change alters a count or a numbering that the record relies on: vertices or frames for
// transforms, triangles or vertices for selections, skins for painting. Weld appears twice because
// its record holds both skin vertices and triangle indices.
const StaleCase kStaleCases[] = {
    {"vertex selection after deleting a vertex", SelectVertexEdit,
     [](TCompleteModel& m) { DeleteVertex(m, 5); }},
    {"move after deleting vertices",
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<MoveUndoNode>(c, "Move ", m, 0, 4, 1.0, 1.0, 1.0, ElementMode::Vertices);
     },
     [](TCompleteModel& m) {
         // The higher number goes first, so removing 0 cannot renumber the vertex still to be
         // deleted.
         DeleteVertex(m, 4);
         DeleteVertex(m, 0);
     }},
    {"rotate after adding a frame",
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<RotateUndoNode>(c, "Rotate ", m, 0, 4, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0,
                                        ElementMode::Vertices);
     },
     AppendFrame},
    {"face selection after deleting a triangle", SelectFaceEdit,
     [](TCompleteModel& m) { DeleteTriangle(m, 0); }},
    {"skin vertex selection after adding a skin vertex",
     [](TCompleteModel& m, const UndoContext&) { return SkinSelectEdit(m, SkinElementMode::SkinVertices); },
     AppendSkinVertex},
    {"skin face selection after deleting a triangle",
     [](TCompleteModel& m, const UndoContext&) { return SkinSelectEdit(m, SkinElementMode::SkinFaces); },
     [](TCompleteModel& m) { DeleteTriangle(m, 3); }},
    {"skin move after adding a skin vertex",
     [](TCompleteModel& m, const UndoContext& c) {
         return Forward<SkinMoveUndoNode>(c, "Move ", m, 1.0, 1.0, SkinElementMode::SkinVertices);
     },
     AppendSkinVertex},
    {"skin weld after deleting a triangle", SkinVertsEdit(SkinWeld),
     [](TCompleteModel& m) { DeleteTriangle(m, 0); }},
    {"skin weld after adding a skin vertex", SkinVertsEdit(SkinWeld), AppendSkinVertex},
    {"paint after deleting a skin", PaintEdit, [](TCompleteModel& m) { DeleteSkin(m, 0); }},
    {"snapshot after deleting a vertex", ExtrudeLikeEdit, [](TCompleteModel& m) { DeleteVertex(m, 6); }},
};

} // namespace

TEST(UndoRecordTest, StaleRecordsAreDiscardedWithoutTouchingModelOrRedoList) {
    for (const auto& c : kStaleCases) {
        TCompleteModel m, changed;
        MakeFixture(m);
        UndoPair pair;
        UndoContext ctx{m, nullptr, kFixtureFrame};
        pair.Undos.Push(c.edit(m, ctx), m);
        // The order is edit, push, change, copy: the comparison is against the model after the
        // change, which the failed undo must leave as it is.
        c.change(m);
        changed.Assign(m);
        EXPECT_FALSE(RunMainUndoCommand(pair.Undos, ctx)) << c.what;
        EXPECT_EQ(ModelDiff(m, changed, 0), "") << c.what;
        // A stale record is removed rather than kept for another try, and it does not pass to
        // redo; with the undo list empty the caption has no action name and the menu entry is off.
        EXPECT_EQ(pair.Undos.Count(), 0) << c.what;
        EXPECT_EQ(pair.Redos.Count(), 0) << c.what;
        EXPECT_EQ(pair.Undos.Caption(), "Undo ") << c.what;
        EXPECT_FALSE(pair.Undos.MenuEnabled()) << c.what;
    }
}

TEST(UndoRecordTest, UndoSkipsStaleRecordsToTheNewestThatStillFits) {
    TCompleteModel m;
    MakeFixture(m);
    UndoPair pair;
    UndoContext ctx{m, nullptr, kFixtureFrame};
    const auto facesBefore = Flags(m, 1);
    // Three records are stacked: faces, move, vertices. Deleting a vertex makes the upper two
    // stale, so one undo drops both and runs the face selection beneath them.
    pair.Undos.Push(SelectFaceEdit(m, ctx), m);
    pair.Undos.Push(Forward<MoveUndoNode>(ctx, "Move ", m, 0, 4, 1.0, 1.0, 1.0, ElementMode::Vertices), m);
    pair.Undos.Push(SelectVertexEdit(m, ctx), m);
    DeleteVertex(m, 5); // used by no triangle: triangle numbers stay valid, vertex numbers do not
    TCompleteModel changed;
    changed.Assign(m);

    EXPECT_TRUE(RunMainUndoCommand(pair.Undos, ctx));
    EXPECT_EQ(Flags(m, 1), facesBefore);
    for (std::size_t i = 0; i < m.WorkVerts.size(); ++i) {
        EXPECT_EQ(m.WorkVerts[i].X, changed.WorkVerts[i].X);
        EXPECT_EQ(m.WorkVerts[i].Selected, changed.WorkVerts[i].Selected);
    }
    EXPECT_EQ(pair.Undos.Count(), 0);
    ASSERT_EQ(pair.Redos.Count(), 1);
    EXPECT_EQ(pair.Redos.Caption(), "Redo Select");
}

TEST(UndoRecordTest, SkinVertsRecordRestoresCountArrayAndTriangleIndices) {
    // Weld shrinks the skin vertices; the stored array is longer than the model's, yet the restore
    // replaces the array instead of writing past it.
    TCompleteModel m, before;
    MakeFixture(m);
    // Five skin vertices are selected and merge into one; with the unselected one that leaves 2 of
    // 6.
    for (auto& s : m.SkinVerts)
        s.Selected = 1;
    m.SkinVerts[0].Selected = 0;
    before.Assign(m);
    UndoContext ctx{m, nullptr, kFixtureFrame};
    UndoPair pair;
    auto r = std::make_unique<SkinVertsUndoNode>("Weld", m);
    SkinWeld(m);
    ASSERT_EQ(m.Header.NumSkinVerts, 2);
    pair.Undos.Push(std::move(r), m);
    ASSERT_TRUE(pair.Undos.Undo(ctx));
    EXPECT_EQ(ModelDiff(m, before, 0), "");
    EXPECT_EQ(m.SkinVerts.size(), 6u);
    ASSERT_TRUE(pair.Redos.Undo(ctx));
    EXPECT_EQ(m.Header.NumSkinVerts, 2);
    EXPECT_EQ(m.SkinVerts.size(), 2u);
    // Indices must shrink together with the array; one still above 1 would read past its end.
    for (const auto& t : m.Tris)
        for (auto s : t.SkinVerts)
            EXPECT_LT(s, 2);
}

TEST(UndoRecordTest, TransformsWhoseResultWouldNotBeFiniteApplyNothing) {
    // Vertex 0 (selected) lies far out in frame 3; each record acts on frames 0 ... 4 and would carry
    // it past the largest float there, so none of its vertices in any frame may move.
    struct Case {
        const char* what;
        Vec3 far;
        std::function<std::unique_ptr<VertexTransformUndoNode>(const TCompleteModel&)> make;
    };
    // The largest float is about 3.4e38. The move gives 3e38 + 1e38 = 4e38 and the scale 1e30 *
    // 1e10 = 1e40. A turn by 45 degrees of (3e38, 3e38) adds both parts, 6e38 * 0.707 = 4.2e38,
    // although each coordinate alone fits. The last case does the same in the ZY plane with an
    // inverted record, which takes its planes in the opposite order.
    const Case cases[] = {
        {"move",
         {3e38f, 0, 0},
         [](const TCompleteModel& m) {
             return std::make_unique<MoveUndoNode>("Move ", m, 0, 4, 1e38, 0, 0, ElementMode::Vertices);
         }},
        {"scale",
         {1e30f, 0, 0},
         [](const TCompleteModel& m) {
             return std::make_unique<ScaleUndoNode>("Scale ", m, 0, 4, 0, 0, 0, 1e10, 1, 1,
                                                    ElementMode::Vertices);
         }},
        {"rotate",
         {3e38f, 3e38f, 0},
         [](const TCompleteModel& m) {
             return std::make_unique<RotateUndoNode>("Rotate ", m, 0, 4, 0, 0, 0, kPi / 4, 0, 0,
                                                     ElementMode::Vertices);
         }},
        {"rotate in reverse order",
         {0, 3e38f, 3e38f},
         [](const TCompleteModel& m) {
             auto r = std::make_unique<RotateUndoNode>("Rotate ", m, 0, 4, 0, 0, 0, 0, 0, kPi / 4,
                                                       ElementMode::Vertices);
             r->Invert();
             return r;
         }},
    };
    for (const Case& c : cases) {
        TCompleteModel m, before;
        MakeFixture(m);
        m.Frames[3][0].SetPos(c.far);
        before.Assign(m);
        UndoContext ctx{m, nullptr, kFixtureFrame};
        auto r = c.make(m);
        EXPECT_FALSE(r->StaysFinite(m)) << c.what;
        // All or nothing: frames 0 to 2 come before the bad one, so the check has to finish before
        // the first write.
        EXPECT_FALSE(r->Apply(ctx)) << c.what;
        EXPECT_EQ(ModelDiff(m, before, 0), "") << c.what;
        // Over frames that do not hold the far vertex the same record applies.
        auto inner = c.make(m);
        // The record was made while the far vertex was still there; it applies now because the
        // check reads the model it is given, not the state at construction.
        m.Frames[3][0] = m.Frames[2][0];
        EXPECT_TRUE(inner->StaysFinite(m)) << c.what;
        EXPECT_TRUE(inner->Apply(ctx)) << c.what;
    }
    // A result that rounds to the largest float is finite: the check is exact, not a margin.
    TCompleteModel m;
    MakeFixture(m);
    m.Frames[2][0].X = std::numeric_limits<float>::max();
    UndoContext ctx{m, nullptr, kFixtureFrame};
    // Floats near the maximum are about 2e31 apart, so adding 1e30 is less than half a step and
    // rounds back to the maximum; a check on the unrounded double would refuse it.
    MoveUndoNode r("Move ", m, 2, 2, 1e30, 0, 0, ElementMode::Vertices);
    EXPECT_TRUE(r.Apply(ctx));
    EXPECT_EQ(m.Frames[2][0].X, std::numeric_limits<float>::max());
}

TEST(UndoRecordTest, RotationsGiveThePlaneStepsBitForBit) {
    // Every affected vertex, whichever its neighbours (vertices are turned two at a time where the
    // machine allows), ends exactly where the plane steps put it: each step in double precision as
    // the change added to the position, rounded to float before the next step.
    struct Case {
        double xy, xz, zy;
        Vec3 centre;
        bool inverted;
    };
    const Case cases[] = {
        {0.3, 0, 0, {1, 2, 3}, false},
        {0, -1.2, 0, {0, 0, 0}, false},
        {0, 0, 2.5, {-7, 0.5, 1e4f}, false},
        {0.1745, 0.349, 0.5236, {0, 0, 0}, false},
        {0.1745, 0.349, 0.5236, {3, -2, 1}, true},
        {1e-3, 2, -3, {1e6f, -1e6f, 5e5f}, false},
    };
    constexpr int kVerts = 37;
    for (const Case& c : cases) {
        TCompleteModel m;
        m.Header.NumVerts = kVerts;
        m.Header.NumFrames = 2;
        m.Allocate(true);
        std::vector<std::uint8_t> affected(kVerts);
        for (int i = 0; i < kVerts; ++i) {
            // Affected vertices come alone (0), in pairs (2 and 3, 5 and 6) and, because of 34, in
            // a run of five from 32 to 36, so processing in twos meets both even and odd
            // stretches.
            affected[static_cast<std::size_t>(i)] = (i % 3 != 1 || i == 34) ? 1 : 0;
            for (auto& f : m.Frames)
                f[static_cast<std::size_t>(i)].SetPos(
                    {0.37f * static_cast<float>(i * i) - 50, 1.0f / (i + 1), -3.1f * static_cast<float>(i)});
        }
        TCompleteModel before;
        before.Assign(m);
        RotateUndoNode r("Rotate ", m, 0, 1, c.centre.x, c.centre.y, c.centre.z, c.xy, c.xz, c.zy, affected);
        if (c.inverted) r.Invert();
        UndoContext ctx{m, nullptr, 0};
        ASSERT_TRUE(r.Apply(ctx));

        // Axes by number, 0 for X, 1 for Y and 2 for Z. ZY has Z first, which fixes the sign of
        // its turn.
        struct Plane {
            int first, second;
            double angle;
        };
        // The angles are read after Invert, so they are the ones the record now uses. Undoing XY,
        // XZ, ZY has to begin with ZY, which is why the list is reversed too.
        std::vector<Plane> planes = {{0, 1, r.AngleXY()}, {0, 2, r.AngleXZ()}, {2, 1, r.AngleZY()}};
        if (c.inverted) std::reverse(planes.begin(), planes.end());
        const double centre[3] = {c.centre.x, c.centre.y, c.centre.z};
        for (std::size_t f = 0; f < 2; ++f)
            for (std::size_t i = 0; i < kVerts; ++i) {
                const TModelVertex& v = before.Frames[f][i];
                float p[3] = {v.X, v.Y, v.Z};
                if (affected[i])
                    for (const Plane& pl : planes) {
                        if (pl.angle == 0) continue;
                        // cm is the cosine minus 1, written through the half angle: for 1e-3 it is
                        // about -5e-7, and subtracting 1 from a cosine would lose several digits.
                        // The formulas must match the record's exactly, as the results are
                        // compared for equality.
                        const double h = std::sin(pl.angle / 2), cm = -2 * h * h, sn = std::sin(pl.angle);
                        // Both offsets are read before either coordinate is written, so the second
                        // result still uses the unturned first axis. Rounding to float after each
                        // plane is part of the expected result: the next plane starts from the
                        // rounded values.
                        const double a = p[pl.first] - centre[pl.first], b = p[pl.second] - centre[pl.second];
                        const float first = static_cast<float>(p[pl.first] + (a * cm + b * sn));
                        p[pl.second] = static_cast<float>(p[pl.second] + (b * cm - a * sn));
                        p[pl.first] = first;
                    }
                const TModelVertex& got = m.Frames[f][i];
                EXPECT_TRUE(got.X == p[0] && got.Y == p[1] && got.Z == p[2])
                    << "vertex " << i << " frame " << f << ": " << got.X << " " << got.Y << " " << got.Z
                    << " wants " << p[0] << " " << p[1] << " " << p[2];
            }
    }
}

TEST(UndoRecordTest, ARotationTheBoundsCannotVouchForIsCheckedVertexByVertex) {
    // The box of (3e38, 0, 0) and (0, 3e38, 0) reaches further from the origin than the largest float,
    // yet a quarter turn keeps each vertex 3e38 from it.
    TCompleteModel m;
    m.Header.NumVerts = 2;
    m.Header.NumFrames = 1;
    m.Allocate(true);
    m.Frames[0][0].SetPos({3e38f, 0, 0});
    m.Frames[0][1].SetPos({0, 3e38f, 0});
    // Both vertices are flagged. A quarter turn takes the first to (0, -3e38, 0) and the second to
    // (3e38, 0, 0), so every result fits a float although the box corner (3e38, 3e38, 0) is 4.2e38
    // from the origin.
    RotateUndoNode r("Rotate ", m, 0, 0, 0, 0, 0, kPi / 2, 0, 0, std::vector<std::uint8_t>{1, 1});
    UndoContext ctx{m, nullptr, 0};
    EXPECT_TRUE(r.StaysFinite(m));
    ASSERT_TRUE(r.Apply(ctx));
    // Floats near 3e38 lie about 2e31 apart, so this margin allows around five steps of rounding.
    EXPECT_NEAR(m.Frames[0][0].Y, -3e38f, 1e32f);
    EXPECT_NEAR(m.Frames[0][1].X, 3e38f, 1e32f);
}
