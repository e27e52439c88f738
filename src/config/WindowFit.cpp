/*
 * Fits stored window rectangles onto a screen: screens without area are dropped, the one sharing
 * the largest area is picked, then size and position are limited to it. The order matters, as the
 * position limits depend on the final size. FitWindows does this in place for the whole
 * preferences list.
 */
#include "config/WindowFit.h"

#include <algorithm>

namespace karst {

namespace {

// Ranges are half-open: 0..100 against 60..200 shares 40, and ranges that only touch share 0.
std::int64_t Overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

} // namespace

WindowPlacement FitWindowPlacement(const WindowPlacement& placement, const std::vector<ScreenRect>& screens,
                                   int minWidth, int minHeight) {
    if (!placement.Known) return placement;
    std::vector<ScreenRect> areas;
    for (const ScreenRect& s : screens)
        if (s.Width > 0 && s.Height > 0) areas.push_back(s);
    if (areas.empty()) areas.push_back({0, 0, 1024, 768});

    // 64-bit throughout: stored values may be anywhere in the int32 range.
    const std::int64_t l = placement.Left, t = placement.Top;
    const std::int64_t r = l + std::max<std::int64_t>(placement.Width, 0);
    const std::int64_t b = t + std::max<std::int64_t>(placement.Height, 0);
    const ScreenRect* best = &areas.front();
    std::int64_t bestArea = 0;
    for (const ScreenRect& s : areas) {
        const std::int64_t area = Overlap(l, r, s.Left, std::int64_t{s.Left} + s.Width) *
                                  Overlap(t, b, s.Top, std::int64_t{s.Top} + s.Height);
        // Strictly greater, so equal overlaps keep the earlier screen.
        if (area > bestArea) {
            bestArea = area;
            best = &s;
        }
    }
    const ScreenRect& s = *best;
    WindowPlacement out = placement;
    // The minimum is first cut to the screen's width, since std::clamp needs its low bound at or
    // below the high one: 160 on a 120 wide screen becomes 120.
    out.Width = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(placement.Width, std::clamp(minWidth, 1, s.Width), s.Width));
    out.Height = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(placement.Height, std::clamp(minHeight, 1, s.Height), s.Height));
    // Uses the fitted width: Left 1500 with width 800 on a 0..1920 screen becomes 1120.
    out.Left = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(placement.Left, s.Left, std::int64_t{s.Left} + s.Width - out.Width));
    out.Top = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(placement.Top, s.Top, std::int64_t{s.Top} + s.Height - out.Height));
    return out;
}

void FitWindows(Preferences& prefs, const std::vector<ScreenRect>& screens) {
    for (WindowPlacement& w : prefs.Windows)
        w = FitWindowPlacement(w, screens);
}

} // namespace karst
