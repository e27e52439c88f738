#pragma once
// Stored window placements come from a file and may be anything: a size larger than any screen
// (which would make the panes' surfaces exhaust memory), a negative size, a position on a screen that
// is no longer attached. Before a window takes a stored placement it is fitted to the available
// screen areas: the screen is the one the stored rectangle overlaps most (the first one when it
// overlaps none), the size is brought into minimum ... that screen's size, and the window is moved
// so that it lies wholly on that screen. The maximized and stay-on-top flags are kept.
#include "config/Preferences.h"

#include <cstdint>
#include <vector>

namespace karst {

// One screen's available area (without task bars and docks), in the coordinates windows use.
struct ScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

constexpr int kMinWindowWidth = 160;
constexpr int kMinWindowHeight = 100;

// `screens` lists the available areas, the primary screen first; with none, a 1024 x 768 screen at
// the origin stands in. A placement that is not Known is returned as it is.
WindowPlacement FitWindowPlacement(const WindowPlacement& placement, const std::vector<ScreenRect>& screens,
                                   int minWidth = kMinWindowWidth, int minHeight = kMinWindowHeight);

// Fits every known placement of `prefs`.
void FitWindows(Preferences& prefs, const std::vector<ScreenRect>& screens);

} // namespace karst
