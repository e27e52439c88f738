/*
 * Decides on which side of the hovered panel a dragged one goes, and answers None while that
 * matches the remembered placement.
 */
#include "editor/PanelPlacement.h"

namespace karst {

PanelPlacement PlaceDraggedPanel(PanelDragState& state, const void* dragged, const void* target, int pointerY,
                                 int targetHeight) {
    if (target == dragged) {
        state.lastTarget = nullptr;
        return PanelPlacement::None;
    }
    // Doubling avoids a rounded half: at height 25, pointer 12 is above and 13 below.
    if (2 * pointerY < targetHeight) {
        if (state.lastTarget == target && state.placedAbove) return PanelPlacement::None;
        state.lastTarget = target;
        state.placedAbove = true;
        return PanelPlacement::Above;
    }
    if (state.lastTarget == target && !state.placedAbove) return PanelPlacement::None;
    state.lastTarget = target;
    state.placedAbove = false;
    return PanelPlacement::Below;
}

} // namespace karst
