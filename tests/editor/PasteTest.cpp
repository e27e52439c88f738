#include "editor/Paste.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace karst;

namespace {

// A model whose vertex i sits at (base + i, 2 * (base + i), -base) in frame 0 and `frames` - 1 more
// frames moved by f along Z; triangles as given, each corner's skin vertex the corner's number.
void MakeModel(TCompleteModel& m, int verts, float base, std::initializer_list<std::array<int, 3>> tris,
               int frames = 1) {
    m.Header = TModelHeader{};
    m.Header.NumVerts = verts;
    m.Header.NumTris = static_cast<int>(tris.size());
    m.Header.NumSkinVerts = verts;
    m.Header.NumFrames = frames;
    m.Allocate(true);
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < verts; ++i)
            m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)].SetPos(
                {base + i, 2 * (base + i), -base + static_cast<float>(f)});
    for (int i = 0; i < verts; ++i) {
        m.SkinVerts[static_cast<std::size_t>(i)].S = static_cast<float>(10 * i);
        m.SkinVerts[static_cast<std::size_t>(i)].T = static_cast<float>(10 * i + 1);
    }
    std::size_t t = 0;
    for (const auto& tri : tris) {
        for (std::size_t k = 0; k < 3; ++k) {
            m.Tris[t].Verts[k] = static_cast<std::int16_t>(tri[k]);
            m.Tris[t].SkinVerts[k] = static_cast<std::int16_t>(tri[k]);
        }
        ++t;
    }
    m.Empty = false;
    m.SetWorkFrame(0, -1);
}

void SelectVerts(TCompleteModel& m, std::initializer_list<int> list) {
    for (auto& v : m.WorkVerts)
        v.Selected = 0;
    for (int i : list)
        m.WorkVerts[static_cast<std::size_t>(i)].Selected = 1;
}

void SelectTris(TCompleteModel& m, std::initializer_list<int> list) {
    for (auto& t : m.Tris)
        t.Selected = 0;
    for (int i : list)
        m.Tris[static_cast<std::size_t>(i)].Selected = 1;
}

std::vector<int> Selected(const std::vector<TModelVertex>& v) {
    std::vector<int> out;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].Selected) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> SelectedTris(const TCompleteModel& m) {
    std::vector<int> out;
    for (std::size_t i = 0; i < m.Tris.size(); ++i)
        if (m.Tris[i].Selected) out.push_back(static_cast<int>(i));
    return out;
}

float Lerp(float w, float b, int blend) {
    return blend == 0 ? w : blend == 100 ? b : w + (b - w) * (static_cast<float>(blend) / 100.0f);
}

} // namespace

TEST(PasteTest, ReplaceInVertexModeBlendsTheBufferSelectionBetweenModelsOfOtherSizes) {
    // Buffers longer and shorter than the model: only indices in both take part.
    for (const int bufferVerts : {6, 3}) {
        for (const int blend : {0, 50, 100}) {
            SCOPED_TRACE("buffer " + std::to_string(bufferVerts) + " blend " + std::to_string(blend));
            TCompleteModel main;
            MakeModel(main, 4, 0.0f, {});
            SelectVerts(main, {1, 3});
            TCompleteModel source;
            MakeModel(source, bufferVerts, 100.0f, {});
            SelectVerts(source, {0, 2, static_cast<int>(bufferVerts) - 1});
            PasteBuffer buffer;
            CopySelected(buffer, source, ElementMode::Vertices);
            const std::vector<TModelVertex> before = main.WorkVerts;

            PasteReplace(main, buffer, BlendFraction(blend));
            for (int i : {0, 2}) {
                const TModelVertex& b = source.WorkVerts[static_cast<std::size_t>(i)];
                const TModelVertex& w = before[static_cast<std::size_t>(i)];
                EXPECT_FLOAT_EQ(main.WorkVerts[static_cast<std::size_t>(i)].X, Lerp(w.X, b.X, blend));
                EXPECT_FLOAT_EQ(main.WorkVerts[static_cast<std::size_t>(i)].Y, Lerp(w.Y, b.Y, blend));
                EXPECT_FLOAT_EQ(main.WorkVerts[static_cast<std::size_t>(i)].Z, Lerp(w.Z, b.Z, blend));
            }
            if (blend == 0) {
                for (std::size_t i = 0; i < 4; ++i)
                    EXPECT_EQ(main.WorkVerts[i].Pos(), before[i].Pos()); // exactly: no position changes
            }
            if (blend == 100) {
                EXPECT_EQ(main.WorkVerts[2].Pos(), source.WorkVerts[2].Pos());
            }
            for (std::size_t i : {1, 3})
                EXPECT_EQ(main.WorkVerts[i].Pos(), before[i].Pos()) << i;
            // Vertex 3 has no partner in the short buffer and keeps its selection.
            const std::vector<int> selected =
                bufferVerts == 6 ? std::vector<int>{0, 2} : std::vector<int>{0, 2, 3};
            EXPECT_EQ(Selected(main.WorkVerts), selected);
            // The frames are not touched: the positions reach them when committed.
            EXPECT_EQ(main.Frames[0][0].Pos(), before[0].Pos());
        }
    }
}

TEST(PasteTest, ReplaceInFaceModeBlendsTheCornersOfTheModelsOwnTriangles) {
    TCompleteModel main;
    MakeModel(main, 5, 0.0f, {{0, 1, 2}, {2, 3, 4}, {0, 3, 4}});
    SelectTris(main, {2});
    TCompleteModel source;
    MakeModel(source, 4, 50.0f, {{0, 1, 2}, {1, 2, 3}});
    SelectTris(source, {1});
    SelectVerts(source, {});
    PasteBuffer buffer;
    CopySelected(buffer, source, ElementMode::Faces);
    const std::vector<TModelVertex> before = main.WorkVerts;

    PasteReplace(main, buffer, BlendFraction(50));
    // Buffer triangle 1 names the main model's triangle 1: its corners 2, 3, 4; vertex 4 has no
    // partner in the buffer and is selected without moving.
    for (std::size_t i : {2, 3}) {
        EXPECT_FLOAT_EQ(main.WorkVerts[i].X, (before[i].X + source.WorkVerts[i].X) / 2) << i;
        EXPECT_TRUE(main.WorkVerts[i].Selected);
    }
    EXPECT_EQ(main.WorkVerts[4].Pos(), before[4].Pos());
    EXPECT_TRUE(main.WorkVerts[4].Selected);
    EXPECT_EQ(main.WorkVerts[0].Pos(), before[0].Pos());
    // The triangles present in both take the buffer's flags; triangle 2 keeps its own.
    EXPECT_EQ(SelectedTris(main), (std::vector<int>{1, 2}));
}

TEST(PasteTest, AppendInVertexModeAddsTheSelectedVerticesTheirTriangleAndItsSkinVertices) {
    TCompleteModel main;
    MakeModel(main, 4, 0.0f, {{0, 1, 2}}, 3);
    SelectVerts(main, {0, 1});
    main.WorkVerts[3].Visible = 0;
    TCompleteModel source;
    MakeModel(source, 5, 20.0f, {{0, 1, 2}, {2, 3, 4}, {1, 3, 4}});
    SelectVerts(source, {1, 3, 4});
    SelectTris(source, {0});
    PasteBuffer buffer;
    CopySelected(buffer, source, ElementMode::Vertices);

    const AppendCounts c = CountAppend(buffer);
    EXPECT_EQ(c.Verts, 3);
    EXPECT_EQ(c.Tris, 1);
    EXPECT_EQ(c.SkinVerts, 3);
    ASSERT_TRUE(PasteAppend(main, buffer));
    ASSERT_EQ(main.Header.NumVerts, 7);
    ASSERT_EQ(main.Header.NumTris, 2);
    ASSERT_EQ(main.Header.NumSkinVerts, 7);
    // The new vertices, in buffer order, the same record in every frame.
    const int from[] = {1, 3, 4};
    for (std::size_t f = 0; f < 3; ++f)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(main.Frames[f][4 + k].Pos(), source.WorkVerts[static_cast<std::size_t>(from[k])].Pos());
    EXPECT_EQ(main.WorkVerts[5].Pos(), source.WorkVerts[3].Pos());
    // Buffer triangle (1, 3, 4) with its corners and skin vertices renumbered.
    EXPECT_EQ(main.Tris[1].Verts, (std::array<std::int16_t, 3>{4, 5, 6}));
    EXPECT_EQ(main.Tris[1].SkinVerts, (std::array<std::int16_t, 3>{4, 5, 6}));
    EXPECT_FLOAT_EQ(main.SkinVerts[5].S, 30.0f);
    EXPECT_TRUE(main.SkinVerts[5].Selected);
    // Exactly the new vertices are selected, no triangle; the old vertices keep their visibility.
    EXPECT_EQ(Selected(main.WorkVerts), (std::vector<int>{4, 5, 6}));
    EXPECT_TRUE(SelectedTris(main).empty());
    EXPECT_FALSE(main.WorkVerts[3].Visible);
}

TEST(PasteTest, AppendInFaceModeCopiesTheSkinVerticesOfEveryAddedTriangle) {
    TCompleteModel main;
    MakeModel(main, 3, 0.0f, {{0, 1, 2}});
    SelectTris(main, {0});
    TCompleteModel source;
    // Triangles 0 and 1 are selected; triangle 2 has all its corners among theirs and comes along.
    MakeModel(source, 5, 20.0f, {{0, 1, 2}, {2, 3, 4}, {0, 2, 4}, {1, 3, 4}});
    SelectTris(source, {0, 1});
    source.Tris[1].SkinVerts = {2, 3, 3};
    source.Tris[2].SkinVerts = {0, 1, 3}; // skin vertices the selected faces use as well
    // Triangle 3's skin vertex 4 is used by no selected face: it is copied all the same, so the
    // added triangle does not point at a skin vertex of the model's own.
    PasteBuffer buffer;
    CopySelected(buffer, source, ElementMode::Faces);

    ASSERT_TRUE(PasteAppend(main, buffer));
    EXPECT_EQ(main.Header.NumVerts, 8);
    // Triangles 0, 1, 2 and 3 of the buffer have all their corners taken (0 .. 4 all are).
    EXPECT_EQ(main.Header.NumTris, 5);
    EXPECT_EQ(SelectedTris(main), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(Selected(main.WorkVerts).empty());
    for (const TModelTriangle& t : main.Tris)
        for (std::int16_t s : t.SkinVerts)
            EXPECT_LT(s, main.Header.NumSkinVerts);
    EXPECT_EQ(main.Header.NumSkinVerts, 8);
    EXPECT_EQ(main.Tris[3].SkinVerts, (std::array<std::int16_t, 3>{3, 4, 6}));
    EXPECT_EQ(main.Tris[4].SkinVerts, (std::array<std::int16_t, 3>{4, 6, 7}));
}

TEST(PasteTest, AppendRefusesWhatTheModelCannotHold) {
    TCompleteModel main;
    MakeModel(main, kMaxVerts - 1, 0.0f, {});
    TCompleteModel source;
    MakeModel(source, 3, 20.0f, {{0, 1, 2}});
    SelectVerts(source, {0, 1});
    PasteBuffer buffer;
    CopySelected(buffer, source, ElementMode::Vertices);
    EXPECT_FALSE(AppendFits(main, CountAppend(buffer)));
    EXPECT_FALSE(PasteAppend(main, buffer));
    EXPECT_EQ(main.Header.NumVerts, kMaxVerts - 1);
    EXPECT_EQ(main.Frames[0].size(), static_cast<std::size_t>(kMaxVerts - 1));

    SelectVerts(source, {0});
    CopySelected(buffer, source, ElementMode::Vertices);
    EXPECT_TRUE(PasteAppend(main, buffer));
    EXPECT_EQ(main.Header.NumVerts, kMaxVerts);
}

TEST(PasteTest, PasteToRangeBlendsTheMaskedVerticesOfTheRangeOnly) {
    TCompleteModel main;
    MakeModel(main, 4, 0.0f, {{0, 1, 2}, {1, 2, 3}}, 4);
    for (auto& frame : main.Frames)
        for (auto& v : frame)
            v.Reserved2[3] = 7;
    TCompleteModel source;
    MakeModel(source, 3, 40.0f, {});
    SelectVerts(source, {1, 2});
    PasteBuffer buffer;
    CopySelected(buffer, source, ElementMode::Vertices);
    const std::vector<std::vector<TModelVertex>> before = main.Frames;

    PasteToRange(main, buffer, 2, 2, BlendFraction(50));
    for (std::size_t f = 0; f < 4; ++f)
        for (std::size_t i = 0; i < 4; ++i) {
            const bool blended = f == 2 && (i == 1 || i == 2);
            if (blended) {
                EXPECT_FLOAT_EQ(main.Frames[f][i].Z, (before[f][i].Z + source.WorkVerts[i].Z) / 2);
                EXPECT_EQ(main.Frames[f][i].Reserved2[3], 0u);
            } else {
                EXPECT_EQ(main.Frames[f][i].Pos(), before[f][i].Pos()) << f << " " << i;
                EXPECT_EQ(main.Frames[f][i].Reserved2[3], 7u);
            }
        }
    // The working vertices are the caller's to reload.
    EXPECT_EQ(main.WorkVerts[1].Pos(), before[0][1].Pos());

    // Faces mode masks the corners of the model's own selected triangles.
    SelectTris(main, {1});
    buffer.PasteMode = ElementMode::Faces;
    EXPECT_EQ(PasteRangeMask(main, buffer), (std::vector<std::uint8_t>{0, 1, 1, 1}));
    PasteToRange(main, buffer, 0, 3, BlendFraction(100));
    EXPECT_EQ(main.Frames[3][3].Pos(), before[3][3].Pos()); // vertex 3 has no partner in the buffer
    EXPECT_EQ(main.Frames[0][2].Pos(), source.WorkVerts[2].Pos());
    EXPECT_EQ(main.Frames[0][0].Pos(), before[0][0].Pos());
}
