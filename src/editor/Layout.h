#pragma once
// Geometry of the main window's four panes: their sizes from the client area, which pane lies under a
// client point, the pointer-to-model conversion of each pane, and the movable split point.
//
// How the window uses it:
//  - On every resize (and after a load, before its repaint) call Relayout with the client area, then
//    resize the four pane surfaces to PaneRectOf(pane), fill the camera settings, redraw all panes and
//    apply LayoutBottomStrip to the grid-size labels and the time scroll bar (unless closing).
//  - Mouse handlers ask PaneAt for the pane under the pointer and PointerToModel for model coordinates.
//  - A press for which StartsSplitDrag is true enters the split state; that press and every move while
//    the state lasts call SplitDragTo, then the window lays out its surfaces as after a resize.
#include "document/InputEvent.h"
#include "model/Vec3.h"
#include "render/ViewParams.h"

namespace karst {

// The window's client area and the bottom strip, in pixels. The side panel's width is PanelWidth.
struct ClientArea {
    int Width = 0;
    int Height = 0;
    int BottomPanelHeight = 0;
};

struct PaneRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Pane sizes: the area right of the side panel and above the bottom strip is split at SplitX of its
// width and SplitY of its height, truncated toward zero, with the ratios read within [0, 1] (a ratio
// that is not a number reads as 0). Every pane keeps at least one pixel on each side, even when the
// area is smaller than two pixels (the panes then overhang it). The ratios themselves are left as
// they are.
void Relayout(PaneLayout& layout, const ClientArea& client);

// The flat views' scale: the shortest side of the four panes, the length Fit All fits the model into.
int FlatViewScale(const PaneLayout& layout);

// Top-left corner and size of a pane (index 0..3) in client coordinates.
PaneRect PaneRectOf(const PaneLayout& layout, int pane);

// Centre offsets of a pane: half its width and height, truncated.
struct PaneCentre {
    int hw = 0;
    int hh = 0;
};
PaneCentre PaneCentreOf(const PaneLayout& layout, int pane);

// The pane under a client point. Bounds are exclusive: the first column and row of each flat view and
// the one-pixel lines between panes belong to the camera pane, as does everything outside the panes.
int PaneAt(const PaneLayout& layout, int x, int y);

// The two model axes a flat pane shows (0 X, 1 Y, 2 Z): XY view X and Y, XZ view X and Z, ZY view Y and
// Z. The camera pane reports the first two components (its pixel offsets).
struct PaneAxes {
    int first = 0;
    int second = 1;
};
PaneAxes PaneAxesOf(int pane);

// Model coordinates of a client point in the given pane, the exact inverse of the flat views'
// projection before it truncates to whole pixels (32-bit float arithmetic on whole pixel
// differences). The component the pane does not show is taken from `keep`. In the camera pane the
// result's x and y are the pointer's pixel offsets from the pane centre and z is kept.
Vec3 PointerToModel(const PaneLayout& layout, const ViewParams& view, int pane, int x, int y,
                    const Vec3& keep = {});

// True when (x, y) lies within one pixel of the split point on both axes.
bool AtSplitPoint(const PaneLayout& layout, int x, int y);
// A press enters the split drag when the right button is held with Ctrl, or when it lies at the split
// point.
bool StartsSplitDrag(const PaneLayout& layout, const MouseInput& press);
// The split point follows the pointer: the ratios become the pointer's position in the pane area,
// kept within [0, 1], then Relayout runs. A pane area with no width (or height) keeps that ratio.
void SplitDragTo(PaneLayout& layout, const ClientArea& client, int x, int y);

// The bottom strip: "Grid Size:" and GridSizeLabel show only while the window (its outer width) is at
// least 624 pixels wide; the time scroll bar is three pixels narrower than the strip and ranges over
// the frames.
struct StripLayout {
    bool GridSizeVisible = true;
    int TimeScrollWidth = 0;
    int TimeScrollMax = 0;
};
StripLayout LayoutBottomStrip(int windowWidth, int bottomPanelWidth, int numFrames);

} // namespace karst
