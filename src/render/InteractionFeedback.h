#pragma once
// What the views draw of an interaction in progress: the interaction state byte with its points
// and vertex numbers, filled by the window from its interaction state before each paint.
#include "model/Vec3.h"

#include <cstdint>

namespace karst {

// Interaction states the views draw something for (the other values draw nothing).
enum InteractionFeedbackState : std::uint8_t {
    kFeedbackBoxAdd = 2,
    kFeedbackBoxRemove = 3,
    kFeedbackPlaceVertex = 10,
    kFeedbackPlaceVertexPress = 11,
    kFeedbackFaceCorner2 = 13, // first corner picked: a line from V1 to A
    kFeedbackFaceCorner3 = 14, // two corners picked: lines V1-A, V2-A, V1-V2
};

struct InteractionFeedback {
    std::uint8_t state = 0; // 0 idle
    // Model points in a flat pane; in the camera pane A and B hold pixel offsets from its centre.
    Vec3 A;
    Vec3 B;
    int V1 = -1;
    int V2 = -1;
    int dragPane = -1;   // pane of the press that began the drag (0 XY, 1 XZ, 2 ZY, 3 camera)
    int cornerPane = -1; // pane in which V1 was picked

    bool BoxDrag() const { return state == kFeedbackBoxAdd || state == kFeedbackBoxRemove; }
    bool PlacingVertex() const { return state == kFeedbackPlaceVertex || state == kFeedbackPlaceVertexPress; }
};

} // namespace karst
