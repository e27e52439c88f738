#include "editor/Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace karst;

namespace {

// n frames of two vertices; frame f holds x = f in both, and is named "f<f>", so every frame can be
// told apart by its positions and its name after a reorder.
void MakeModel(TCompleteModel& m, int n) {
    m.Header = TModelHeader{};
    m.Header.NumVerts = 2;
    m.Header.NumFrames = n;
    m.Allocate(true);
    for (int f = 0; f < n; ++f) {
        for (auto& v : m.Frames[static_cast<std::size_t>(f)])
            v.X = static_cast<float>(f);
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("f" + std::to_string(f));
    }
    m.SetWorkFrame(0, -1);
}

// The old frame number each frame holds now, read from its positions; checks that the name moved
// with the positions.
std::vector<int> Order(const TCompleteModel& m) {
    std::vector<int> out;
    for (std::size_t f = 0; f < m.Frames.size(); ++f) {
        const int old = static_cast<int>(m.Frames[f][0].X);
        EXPECT_EQ(NameToString(m.FrameNames[f]), "f" + std::to_string(old)) << "frame " << f;
        out.push_back(old);
    }
    EXPECT_EQ(m.Header.NumFrames, static_cast<int>(m.Frames.size()));
    EXPECT_EQ(m.FrameNames.size(), m.Frames.size());
    return out;
}

} // namespace

TEST(FramesTest, InsertCopiesAFrameAtTheIndexAndMovesTheRestUp) {
    struct Case {
        int at, copyOf;
        std::vector<int> order; // by old number; -1 marks the new frame (a copy of copyOf)
    };
    const Case cases[] = {
        {0, 3, {3, 0, 1, 2, 3}}, // before the first
        {4, 1, {0, 1, 2, 3, 1}}, // after the final
        {2, 0, {0, 1, 0, 2, 3}}, // after frame 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        TCompleteModel m;
        MakeModel(m, 4);
        ASSERT_TRUE(InsertFrame(m, c.at, c.copyOf, "new one"));
        ASSERT_EQ(m.Header.NumFrames, 5);
        for (std::size_t f = 0; f < 5; ++f)
            EXPECT_EQ(static_cast<int>(m.Frames[f][1].X), c.order[f]) << "frame " << f;
        EXPECT_EQ(NameToString(m.FrameNames[static_cast<std::size_t>(c.at)]), "new one");
    }
}

TEST(FramesTest, InsertRefusesIndicesOutsideTheFramesAndAFullModel) {
    TCompleteModel m;
    MakeModel(m, 3);
    EXPECT_FALSE(InsertFrame(m, -1, 0, "x"));
    EXPECT_FALSE(InsertFrame(m, 4, 0, "x"));
    EXPECT_FALSE(InsertFrame(m, 0, 3, "x"));
    EXPECT_EQ(Order(m), (std::vector<int>{0, 1, 2}));

    MakeModel(m, kMaxFrames);
    EXPECT_FALSE(InsertFrame(m, 0, 0, "x"));
    EXPECT_EQ(m.Header.NumFrames, kMaxFrames);
}

TEST(FramesTest, NewNamesKeepFifteenCharactersAndTheirTerminator) {
    TCompleteModel m;
    MakeModel(m, 2);
    ASSERT_TRUE(RenameFrame(m, 1, "abcdefghijklmnopqrst"));
    EXPECT_EQ(NameToString(m.FrameNames[1]), "abcdefghijklmno");
    EXPECT_EQ(m.FrameNames[1][15], '\0');
    ASSERT_TRUE(InsertFrame(m, 0, 0, "0123456789abcdefXYZ"));
    EXPECT_EQ(NameToString(m.FrameNames[0]), "0123456789abcde");
    EXPECT_FALSE(RenameFrame(m, 3, "none"));
}

TEST(FramesTest, DeleteRemovesARunAndKeepsTheOthersInOrder) {
    struct Case {
        int first, last;
        std::vector<int> left;
    };
    const Case cases[] = {
        {0, 0, {1, 2, 3, 4}}, {4, 4, {0, 1, 2, 3}}, {1, 3, {0, 4}}, {0, 3, {4}}, {2, 4, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        TCompleteModel m;
        MakeModel(m, 5);
        ASSERT_TRUE(DeleteFrames(m, c.first, c.last));
        EXPECT_EQ(Order(m), c.left);
    }
}

TEST(FramesTest, DeleteRefusesBackwardsRangesRangesOutsideAndEveryFrame) {
    const std::pair<int, int> refused[] = {{2, 1}, {-1, 0}, {3, 5}, {0, 4}, {5, 5}};
    for (const auto& [first, last] : refused) {
        SCOPED_TRACE(std::to_string(first) + "-" + std::to_string(last));
        TCompleteModel m;
        MakeModel(m, 5);
        EXPECT_FALSE(DeleteFramesFit(m, first, last));
        EXPECT_FALSE(DeleteFrames(m, first, last));
        EXPECT_EQ(Order(m), (std::vector<int>{0, 1, 2, 3, 4}));
    }
    TCompleteModel one;
    MakeModel(one, 1);
    EXPECT_FALSE(DeleteFrames(one, 0, 0)); // a model keeps at least one frame
}

TEST(FramesTest, MoveFramesOrders) {
    struct Case {
        int n, b, e, t;
        std::vector<int> order;
    };
    const Case cases[] = {
        {5, 1, 2, 3, {0, 3, 4, 1, 2}}, // source 1..2 "Before Frame" 3
        {5, 3, 4, 1, {0, 3, 4, 1, 2}}, // source 3..4 "Before Frame" 1
        {5, 0, 0, 4, {1, 2, 3, 4, 0}}, // the first frame to the end
        {5, 4, 4, 0, {4, 0, 1, 2, 3}}, // the last frame to the front
        {5, 1, 3, 1, {0, 1, 2, 3, 4}}, // onto itself: unchanged
        {5, 0, 4, 0, {0, 1, 2, 3, 4}}, // every frame
        {6, 2, 3, 0, {2, 3, 0, 1, 4, 5}}, {6, 0, 1, 3, {2, 3, 4, 0, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.b) + ".." + std::to_string(c.e) + " to " + std::to_string(c.t));
        EXPECT_EQ(MoveFramesOrder(c.n, c.b, c.e, c.t), c.order);
        TCompleteModel m;
        MakeModel(m, c.n);
        ASSERT_TRUE(MoveFrames(m, c.b, c.e, c.t));
        EXPECT_EQ(Order(m), c.order);
    }
}

TEST(FramesTest, MoveFramesRefusesWhatDoesNotFit) {
    struct Case {
        int b, e, t;
    };
    const Case refused[] = {
        {3, 1, 0},  // first above the last
        {-1, 1, 0}, // before the first frame
        {3, 5, 0},  // past the last frame
        {1, 2, 4},  // the block would end past the last frame
        {0, 4, 1},  // likewise, every frame
        {0, 0, -1}, // target before the first frame
        {0, 0, 5},  // target past the last frame
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::to_string(c.b) + ".." + std::to_string(c.e) + " to " + std::to_string(c.t));
        EXPECT_FALSE(MoveFramesFit(5, c.b, c.e, c.t));
        EXPECT_TRUE(MoveFramesOrder(5, c.b, c.e, c.t).empty());
        TCompleteModel m;
        MakeModel(m, 5);
        EXPECT_FALSE(MoveFrames(m, c.b, c.e, c.t));
        EXPECT_EQ(Order(m), (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

TEST(FramesTest, PermuteRefusesWhatIsNoPermutation) {
    TCompleteModel m;
    MakeModel(m, 3);
    EXPECT_FALSE(PermuteFrames(m, {0, 1}));
    EXPECT_FALSE(PermuteFrames(m, {0, 0, 1}));
    EXPECT_FALSE(PermuteFrames(m, {0, 1, 3}));
    EXPECT_EQ(Order(m), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(PermuteFrames(m, {2, 0, 1}));
    EXPECT_EQ(Order(m), (std::vector<int>{2, 0, 1}));
}
