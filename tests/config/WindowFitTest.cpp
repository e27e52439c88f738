// Stored window placements are put on an available screen at a sane size.
#include "config/WindowFit.h"

#include <gtest/gtest.h>

#include <limits>

using namespace karst;

namespace {

// With these limits a sum such as left plus width doesn't fit in 32 bits, so the fitting has to
// cope with it without overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Builds a placement marked as known, with the maximized and stay-on-top flags clear.
WindowPlacement At(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) {
    return {true, l, t, w, h, false, false};
}

} // namespace

TEST(WindowFitTest, PlacementsEndUpWhollyOnAScreen) {
    // A primary screen with a panel at the top, and a second screen to its right.
    const std::vector<ScreenRect> screens = {{0, 30, 1920, 1050}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        WindowPlacement stored;
        WindowPlacement expected;
    };
    // Size is settled first, then position. The window at 3000 on the second screen moves to 1920
    // + 1280 - 600 = 2600, and its top to 1024 - 700 = 324. The one at 1800 has 120 columns on the
    // primary screen and 680 on the second, so it goes to the second screen's left edge at 1920.
    const std::vector<Case> cases = {
        {"fits as it is", At(100, 100, 800, 600), At(100, 100, 800, 600)},
        {"on the second screen", At(2000, 50, 600, 400), At(2000, 50, 600, 400)},
        {"larger than any screen", At(10, 40, 100000, 90000), At(0, 30, 1920, 1050)},
        {"largest values", At(kMax, kMax, kMax, kMax), At(0, 30, 1920, 1050)},
        {"smallest values", At(kMin, kMin, kMin, kMin), At(0, 30, kMinWindowWidth, kMinWindowHeight)},
        {"zero size", At(50, 50, 0, 0), At(50, 50, kMinWindowWidth, kMinWindowHeight)},
        {"off every screen", At(-5000, 9000, 500, 400), At(0, 680, 500, 400)},
        {"hanging off the right edge of the second screen", At(3000, 500, 600, 700), At(2600, 324, 600, 700)},
        {"mostly on the second screen", At(1800, 100, 800, 600), At(1920, 100, 800, 600)},
        {"above the primary screen's panel", At(200, 0, 400, 300), At(200, 30, 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlacement got = FitWindowPlacement(c.stored, screens);
        EXPECT_EQ(got.Left, c.expected.Left);
        EXPECT_EQ(got.Top, c.expected.Top);
        EXPECT_EQ(got.Width, c.expected.Width);
        EXPECT_EQ(got.Height, c.expected.Height);
    }
}

TEST(WindowFitTest, KeepsTheFlagsAndLeavesUnknownPlacementsAlone) {
    WindowPlacement w = At(-100, -100, 500, 400);
    w.Maximized = true;
    w.StayOnTop = true;
    const WindowPlacement got = FitWindowPlacement(w, {{0, 0, 1024, 768}});
    EXPECT_TRUE(got.Maximized);
    EXPECT_TRUE(got.StayOnTop);
    EXPECT_EQ(got.Left, 0);

    // A default placement isn't marked as known. It must come back untouched, even with a left
    // edge far off the screen.
    WindowPlacement unknown;
    unknown.Left = -100000;
    EXPECT_EQ(FitWindowPlacement(unknown, {{0, 0, 1024, 768}}).Left, -100000);
}

// With an empty screen list the window is fitted to an area of 1024 by 768 at the origin, so a
// size of 3000 shrinks to exactly that.
TEST(WindowFitTest, WithoutScreensAStandInScreenIsUsed) {
    const WindowPlacement got = FitWindowPlacement(At(5000, 5000, 3000, 3000), {});
    EXPECT_EQ(got.Left, 0);
    EXPECT_EQ(got.Top, 0);
    EXPECT_EQ(got.Width, 1024);
    EXPECT_EQ(got.Height, 768);
    // A screen smaller than the minimum size gives its whole area.
    const WindowPlacement tiny = FitWindowPlacement(At(0, 0, 10, 10), {{0, 0, 100, 50}});
    EXPECT_EQ(tiny.Width, 100);
    EXPECT_EQ(tiny.Height, 50);
}

TEST(WindowFitTest, FitWindowsFitsEveryKnownPlacement) {
    Preferences p;
    p.Window(PlacedWindow::Main) = At(0, 0, 99999, 99999);
    p.Window(PlacedWindow::Memo) = At(-9999, 0, 200, 200);
    FitWindows(p, {{0, 0, 800, 600}});
    EXPECT_EQ(p.Window(PlacedWindow::Main).Width, 800);
    EXPECT_EQ(p.Window(PlacedWindow::Memo).Left, 0);
    // Fitting must not turn a placement that was never stored into a known one.
    EXPECT_FALSE(p.Window(PlacedWindow::TypeIn).Known);
}
