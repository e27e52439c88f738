/*
 * Pairs each surface slot with its view number, hands flagged views to their renderers, then turns
 * the same flags into the caller's copy list before setting them again.
 */
#include "render/PaintViews.h"

namespace karst {

std::array<bool, 4> PaintViews(const std::array<TDIBitmap8*, 4>& surfaces, const PaintViewsInput& input,
                               ViewRedrawFlags& flags, CameraViewState& cameraState) {
    std::array<bool, 4> drawn{};
    // The flags stay as they were here, so a requested redraw is still pending at the next call.
    if (!input.model || !input.params) return drawn;
    struct Flat {
        int surface;
        int view;
    };
    // ZY is surface 1 but view 2, XZ the reverse: surfaces and the result are indexed by the first
    // number, redraw flags by the second.
    static constexpr Flat kFlat[3] = {{kSurfaceXY, kPaneXY}, {kSurfaceZY, kPaneZY}, {kSurfaceXZ, kPaneXZ}};
    if (!input.cameraPlaying)
        for (const Flat& f : kFlat) {
            if (!flags.redraw[static_cast<std::size_t>(f.view)] ||
                !surfaces[static_cast<std::size_t>(f.surface)])
                continue;
            DrawFlatView(*surfaces[static_cast<std::size_t>(f.surface)], f.view, *input.model, *input.params,
                         input.flat, input.scene.feedback, input.scene.colours);
        }
    if (flags.redraw[kPaneCamera] && surfaces[kSurfaceCamera]) {
        RenderCameraView(*surfaces[kSurfaceCamera], *input.model, input.camera, input.scene, cameraState);
    }
    // Copied to the window: every surface whose flag was set.
    for (const Flat& f : kFlat)
        drawn[static_cast<std::size_t>(f.surface)] = flags.redraw[static_cast<std::size_t>(f.view)];
    drawn[kSurfaceCamera] = flags.redraw[kPaneCamera];
    // Must follow the reads above; a camera-only repaint therefore needs the flat flags cleared
    // again before each call.
    flags.redraw = {true, true, true, true};
    return drawn;
}

} // namespace karst
