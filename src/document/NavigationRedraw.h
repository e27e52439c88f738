#pragma once
// What a navigation command asks of the window's paint cycle. The window keeps one redraw flag per
// pane; after a command it sets those flags from `Panes` (a command that changes only the camera
// view clears the three flat-view flags) and, when `Repaint` is set, requests a repaint. A request
// with `Repaint` false changes nothing: the command did not act.
#include <array>

namespace karst {

struct RedrawRequest {
    bool Repaint = false;
    std::array<bool, 4> Panes{}; // by pane index: XY, XZ, ZY, camera
    bool SkinPainter = false;    // the skin painter window shows the camera too and repaints with it
    bool FrameLabelsNow = false; // the frame labels repaint at once, before the views

    static RedrawRequest None() { return {}; }
    static RedrawRequest AllPanes() { return {true, {true, true, true, true}, false, false}; }
    static RedrawRequest CameraOnly() { return {true, {false, false, false, true}, false, false}; }
};

} // namespace karst
