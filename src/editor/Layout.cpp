/*
 * Turns the client area and the two split ratios into the sizes of the four panes, and answers
 * questions about points and panes from those stored sizes. Relayout writes the sizes and the
 * other functions read them, so it must have run for the current client area before they are
 * asked. Dragging the split point changes the ratios and runs Relayout itself. A pane number
 * without a case of its own gets the camera pane's answer.
 */
#include "editor/Layout.h"

#include <algorithm>
#include <cmath>

namespace karst {

namespace {

// Splits `total` pixels at `ratio`, truncating, so that both parts have at least one pixel.
void SplitSpan(int total, float ratio, int& first, int& second) {
    int part = 0;
    // The test comes before the clamp, which would let a NaN through to the conversion to int. For
    // 801 pixels at 0.5 the product 400.5 gives 400 and 401.
    if (!std::isnan(ratio)) {
        const float scaled = static_cast<float>(total) * std::clamp(ratio, 0.0f, 1.0f);
        part = static_cast<int>(scaled);
    }
    // Capping at total - 1 leaves a pixel for the second part. With a total of 1 or less both
    // parts become 1.
    first = std::max(1, std::min(part, total - 1));
    second = std::max(1, total - first);
}

// A span between two pixel positions, kept inside int even for a hostile side-panel width.
int Span(int a, int b) {
    // The difference is taken in 64 bits because two ints can differ by more than an int holds;
    // the limit of 2^30 leaves room for the subtractions in SplitSpan.
    const long long d = static_cast<long long>(a) - b;
    return static_cast<int>(std::clamp<long long>(d, -(1LL << 30), 1LL << 30));
}

} // namespace

void Relayout(PaneLayout& layout, const ClientArea& client) {
    const int w = Span(client.Width, layout.PanelWidth);
    const int h = Span(client.Height, client.BottomPanelHeight);
    SplitSpan(w, layout.SplitX, layout.LeftWidth, layout.RightWidth);
    SplitSpan(h, layout.SplitY, layout.TopHeight, layout.BottomHeight);
}

int FlatViewScale(const PaneLayout& l) {
    return std::min(std::min(l.LeftWidth, l.RightWidth), std::min(l.TopHeight, l.BottomHeight));
}

PaneRect PaneRectOf(const PaneLayout& l, int pane) {
    // XY is top left, the camera top right, ZY bottom left and XZ bottom right.
    switch (pane) {
    case kPaneXY:
        return {l.PanelWidth, 0, l.LeftWidth, l.TopHeight};
    case kPaneXZ:
        return {l.PanelWidth + l.LeftWidth, l.TopHeight, l.RightWidth, l.BottomHeight};
    case kPaneZY:
        return {l.PanelWidth, l.TopHeight, l.LeftWidth, l.BottomHeight};
    default:
        return {l.PanelWidth + l.LeftWidth, 0, l.RightWidth, l.TopHeight};
    }
}

PaneCentre PaneCentreOf(const PaneLayout& layout, int pane) {
    const PaneRect r = PaneRectOf(layout, pane);
    return {r.Width / 2, r.Height / 2};
}

int PaneAt(const PaneLayout& l, int x, int y) {
    const int left = l.PanelWidth;
    const int mid = l.PanelWidth + l.LeftWidth;
    const int right = mid + l.RightWidth;
    const int bottom = l.TopHeight + l.BottomHeight;
    // With the side panel 100 wide and the left panes 400, columns 101 to 499 can hit a left pane;
    // 100 and 500 fall through to the camera.
    if (left < x && x < mid && 0 < y && y < l.TopHeight) return kPaneXY;
    if (left < x && x < mid && l.TopHeight < y && y < bottom) return kPaneZY;
    if (mid < x && x < right && l.TopHeight < y && y < bottom) return kPaneXZ;
    return kPaneCamera;
}

PaneAxes PaneAxesOf(int pane) {
    switch (pane) {
    case kPaneXZ:
        return {0, 2};
    case kPaneZY:
        return {1, 2};
    default:
        return {0, 1};
    }
}

Vec3 PointerToModel(const PaneLayout& l, const ViewParams& v, int pane, int x, int y, const Vec3& keep) {
    const PaneCentre c = PaneCentreOf(l, pane);
    Vec3 p = keep;
    switch (pane) {
    case kPaneXY:
        // In this pane model X runs down the screen and Y to the right. With hh = 200, Zoom 2 and
        // PanX 10, row 300 gives 100 / 2 + 10 = 60. Zoom divides in each flat view, so it must not
        // be zero.
        p.x = static_cast<float>(y - c.hh) / v.Zoom + v.PanX;
        p.y = static_cast<float>(x - l.PanelWidth - c.hw) / v.Zoom + v.PanY;
        break;
    case kPaneXZ:
        p.x = v.PanX - static_cast<float>(x - l.PanelWidth - l.LeftWidth - c.hw) / v.Zoom;
        // Rows count downward and model Z upward, hence the negation of the whole sum, pan
        // included.
        p.z = -(static_cast<float>(y - l.TopHeight - c.hh) / v.Zoom + v.PanZ);
        break;
    case kPaneZY:
        p.y = static_cast<float>(x - l.PanelWidth - c.hw) / v.Zoom + v.PanY;
        p.z = -(static_cast<float>(y - l.TopHeight - c.hh) / v.Zoom + v.PanZ);
        break;
    default:
        p.x = static_cast<float>(x - l.PanelWidth - l.LeftWidth - l.RightWidth / 2);
        p.y = static_cast<float>(y - l.TopHeight / 2);
        break;
    }
    return p;
}

bool AtSplitPoint(const PaneLayout& l, int x, int y) {
    return std::abs(x - l.LeftWidth - l.PanelWidth) < 2 && std::abs(y - l.TopHeight) < 2;
}

bool StartsSplitDrag(const PaneLayout& layout, const MouseInput& press) {
    return (press.Right && press.Ctrl) || AtSplitPoint(layout, press.X, press.Y);
}

void SplitDragTo(PaneLayout& layout, const ClientArea& client, int x, int y) {
    const int w = Span(client.Width, layout.PanelWidth);
    const int h = Span(client.Height, client.BottomPanelHeight);
    // The width is zero or negative once the side panel is as wide as the client area. Otherwise,
    // with a panel of 200 in a client width of 1000, x = 600 gives 400 / 800 = 0.5.
    if (w > 0)
        layout.SplitX =
            std::clamp(static_cast<float>(x - layout.PanelWidth) / static_cast<float>(w), 0.0f, 1.0f);
    if (h > 0) layout.SplitY = std::clamp(static_cast<float>(y) / static_cast<float>(h), 0.0f, 1.0f);
    Relayout(layout, client);
}

StripLayout LayoutBottomStrip(int windowWidth, int bottomPanelWidth, int numFrames) {
    return {windowWidth >= 624, bottomPanelWidth - 3, std::max(0, numFrames - 1)};
}

} // namespace karst
