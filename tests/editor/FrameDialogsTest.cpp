// The "Move Frames..." dialog names the frame the moved block will really follow or precede: the
// target counts the frames that remain once the block is taken out, so the frame at the target's
// number today is in general another one.
#include "editor/FrameDialogs.h"
#include "EditorFixture.h"
#include "editor/Frames.h"

#include <gtest/gtest.h>

using namespace karst;
using namespace karst::test;

namespace {

// n frames named stand1 .. stand<n> (frame f is "stand<f + 1>"); frame `unnamed` has no name.
void MakeStand(TCompleteModel& m, int n, int unnamed = -1) {
    BuildModel(m, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, n);
    for (int f = 0; f < n; ++f)
        m.FrameNames[static_cast<std::size_t>(f)] =
            MakeName<kFrameNameSize>(f == unnamed ? std::string() : "stand" + std::to_string(f + 1));
}

} // namespace

TEST(MoveFramesDialogTest, TheTargetNamesTheFrameTheBlockWillFollowOrPrecede) {
    struct Case {
        int n, b, e, t;
        bool after;
        const char* name;
    };
    const Case cases[] = {
        // First 0, Last 1, Target 3: the frame numbered 3 today is stand4, but the block goes after
        // stand6 ("After Frame") or before stand6 ("Before Frame", after stand5).
        {7, 0, 1, 3, true, "after stand6"},
        {7, 0, 1, 3, false, "before stand6"},
        // The block goes last.
        {6, 0, 1, 3, true, "after stand6, at the end"},
        {6, 0, 1, 4, false, "at the end, after stand6"},
        {5, 1, 2, 3, false, "at the end, after stand5"},
        // ... or first.
        {5, 3, 4, 0, false, "before stand1, at the start"},
        {5, 3, 4, 1, false, "before stand2"},
        {5, 3, 4, 0, true, "after stand1"},
        // A move that changes nothing, and moves that do not fit.
        {5, 1, 3, 1, false, "(the frames stay as they are)"},
        {5, 1, 3, 2, true, "(no room for the frames there)"},
        {5, 1, 3, 3, false, "(no room for the frames there)"},
        {5, 3, 1, 0, false, "(the first frame is after the last)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " frames, " << c.b << ".." << c.e
                                        << (c.after ? " after " : " before ") << c.t);
        TCompleteModel m;
        MakeStand(m, c.n);
        MoveFrameForm f;
        f.Prepare(m);
        f.SrcBegin.Set(m, c.b);
        f.SrcEnd.Set(m, c.e);
        f.TargFrame.Set(m, c.t);
        if (c.after)
            f.AfterFrameRadioClick();
        else
            f.BeforeFrameRadioClick();
        EXPECT_EQ(f.TargetName(), c.name);
        // The name is the move's truth: the frame named is where the block ends up.
        if (f.TargetName().rfind('(', 0) == 0) continue;
        ASSERT_TRUE(MoveFrames(m, c.b, c.e, f.TargetIndex()));
        const int first = f.TargetIndex(), last = first + (c.e - c.b);
        const std::string expected = c.name;
        if (expected.find("after ") != std::string::npos) {
            const std::string before = expected.substr(expected.find("after ") + 6, 6);
            EXPECT_EQ(NameToString(m.FrameNames[static_cast<std::size_t>(first - 1)]), before);
        }
        if (expected.rfind("before ", 0) == 0) {
            EXPECT_EQ(NameToString(m.FrameNames[static_cast<std::size_t>(last + 1)]), expected.substr(7, 6));
        }
        if (expected.find("at the end") != std::string::npos) {
            EXPECT_EQ(last, c.n - 1);
        }
        if (expected.find("at the start") != std::string::npos) {
            EXPECT_EQ(first, 0);
        }
    }
}

TEST(MoveFramesDialogTest, AFrameWithoutANameIsNamedByItsNumberAndTheNameFollowsEveryControl) {
    TCompleteModel m;
    MakeStand(m, 7, 5);
    MoveFrameForm f;
    f.Prepare(m);
    f.SrcBegin.Set(m, 0);
    f.SrcEnd.Set(m, 1);
    f.TargFrame.Set(m, 3);
    f.AfterFrameRadioClick();
    EXPECT_EQ(f.TargetName(), "after frame 5");
    // The source rows and the radio buttons change it as well as the target row.
    f.SrcEnd.Step(m, -1); // the block is frame 0 alone: after the fourth remaining frame
    EXPECT_EQ(f.TargetName(), "after stand5");
    f.BeforeFrameRadioClick();
    EXPECT_EQ(f.TargetName(), "before stand5");
    f.TargFrame.TextChanged(m, "6");
    EXPECT_EQ(f.TargetName(), "at the end, after stand7");
}
