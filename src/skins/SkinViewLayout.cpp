/*
 * Turns window sizes, scroll positions and zoom into scroll bar ranges, skin coordinates and the
 * rectangle pair for drawing the skin. UpdateSkinScrollBars writes visibility, range and position
 * into the shared bar state; the room, point and blit functions only read it, so after a change of
 * size or zoom it has to run before them. Zoomed sizes are worked in double and truncated to int.
 */
#include "skins/SkinViewLayout.h"

#include <algorithm>
#include <cmath>

namespace karst {

namespace {

int Trunc(double v) {
    // Converting a double outside int's range is undefined, so the value is clamped first.
    return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// A shown bar's new range for a zoomed skin side: the position keeps its share of the maximum.
void Rescale(SkinScrollBar& bar, double zoomedSize, int extra, int page) {
    const int newMax = Trunc(zoomedSize + extra);
    // The share needs the old maximum, so it is taken before Max is overwritten. For a skin 256
    // wide at zoom 2 the horizontal maximum becomes 532, and position 50 of 100 moves to 266.
    const float share = bar.Max != 0 ? static_cast<float>(static_cast<double>(bar.Position) / bar.Max) : 0.0f;
    bar.Max = newMax;
    bar.Min = 0;
    bar.Position = std::clamp(Trunc(static_cast<double>(newMax) * share), 0, std::max(newMax, 0));
    bar.PageSize = page;
}

} // namespace

int AvailableWidth(const SkinViewMetrics& v, const SkinScrollBars& bars) {
    return v.ClientWidth - v.PanelWidth - (bars.Vert.Visible ? v.VertScrollWidth : 0);
}

int AvailableHeight(const SkinViewMetrics& v, const SkinScrollBars& bars) {
    return v.ClientHeight - v.BottomPanelHeight - (bars.Horiz.Visible ? v.HorizScrollHeight : 0);
}

void UpdateSkinScrollBars(SkinScrollBars& bars, const SkinViewMetrics& v, int skinWidth, int skinHeight,
                          float zoom) {
    const double zoomedW = static_cast<double>(skinWidth) * zoom;
    const double zoomedH = static_cast<double>(skinHeight) * zoom;
    for (int pass = 0; pass < 2; ++pass) {
        // Both rooms are measured before either flag changes, so the first pass uses the
        // visibility left by the last call. With the default metrics, hidden bars and a 520 x 600
        // skin at zoom 1, pass one shows only Vert (469 <= 600); pass two finds 514 across and
        // shows Horiz too.
        const int availW = AvailableWidth(v, bars);
        const int availH = AvailableHeight(v, bars);
        bars.Horiz.Visible = availW <= zoomedW;
        bars.Vert.Visible = availH <= zoomedH;
        if (bars.Horiz.Visible)
            Rescale(bars.Horiz, zoomedW, 20, availW);
        else
            bars.Horiz.Position = 0;
        if (bars.Vert.Visible)
            Rescale(bars.Vert, zoomedH, 31, availH);
        else
            bars.Vert.Position = 0;
    }
    bars.CornerVisible = bars.Horiz.Visible || bars.Vert.Visible;
}

int LimitHorizPosition(int position, const SkinViewMetrics& v, int skinWidth, float zoom) {
    const double limit = static_cast<double>(skinWidth) * zoom - v.ClientWidth + v.PanelWidth + 20;
    if (position > limit) position = Trunc(limit);
    // The limit is negative when the zoomed skin is much narrower than the window; the position
    // then ends at 0.
    return std::max(position, 0);
}

int LimitVertPosition(int position, int skinHeight, float zoom) {
    const double limit = static_cast<double>(skinHeight) * zoom + 20;
    if (position > limit) position = Trunc(limit);
    return std::max(position, 0);
}

// Only x is shifted by the side panel, since the skin is drawn from the window's top edge. The
// zoom must not be 0.
SkinPoint SkinPointAt(int x, int y, const SkinViewMetrics& v, const SkinScrollBars& bars, float zoom) {
    return {static_cast<float>((static_cast<double>(x) + bars.Horiz.Position - v.PanelWidth) / zoom),
            static_cast<float>((static_cast<double>(y) + bars.Vert.Position) / zoom)};
}

SkinBlit ComputeSkinBlit(const SkinViewMetrics& v, const SkinScrollBars& bars, int skinWidth, int skinHeight,
                         float zoom) {
    SkinBlit b;
    // The negated comparison also turns away a NaN zoom.
    if (skinWidth <= 0 || skinHeight <= 0 || !(zoom > 0.0f)) return b;
    const int availW = AvailableWidth(v, bars);
    const int availH = AvailableHeight(v, bars);
    b.SourceX = std::clamp(Trunc(bars.Horiz.Position / static_cast<double>(zoom)), 0, skinWidth - 1);
    b.SourceY = std::clamp(Trunc(bars.Vert.Position / static_cast<double>(zoom)), 0, skinHeight - 1);
    // The extra 1 covers a partly shown last column: 546 pixels at zoom 4 take 137 columns, where
    // 136 would fill only 544.
    b.SourceWidth = Trunc((availW + v.VertScrollWidth) / static_cast<double>(zoom) + 1);
    b.SourceHeight = Trunc((availH + v.HorizScrollHeight) / static_cast<double>(zoom) + 1);
    // One less than the remaining columns and rows: the skin's last column and row are not shown.
    if (b.SourceX + b.SourceWidth >= skinWidth) b.SourceWidth = skinWidth - b.SourceX - 1;
    if (b.SourceY + b.SourceHeight >= skinHeight) b.SourceHeight = skinHeight - b.SourceY - 1;
    b.SourceWidth = std::max(b.SourceWidth, 0);
    b.SourceHeight = std::max(b.SourceHeight, 0);
    // Needs the final SourceHeight, so it follows the limits above: 64 rows, SourceY 10 and height
    // 20 give 34.
    b.SourceYBottomUp = skinHeight - b.SourceHeight - b.SourceY;
    b.DestX = v.PanelWidth;
    b.DestY = 0;
    b.DestWidth =
        std::max(0, std::min(availW + v.VertScrollWidth, Trunc(b.SourceWidth * static_cast<double>(zoom))));
    b.DestHeight = std::max(
        0, std::min(availH + v.HorizScrollHeight, Trunc(b.SourceHeight * static_cast<double>(zoom))));
    b.Label2 = std::to_string(b.SourceX) + "  " + std::to_string(b.SourceYBottomUp);
    b.Valid = true;
    return b;
}

} // namespace karst
