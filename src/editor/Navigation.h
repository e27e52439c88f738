#pragma once
// How the user changes what the panes show: zoom, the pan and zoom drags, the camera's orbit, distance
// and scale, the camera grid and ground plane, and the coordinate read-out of the bottom strip.
//
// How the window uses it:
//  - Menu and key commands call ZoomIn, ZoomOut, IncreaseGridSize, DecreaseGridSize and
//    GroundPlanePosition and apply the returned RedrawRequest (and GridSizeLabel's caption; the
//    outcome of GroundPlanePosition is shown).
//  - The mouse state machine enters its pan state when StartsPanDrag is true for a press, and on every
//    move in that state calls PanDragStep with the pointer's motion since the previous mouse event.
//  - Every pointer move calls UpdateCoordinateReadout; whenever the interaction state changes (a press,
//    a release, a tool switch) the window calls SetReadoutColour. The window copies the three labels'
//    captions and colours into its widgets.
#include "document/InputEvent.h"
#include "document/NavigationRedraw.h"
#include "editor/Layout.h"
#include "platform/Host.h"
#include "platform/Outcome.h"
#include "render/ViewParams.h"

#include <cstdint>
#include <string>

namespace karst {

enum class LabelColour : std::uint8_t { WindowText, Red };

// A label of the window: its caption and font colour.
struct LabelState {
    std::string Caption;
    LabelColour Colour = LabelColour::WindowText;
};

// Zoom In multiplies Zoom by 1.2 and Zoom Out by 1/1.2. Both redraw every pane. There is no practical
// limit; Zoom is only kept within [kMinZoom, kMaxZoom] (here and in the zoom drag) so that it never
// underflows to 0 or overflows to infinity.
constexpr float kMinZoom = 1e-30f;
constexpr float kMaxZoom = 1e30f;
RedrawRequest ZoomIn(ViewParams& view);
RedrawRequest ZoomOut(ViewParams& view);

// A window resize (or a change of the screen's pixel ratio, which resizes the panes in device pixels):
// the panes are laid out for the new client area and the flat views keep their centre while Zoom
// scales with FlatViewScale, so the part of the model in view stays in view and a model that Fit All
// fitted stays fitted. A layout from or to panes whose shortest side is below kMinScaledPane (a
// window not yet shown, or one too small for any picture) leaves Zoom as it is.
constexpr int kMinScaledPane = 2;
void ResizeViews(PaneLayout& layout, ViewParams& view, const ClientArea& client);

// A left or right press enters the pan state while "Pan Views" is down or Shift is held.
bool StartsPanDrag(const MouseInput& press, bool panViewsDown);

// The camera's projection scale never drops below this during a two-button camera drag, so the
// distance update that divides by it stays finite and the image is never mirrored.
constexpr float kMinCameraScale = 1.0f;

// One pointer move of a pan drag begun in `dragPane`; dx, dy are the pixels moved since the previous
// mouse event and `buttons` tells which buttons are held. In a flat pane the left button pans all
// three flat views so that the model follows the pointer, the right button zooms 2 % per pixel of
// vertical motion (up enlarges), both do both (pan first). In the camera pane the left button orbits,
// the right changes the distance, both change the projection scale keeping the apparent size; only the
// camera pane is redrawn and the skin painter repaints too. No held button changes nothing.
RedrawRequest PanDragStep(ViewParams& view, int dragPane, const MouseInput& buttons, int dx, int dy);

// Increase adds 1 to GridSize; Decrease subtracts 1 while GridSize is above 1. Both write the new value
// into GridSizeLabel and redraw.
RedrawRequest IncreaseGridSize(ViewParams& view, LabelState& gridSizeLabel);
RedrawRequest DecreaseGridSize(ViewParams& view, LabelState& gridSizeLabel);
std::string GridSizeCaption(const ViewParams& view);

// "Ground Plane Position...": asks the host's dialog with GroundHeight in its edit. On "Ok" the text
// becomes the new GroundHeight and every pane redraws; text that is not a number is refused with the
// conversion error (titled "Error", for the caller to show) and changes nothing; "Cancel" changes
// nothing.
struct GroundPlaneChange {
    RedrawRequest Redraw;
    Outcome Result;
};
GroundPlaneChange GroundPlanePosition(ViewParams& view, Host& host);

// The coordinate labels of the bottom strip.
struct CoordinateReadout {
    LabelState XLabel;
    LabelState YLabel;
    LabelState ZLabel;
};

// While the interaction is idle, a pointer over a flat pane writes its model coordinates (four
// significant digits) into the two labels of that pane's axes; over the camera pane, or while not
// idle, the labels keep their text. The colours follow the interaction state as SetReadoutColour.
void UpdateCoordinateReadout(CoordinateReadout& readout, const PaneLayout& layout, const ViewParams& view,
                             int x, int y, bool idle);
// Red while the interaction is not idle, the window text colour otherwise.
void SetReadoutColour(CoordinateReadout& readout, bool idle);
// Empties the three labels' captions (what a drag wrote there no longer describes the model, as
// after Undo and Redo); their colours stay. The next idle pointer move over a flat pane writes its
// coordinates again.
void ClearCoordinateReadout(CoordinateReadout& readout);

} // namespace karst
