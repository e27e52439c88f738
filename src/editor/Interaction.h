#pragma once
// The interaction state machine of the main window's four panes: the state byte with its drag pane,
// selection mode, press and current points, anchor and face corners. The Editor's mouse
// handlers (Editor::FormMouseDown, FormMouseMove, FormMouseUp) run the transitions; this unit holds the
// data and the rules that need nothing else.
//
// Values follow the program's state byte (the views draw feedback from it, render/InteractionFeedback.h):
//   0 idle; 1 click add; 2 box add; 3 box remove; 4 click remove; 5 pan; 7 rotate; 8 move; 9 scale;
//   10 place vertex; 11 transient of 10; 12, 13, 14 face corners 1-3; 15 transient of 12;
//   16 create bone; 17 assign bone; 18 assign vertices; 20 split drag. 6 and 19 are not used.
#include "document/InputEvent.h"
#include "model/Vec3.h"
#include "render/InteractionFeedback.h"
#include "undo/AffectedSet.h"

#include <array>
#include <cstdint>
#include <vector>

namespace karst {

enum class InteractionState : std::uint8_t {
    Idle = 0,
    ClickAdd = 1,
    BoxAdd = 2,
    BoxRemove = 3,
    ClickRemove = 4,
    Pan = 5,
    Rotate = 7,
    Move = 8,
    Scale = 9,
    PlaceVertex = 10,
    PlaceVertexPress = 11,
    FaceCorner1 = 12,
    FaceCorner2 = 13,
    FaceCorner3 = 14,
    FaceCornerDone = 15,
    CreateBone = 16,
    AssignBone = 17,
    AssignVerts = 18,
    SplitDrag = 20,
};

// 7, 8, 9.
bool IsTransformState(InteractionState s);
// A drag is under way from its press to its release: 1-9, 16-18, 20. A further press during one is
// ignored (the create states 10-15 keep taking presses).
bool IsDragState(InteractionState s);
// 1-4: the release applies a click or box pick.
bool IsSelectState(InteractionState s);
// 10, 12, 13, 14 outlive the release; they end when the tool changes.
bool IsPersistentState(InteractionState s);

// The data of the interaction in progress. Positions are model coordinates in the drag pane; in the
// camera pane A and B hold the pointer's pixel offsets from the pane centre (z kept).
struct Interaction {
    InteractionState State = InteractionState::Idle;
    int DragPane = 0;                         // pane of the last press (0 XY, 1 XZ, 2 ZY, 3 camera)
    ElementMode Mode = ElementMode::Vertices; // selection mode read at the last press
    Vec3 A;                                   // press point
    Vec3 B;                                   // box corner and release point
    int AnchorX = 0;                          // client pixels of the previous mouse event
    int AnchorY = 0;
    int V1 = -1, V2 = -1, V3 = -1; // face corners being built
    int CornerPane = -1;           // pane in which V1 was picked
    // The vertex numbering and count when V1 was picked: corners of another numbering are stale.
    std::uint64_t CornerNumbering = 0;
    int CornerVertexCount = 0;
    // A transform drag's own state (its affected vertices, frames and totals) is the Transforms
    // part's (editor/TransformsPart.h).

    // The feedback the views draw for this interaction.
    InteractionFeedback Feedback() const;
};

} // namespace karst
