/*
 * Turns zoom commands, drag steps, window resizes and grid or ground settings into changes of a
 * ViewParams the caller owns, and mostly answers with the panes to redraw. Nothing is remembered
 * between calls: PanDragStep receives one pixel step at a time and passes it to the camera or
 * flat-view helpers, so a drag adds up in ViewParams alone. Zoom changes here pass through
 * KeepZoomFinite, because panning divides by Zoom. The read-out runs the other way, from pointer
 * position to pane, to model point, to label text.
 */
#include "editor/Navigation.h"

#include "editor/NavigationText.h"

#include <algorithm>

namespace karst {

namespace {

constexpr float kZoomStep = 1.2f;
constexpr float kZoomOutFactor = 1.0f / 1.2f;
constexpr float kZoomPerPixel = 0.02f;
constexpr float kOrbitPerPixel = 0.01f;
constexpr float kDistancePerPixel = 0.5f;
constexpr float kScalePerPixel = 0.1f;

// Far beyond any usable view, but never 0 or infinite: every conversion divides by Zoom, and an
// infinite Zoom could never be zoomed back out.
float KeepZoomFinite(float zoom) {
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

// Dividing by Zoom turns pixels into model units, so the model keeps pace with the pointer: at
// Zoom 2, a 10 pixel drag shifts the pan by 5. The panes share the three pan values; in the XY
// pane horizontal motion goes to PanY and vertical motion to PanX.
void PanFlatViews(ViewParams& v, int pane, float dx, float dy) {
    switch (pane) {
    case kPaneXY:
        v.PanY -= dx / v.Zoom;
        v.PanX -= dy / v.Zoom;
        break;
    case kPaneXZ:
        v.PanX += dx / v.Zoom;
        v.PanZ -= dy / v.Zoom;
        break;
    case kPaneZY:
        v.PanY -= dx / v.Zoom;
        v.PanZ -= dy / v.Zoom;
        break;
    default:
        break;
    }
}

// Down divides by the factor up multiplies by, so 10 pixels up (times 1.2) and 10 down cancel.
// Subtracting 2 % per pixel instead would reach zero at 50 pixels.
void ZoomByDrag(ViewParams& v, int dy) {
    if (dy < 0)
        v.Zoom = KeepZoomFinite(v.Zoom * (1.0f + kZoomPerPixel * static_cast<float>(-dy)));
    else
        v.Zoom = KeepZoomFinite(v.Zoom / (1.0f + kZoomPerPixel * static_cast<float>(dy)));
}

void CameraDrag(ViewParams& v, bool left, bool right, int dx, int dy) {
    const auto up = static_cast<float>(-dy);
    // Both buttons must be tested first, or the orbit branch would take this case.
    if (left && right) {
        const float oldScale = v.CameraScale;
        const float newScale = std::max(oldScale + up * kScalePerPixel, kMinCameraScale);
        // Uses the limited scale, so distance and scale keep their ratio even at the minimum:
        // scale 10 dragged up 10 pixels becomes 11, and distance 100 becomes 110. An old scale of
        // 0 or less leaves the distance alone.
        if (oldScale > 0.0f) v.CameraDistance = v.CameraDistance * newScale / oldScale;
        v.CameraScale = newScale;
    } else if (left) {
        v.CameraYaw += static_cast<float>(-dx) * kOrbitPerPixel;
        v.CameraPitch -= up * kOrbitPerPixel;
    } else if (right) {
        v.CameraDistance -= up * kDistancePerPixel;
    }
}

void SetCoordinate(LabelState& label, float value) {
    label.Caption = FormatFloatGeneral(value, 4);
}

} // namespace

RedrawRequest ZoomIn(ViewParams& view) {
    view.Zoom = KeepZoomFinite(view.Zoom * kZoomStep);
    return RedrawRequest::AllPanes();
}

RedrawRequest ZoomOut(ViewParams& view) {
    view.Zoom = KeepZoomFinite(view.Zoom * kZoomOutFactor);
    return RedrawRequest::AllPanes();
}

void ResizeViews(PaneLayout& layout, ViewParams& view, const ClientArea& client) {
    // Must be read before Relayout overwrites the layout. Going from 400 to 600 turns Zoom 2 into
    // 3.
    const int before = FlatViewScale(layout);
    Relayout(layout, client);
    const int after = FlatViewScale(layout);
    if (before < kMinScaledPane || after < kMinScaledPane || before == after) return;
    view.Zoom = KeepZoomFinite(
        static_cast<float>(static_cast<double>(view.Zoom) * after / static_cast<double>(before)));
}

bool StartsPanDrag(const MouseInput& press, bool panViewsDown) {
    const bool leftOrRight = press.Button == MouseButton::Left || press.Button == MouseButton::Right;
    return leftOrRight && (panViewsDown || press.Shift);
}

RedrawRequest PanDragStep(ViewParams& view, int dragPane, const MouseInput& buttons, int dx, int dy) {
    if (!buttons.Left && !buttons.Right) return RedrawRequest::None();
    if (dragPane == kPaneCamera) {
        CameraDrag(view, buttons.Left, buttons.Right, dx, dy);
        RedrawRequest r = RedrawRequest::CameraOnly();
        r.SkinPainter = true;
        return r;
    }
    // Panning first uses the Zoom the pointer moved under, before the right button changes it.
    if (buttons.Left) PanFlatViews(view, dragPane, static_cast<float>(dx), static_cast<float>(dy));
    if (buttons.Right) ZoomByDrag(view, dy);
    return RedrawRequest::AllPanes();
}

std::string GridSizeCaption(const ViewParams& view) {
    return FormatFloatShortest(view.GridSize);
}

RedrawRequest IncreaseGridSize(ViewParams& view, LabelState& gridSizeLabel) {
    view.GridSize += 1.0f;
    gridSizeLabel.Caption = GridSizeCaption(view);
    return RedrawRequest::AllPanes();
}

RedrawRequest DecreaseGridSize(ViewParams& view, LabelState& gridSizeLabel) {
    // A size of 1.5 drops to 0.5 and then stays, so a positive size never reaches 0.
    if (view.GridSize > 1.0f) view.GridSize -= 1.0f;
    gridSizeLabel.Caption = GridSizeCaption(view);
    return RedrawRequest::AllPanes();
}

GroundPlaneChange GroundPlanePosition(ViewParams& view, Host& host) {
    const std::optional<std::string> text = host.GroundPlaneDialog(FormatFloatShortest(view.GroundHeight));
    if (!text) return {RedrawRequest::None(), Outcome::Cancelled()};
    const std::optional<float> value = ParseFloatText(*text);
    if (!value) return {RedrawRequest::None(), Outcome::Failure(InvalidFloatMessage(*text))};
    view.GroundHeight = *value;
    return {RedrawRequest::AllPanes(), Outcome::Success()};
}

void SetReadoutColour(CoordinateReadout& readout, bool idle) {
    const LabelColour c = idle ? LabelColour::WindowText : LabelColour::Red;
    readout.XLabel.Colour = c;
    readout.YLabel.Colour = c;
    readout.ZLabel.Colour = c;
}

void ClearCoordinateReadout(CoordinateReadout& readout) {
    readout.XLabel.Caption.clear();
    readout.YLabel.Caption.clear();
    readout.ZLabel.Caption.clear();
}

void UpdateCoordinateReadout(CoordinateReadout& readout, const PaneLayout& layout, const ViewParams& view,
                             int x, int y, bool idle) {
    // Set before the idle test, so the labels turn red during a drag while their text stays.
    SetReadoutColour(readout, idle);
    if (!idle) return;
    const int pane = PaneAt(layout, x, y);
    const Vec3 p = PointerToModel(layout, view, pane, x, y);
    // The label of the axis a pane lacks isn't cleared, so it can still show a value from an
    // earlier pane.
    switch (pane) {
    case kPaneXY:
        SetCoordinate(readout.XLabel, p.x);
        SetCoordinate(readout.YLabel, p.y);
        break;
    case kPaneXZ:
        SetCoordinate(readout.XLabel, p.x);
        SetCoordinate(readout.ZLabel, p.z);
        break;
    case kPaneZY:
        SetCoordinate(readout.YLabel, p.y);
        SetCoordinate(readout.ZLabel, p.z);
        break;
    default:
        break;
    }
}

} // namespace karst
