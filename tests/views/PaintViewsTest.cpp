/*
 * Checks one paint pass over four small surfaces: which views are drawn, which surfaces are
 * reported for copying, and what becomes of the redraw flags. The fixture builds a one-vertex
 * model and fills the surfaces with a marker value; each test then sets up flags or playback,
 * calls PaintViews and compares the returned array with the pixels. That array is indexed by
 * surface, while the flags are indexed by view number.
 */
#include "render/PaintViews.h"
#include "ViewTestModels.h"

#include <gtest/gtest.h>

namespace karst {
namespace {

class PaintCycle : public ::testing::Test {
  protected:
    std::array<TDIBitmap8, 4> surfaces;
    std::array<TDIBitmap8*, 4> ptrs{&surfaces[0], &surfaces[1], &surfaces[2], &surfaces[3]};
    TCompleteModel model;
    ViewParams params;
    PaintViewsInput input;
    ViewRedrawFlags flags;
    CameraViewState camera;

    void SetUp() override {
        viewtest::BuildModel(model, {{128, 128, -128}}, {});
        model.WorkVerts[0].Selected = 1;
        for (auto& s : surfaces) {
            s.SetSize(40, 30);
            s.Clear(250); // "not drawn"
        }
        input.model = &model;
        input.params = &params;
        SetCameraView(input.camera, params);
    }
    // Probes (5, 5), well away from the vertex expected at (20, 15), so a changed value means the
    // view itself was painted.
    bool Drawn(int surface) const { return surfaces[static_cast<std::size_t>(surface)].At(5, 5) != 250; }
};

TEST_F(PaintCycle, DrawsFlaggedViewsIntoTheirSurfacesAndResetsTheFlags) {
    const auto copied = PaintViews(ptrs, input, flags, camera);
    EXPECT_EQ(copied, (std::array<bool, 4>{true, true, true, true}));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Drawn(i)) << i;
    // The selected vertex at the centre of every flat view, and of the camera view.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(surfaces[static_cast<std::size_t>(i)].At(20, 15), 221) << i;
    ASSERT_EQ(camera.projected.size(), 1u);

    // Without this refill the flat views would still read as drawn from the first pass.
    for (auto& s : surfaces)
        s.Clear(250);
    flags.OnlyCamera();
    const auto onlyCamera = PaintViews(ptrs, input, flags, camera);
    EXPECT_EQ(onlyCamera, (std::array<bool, 4>{false, false, false, true}));
    EXPECT_FALSE(Drawn(kSurfaceXY));
    EXPECT_FALSE(Drawn(kSurfaceZY));
    EXPECT_FALSE(Drawn(kSurfaceXZ));
    EXPECT_TRUE(Drawn(kSurfaceCamera));
    // OnlyCamera holds for a single pass: the call leaves every flag set for the next one.
    EXPECT_EQ(flags.redraw, (std::array<bool, 4>{true, true, true, true}));
}

TEST_F(PaintCycle, FlagsFollowViewNumbersNotSurfaceOrder) {
    flags.redraw = {false, true, false, false}; // view 1 is XZ, held in surface 2
    const auto copied = PaintViews(ptrs, input, flags, camera);
    EXPECT_EQ(copied, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_TRUE(Drawn(kSurfaceXZ));
    EXPECT_FALSE(Drawn(kSurfaceZY));
}

TEST_F(PaintCycle, CameraPlaybackLeavesTheFlatViewsAlone) {
    // The flags keep their starting values, so playback alone is what holds the flat views back.
    input.cameraPlaying = true;
    const auto copied = PaintViews(ptrs, input, flags, camera);
    EXPECT_FALSE(Drawn(kSurfaceXY));
    EXPECT_FALSE(Drawn(kSurfaceZY));
    EXPECT_TRUE(Drawn(kSurfaceCamera));
    EXPECT_TRUE(copied[kSurfaceXY]); // what the playback drew there is still copied
}

} // namespace
} // namespace karst
