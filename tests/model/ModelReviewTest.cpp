#include "model/Model.h"

#include <gtest/gtest.h>

using namespace karst;

// Playback positions are worked out with the fraction of the frame position as a double and
// rounded to a 32-bit float only when stored; rounding the fraction or the difference to float
// first lands one unit in the last place away on many positions.
TEST(ModelReviewTest, SetWorkFrameInterpolatesInDoublePrecision) {
    TCompleteModel m;
    m.Header.NumVerts = 1;
    m.Header.NumFrames = 4;
    m.Allocate(true);
    m.Frames[2][0].SetPos({0.3f, -7.25f, 123.456f});
    m.Frames[3][0].SetPos({1.7f, 0.1f, 3.14159f});
    struct Case {
        double t;
        Vec3 expect;
    } cases[] = {
        {2.15,
         {0x1.051eb8p-1f, static_cast<float>(-7.25 + (0.1f + 7.25) * (2.15 - 2)),
          static_cast<float>(123.456f + (static_cast<double>(3.14159f) - 123.456f) * (2.15 - 2))}},
        {2.27,
         {0x1.5b22d2p-1f, static_cast<float>(-7.25 + (0.1f + 7.25) * (2.27 - 2)),
          static_cast<float>(123.456f + (static_cast<double>(3.14159f) - 123.456f) * (2.27 - 2))}},
    };
    for (const auto& c : cases) {
        m.SetWorkFrame(c.t, 3);
        EXPECT_EQ(m.WorkVerts[0].Pos(), c.expect) << "t=" << c.t;
    }
}
