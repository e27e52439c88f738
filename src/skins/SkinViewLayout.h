#pragma once
// The skin editor window's view arithmetic: its two scroll bars (HorizScroll, VertScroll) as
// component state, the skin coordinates of a window point, and the part of the skin surface that is
// stretched onto the window at the current zoom.
//
// How the window uses it: it reports its sizes in SkinViewMetrics (client pixels), shows and sets its
// scroll bars from the SkinScrollBar values after every call that may change them, reports a moved
// scroll bar through the skin editor, and stretches SkinBlit's source rectangle of the skin surface
// (given top-down and bottom-up) onto the destination rectangle.
#include "skins/SkinPick.h"

#include <string>

namespace karst {

struct SkinViewMetrics {
    int ClientWidth = 630;
    int ClientHeight = 500;
    int PanelWidth = 100;       // the side panel: the "PanelWidth" preference
    int BottomPanelHeight = 31; // the bottom panel with the mode buttons
    int VertScrollWidth = 16;   // the width of VertScroll
    int HorizScrollHeight = 16; // the height of HorizScroll
};

struct SkinScrollBar {
    bool Visible = false;
    int Position = 0;
    int Min = 0;
    int Max = 100;
    int PageSize = 0;
    int LargeChange = 50;
};

struct SkinScrollBars {
    SkinScrollBar Horiz;
    SkinScrollBar Vert;
    bool CornerVisible = false; // the small panel where the two bars meet
};

// The room left for the skin: client width - side panel - VertScroll (when shown), client height -
// bottom panel - HorizScroll (when shown).
int AvailableWidth(const SkinViewMetrics& v, const SkinScrollBars& bars);
int AvailableHeight(const SkinViewMetrics& v, const SkinScrollBars& bars);

// UpdateSkinScrollBars: twice (showing one bar takes room from the other) each bar is shown when the
// room is not greater than the zoomed skin; a shown bar's maximum becomes trunc(zoomed size + 20)
// (+ 31 for VertScroll), its position keeps its share of the maximum, its page is the room; a hidden
// bar's position is 0.
void UpdateSkinScrollBars(SkinScrollBars& bars, const SkinViewMetrics& v, int skinWidth, int skinHeight,
                          float zoom);

// A moved scroll bar's position, limited to trunc(skinWidth x zoom - client width + 120) for
// HorizScroll and trunc(skinHeight x zoom + 20) for VertScroll, and to 0 below.
int LimitHorizPosition(int position, const SkinViewMetrics& v, int skinWidth, float zoom);
int LimitVertPosition(int position, int skinHeight, float zoom);

// The skin coordinates of a client point: ((x + horizontal position - side panel) / zoom,
// (y + vertical position) / zoom), not rounded.
SkinPoint SkinPointAt(int x, int y, const SkinViewMetrics& v, const SkinScrollBars& bars, float zoom);

struct SkinBlit {
    bool Valid = false; // false: nothing to show (no skin pixels)
    int SourceX = 0;
    int SourceY = 0;         // from the top of the picture
    int SourceYBottomUp = 0; // the same row counted in the surface's bottom-up order
    int SourceWidth = 0;
    int SourceHeight = 0;
    int DestX = 0;
    int DestY = 0;
    int DestWidth = 0;
    int DestHeight = 0;
    std::string Label2; // the debug read-out: source x, two blanks, bottom-up source y
};

// The visible part of the skin: the source starts at the scroll positions / zoom and is the room
// (plus the bar widths) / zoom + 1 wide and high, kept inside the skin; the last column and row of the
// skin are never shown. The destination starts at the side panel and shrinks to source x zoom.
SkinBlit ComputeSkinBlit(const SkinViewMetrics& v, const SkinScrollBars& bars, int skinWidth, int skinHeight,
                         float zoom);

} // namespace karst
