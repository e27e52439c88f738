#pragma once
// Where a dragged tool panel goes while it is dragged over another one: above the target while the
// pointer is in the target's upper half, below it otherwise. A placement is made only when it
// changes the last one (same target, same side), so the stack does not churn on every move.
namespace karst {

enum class PanelPlacement { None, Above, Below };

struct PanelDragState {
    const void* lastTarget = nullptr;
    bool placedAbove = false;
};

// target == dragged: the drag is over itself, which clears the last target and places nothing.
PanelPlacement PlaceDraggedPanel(PanelDragState& state, const void* dragged, const void* target, int pointerY,
                                 int targetHeight);

} // namespace karst
