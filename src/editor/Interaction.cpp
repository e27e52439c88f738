/*
 * Groups the interaction states by how a press or release treats them, and copies out the part of
 * the interaction data that the views draw.
 */
#include "editor/Interaction.h"

namespace karst {

bool IsTransformState(InteractionState s) {
    return s == InteractionState::Rotate || s == InteractionState::Move || s == InteractionState::Scale;
}

bool IsDragState(InteractionState s) {
    // Ranges of the enum's numeric values: a state added or renumbered in InteractionState may
    // need a change here and in IsSelectState.
    const auto v = static_cast<int>(s);
    return (v >= 1 && v <= 9) || (v >= 16 && v <= 18) || v == 20;
}

bool IsSelectState(InteractionState s) {
    const auto v = static_cast<int>(s);
    return v >= 1 && v <= 4;
}

bool IsPersistentState(InteractionState s) {
    return s == InteractionState::PlaceVertex || s == InteractionState::FaceCorner1 ||
           s == InteractionState::FaceCorner2 || s == InteractionState::FaceCorner3;
}

InteractionFeedback Interaction::Feedback() const {
    InteractionFeedback f;
    f.state = static_cast<std::uint8_t>(State);
    f.A = A;
    f.B = B;
    f.V1 = V1;
    f.V2 = V2;
    f.dragPane = DragPane;
    f.cornerPane = CornerPane;
    return f;
}

} // namespace karst
