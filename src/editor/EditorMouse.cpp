// The editor session's mouse handlers: the interaction state machine's press, move and release.
#include "editor/Editor.h"

#include "image/DIBitmap8.h"
#include "model/Bones.h"
#include "platform/Host.h"
#include "undo/SelectUndoNode.h"

#include <algorithm>
#include <cmath>

namespace karst {

namespace {

// The flags of the two model axes a flat pane shows (bones picks).
void PaneAxisFlags(int pane, bool& ax, bool& ay, bool& az) {
    // Pane 0 gives x and y, pane 1 x and z, pane 2 y and z. Any other number clears all three
    // flags, so callers leave out the camera pane first.
    ax = pane == 0 || pane == 1;
    ay = pane == 0 || pane == 2;
    az = pane == 1 || pane == 2;
}

bool PanViewsDown(const ToolState& tools) {
    return tools.IsDown(ToolButton::PanViews);
}

} // namespace

// The order of the tests decides: panning wins on every page, the Create page shows only its own
// cursors, and Alt matters only with the Select tool, where it means removing from the selection.
EditorCursor Editor::ChooseCursor(bool alt) const {
    if (PanViewsDown(Tools)) return EditorCursor::Pan;
    if (ActivePage == ToolPage::Create) {
        if (Tools.IsDown(ToolButton::CreateVertex)) return EditorCursor::Vert;
        if (Tools.IsDown(ToolButton::BuildFace)) return EditorCursor::Tri;
        return EditorCursor::Norm;
    }
    if (Tools.IsDown(ToolButton::Move)) return EditorCursor::Move;
    if (Tools.IsDown(ToolButton::Rotate)) return EditorCursor::Rotate;
    if (Tools.IsDown(ToolButton::Scale)) return EditorCursor::Scale;
    if (Tools.IsDown(ToolButton::Select) && alt) return EditorCursor::Minus;
    return EditorCursor::Norm;
}

void Editor::FormKeyDown(const KeyInput& key) {
    constexpr std::uint16_t kVkMenu = 18; // the Alt key itself
    // ---- Mesh editing keys: Enter places the pending vertex, Ctrl+F flips the selected faces.
    constexpr std::uint16_t kVkReturn = 13, kVkF = 70;
    // Enter counts only without Shift, Ctrl or Alt, so combinations with it stay free.
    if (key.Key == kVkReturn && !key.Shift && !key.Ctrl && !key.Alt)
        ShowMessages(Doc.Dialogs(), AppendPendingVertex());
    if (key.Key == kVkF && key.Ctrl && Mode == ElementMode::Faces) FlipNormalButClick();
    // ---- End of the mesh editing keys.
    SetCursor(ChooseCursor(key.Alt || key.Key == kVkMenu));
}

void Editor::FormKeyUp(const KeyInput& key) {
    constexpr std::uint16_t kVkMenu = 18;
    // The release of Alt itself counts as Alt up even if the flag still reports it; FormKeyDown
    // treats its press as Alt down in the same way.
    SetCursor(ChooseCursor(key.Alt && key.Key != kVkMenu));
}

// Settles in stages what a press starts: a split drag, a pan, then the tool of the active page.
// Only after that is the press point worked out, because its hidden component depends on the state
// chosen. The transform, create and bone steps at the end use both, so the stages cannot be
// reordered freely.
void Editor::FormMouseDown(const MouseInput& in) {
    // A press while a drag is under way would reset its totals without a record (or start a pan in
    // its place): further presses are ignored until the release. The create states take presses.
    if (IsDragState(Drag.State)) return;
    // Done before any picking, since the model may have been renumbered since the last corner was
    // taken.
    DropStaleFaceCorners();

    // A split drag returns before the pane and the press point are touched, as it belongs to no
    // pane.
    if (StartsSplitDrag(Layout, in)) {
        Drag.State = InteractionState::SplitDrag;
        SplitDragTo(Layout, Client, in.X, in.Y);
        Resize(Client);
        SetReadoutColour(Readout, false);
        view_.RecomputeLayout();
        ControlsChanged();
        return;
    }

    view_.ReleaseEditFocus();
    // The mode is kept from the press, so the release picks the same kind of element even if Mode
    // changes in between.
    Drag.Mode = Mode;
    Drag.DragPane = PaneAt(Layout, in.X, in.Y);
    const int pane = Drag.DragPane;

    const bool leftOrRight = in.Button == MouseButton::Left || in.Button == MouseButton::Right;
    // Settled before the tools: once the state is Pan, the Idle test below fails and no tool
    // starts with the same press.
    if (leftOrRight && StartsPanDrag(in, PanViewsDown(Tools))) Drag.State = InteractionState::Pan;

    // A pending vertex or a partly built face is not Idle, so its state passes through here
    // untouched and the press goes to the create steps further down.
    if (in.Button == MouseButton::Left && Drag.State == InteractionState::Idle) {
        const bool alt = in.Alt;
        // With none of the three tools down the state stays Idle, and the press does nothing more
        // than set the press point and the anchor.
        auto transformTools = [&] {
            if (Tools.IsDown(ToolButton::Move))
                Drag.State = InteractionState::Move;
            else if (Tools.IsDown(ToolButton::Rotate))
                Drag.State = InteractionState::Rotate;
            else if (Tools.IsDown(ToolButton::Scale))
                Drag.State = InteractionState::Scale;
        };
        switch (ActivePage) {
        case ToolPage::Modify:
        case ToolPage::View:
            // A press with Select begins as a click; FormMouseMove turns it into a box once the
            // pointer moves.
            if (Tools.IsDown(ToolButton::Select))
                Drag.State = alt ? InteractionState::ClickRemove : InteractionState::ClickAdd;
            else
                transformTools();
            break;
        case ToolPage::Bones:
            if (Tools.IsDown(ToolButton::Select))
                Drag.State = alt ? InteractionState::ClickRemove : InteractionState::ClickAdd;
            else if (Tools.IsDown(ToolButton::CreateBone))
                Drag.State = InteractionState::CreateBone;
            else if (Tools.IsDown(ToolButton::AssignBone))
                Drag.State = InteractionState::AssignBone;
            else if (Tools.IsDown(ToolButton::AssignVert))
                Drag.State = InteractionState::AssignVerts;
            else
                transformTools();
            break;
        case ToolPage::Create:
            // Serves a press that finds the tool down but the state Idle. It joins the ordinary
            // PlaceVertex state further down.
            if (Tools.IsDown(ToolButton::CreateVertex))
                Drag.State = InteractionState::PlaceVertexPress;
            else if (Tools.IsDown(ToolButton::BuildFace))
                Drag.State = InteractionState::FaceCorner1;
            break;
        }
    }

    // Press point A in the drag pane; the component the pane does not show comes from the selection
    // centre for a scale drag (so that axis scales about the centre), otherwise from the view centre.
    // ---- Create states: the pending vertex keeps the component the pane does not show. The camera
    // pane shows no model coordinates, so a press there does not move it.
    const bool placing =
        Drag.State == InteractionState::PlaceVertex || Drag.State == InteractionState::PlaceVertexPress;
    if (placing) {
        // Passing Drag.A back in keeps the hidden component, so two panes together place the
        // vertex in space: a press in XY sets x and y, and a press in XZ then sets x and z while y
        // stays.
        if (pane != kPaneCamera) Drag.A = PointerToModel(Layout, View, pane, in.X, in.Y, Drag.A);
    } else {
        // Starts from the old press point and replaces only the component the pane hides. The
        // camera pane hides no single axis, so there the old point is passed on as it is.
        Vec3 keep = Drag.A;
        const Vec3 centre =
            Drag.State == InteractionState::Scale ? SelectionCentroid(Doc.Main, Mode) : Vec3{};
        const bool scale = Drag.State == InteractionState::Scale;
        switch (pane) {
        case kPaneXY:
            keep.z = scale ? centre.z : View.PanZ;
            break;
        case kPaneXZ:
            keep.y = scale ? centre.y : View.PanY;
            break;
        case kPaneZY:
            keep.x = scale ? centre.x : View.PanX;
            break;
        default:
            break;
        }
        Drag.A = PointerToModel(Layout, View, pane, in.X, in.Y, keep);
        if (pane == kPaneCamera) RequestRedraw(RedrawRequest::CameraOnly());
    }

    // A transform drag starts in the Transforms part, which may make the press a click instead.
    if (IsTransformState(Drag.State))
        Drag.State = Transforms.StartDrag(Drag.State, pane, Drag.A, in.Alt, in.Ctrl);

    // ---- Create states: place the vertex or take a face corner (the right button drops a partial face).
    if (placing) {
        // From here the vertex stays pending: a left drag moves it, and Enter appends it.
        Drag.State = InteractionState::PlaceVertex;
        RequestRedraw(RedrawRequest::AllPanes());
    } else if (Drag.State == InteractionState::FaceCorner1 || Drag.State == InteractionState::FaceCorner2 ||
               Drag.State == InteractionState::FaceCorner3) {
        // In FaceCorner1 there is no partial face to drop, so the press goes on to the pick.
        if (Drag.State != InteractionState::FaceCorner1 && in.Right) {
            Drag.State = InteractionState::FaceCorner1;
            Drag.V1 = Drag.V2 = Drag.V3 = -1;
            RequestRedraw(RedrawRequest::AllPanes());
        } else {
            const bool second = Drag.State != InteractionState::FaceCorner1;
            const bool third = Drag.State == InteractionState::FaceCorner3;
            // The corners already taken are handed to the search, with -1 for one not picked yet:
            // nothing for the first corner, V1 for the second, V1 and V2 for the third.
            const int v = FirstVertexAt(Doc.Main, pane, Drag.A, View.Zoom, cameraPicks_,
                                        second ? Drag.V1 : -1, third ? Drag.V2 : -1);
            // A negative result means no vertex was hit; TakeFaceCorner then keeps its state.
            TakeFaceCorner(v, pane);
        }
    }
    // ---- End of the create states.

    if (Drag.State == InteractionState::CreateBone) {
        Doc.Main.Bones.CreateBone(Drag.A.x, Drag.A.y, Drag.A.z);
        RequestRedraw(RedrawRequest::AllPanes());
    } else if (Drag.State == InteractionState::AssignBone && pane != kPaneCamera) {
        bool ax, ay, az;
        PaneAxisFlags(pane, ax, ay, az);
        // Looks for the bone near the press point, within 0.1, along the two axes the pane shows.
        // That bone becomes the parent of every selected bone.
        TBone* parent = Doc.Main.Bones.FindBoneAt(Drag.A, 0.1f, ax, ay, az);
        Doc.Main.Bones.ForEachSelectedBone([&](TBone& b) { Doc.Main.Bones.SetParent(&b, parent); });
        // Runs once after the loop, because a change of parents can change which bones are roots.
        Doc.Main.Bones.RewindToFirstRoot();
        RequestRedraw(RedrawRequest::AllPanes());
    }

    // FormMouseMove measures its first step from here. It is also how an unmoved click is told
    // from a box.
    Drag.AnchorX = in.X;
    Drag.AnchorY = in.Y;
    SetReadoutColour(Readout, Drag.State == InteractionState::Idle);
    ControlsChanged();
}

// Lets a drag go on past the edge of the screen by putting the pointer at the opposite side. The
// coordinates are changed in place, so the caller must use them only after this call.
void Editor::WrapPointer(int& x, int& y) {
    if (!PointerWarpSupported) return;
    Host& host = Doc.Dialogs();
    int sw = 0, sh = 0;
    host.ScreenSize(sw, sh);
    // The landing places are 2 and size minus 3. At size 5 both are 2, clear of the edges 0 and 4;
    // on a smaller screen a landing place could itself be an edge and set off another jump.
    if (sw < 5 || sh < 5) return;
    const int sx = ClientScreenX + x;
    const int sy = ClientScreenY + y;
    // The pointer and the anchor shift by exactly the distance the pointer is moved, so the drag
    // goes on without a jump.
    if (sx == sw - 1) {
        // On a screen 1920 wide the pointer at 1919 goes to 2. The shift is -1917 for both x and
        // the anchor, so their difference, which drives the drag, stays the same.
        host.WarpPointer(2, sy);
        const int shift = 2 - sx;
        x += shift;
        Drag.AnchorX += shift;
    } else if (sy == sh - 1) {
        host.WarpPointer(sx, 2);
        const int shift = 2 - sy;
        y += shift;
        Drag.AnchorY += shift;
    } else if (sx == 0) {
        host.WarpPointer(sw - 3, sy);
        const int shift = sw - 3 - sx;
        x += shift;
        Drag.AnchorX += shift;
    } else if (sy == 0) {
        host.WarpPointer(sx, sh - 3);
        const int shift = sh - 3 - sy;
        y += shift;
        Drag.AnchorY += shift;
    }
}

void Editor::MoveStep(const MouseInput& in) {
    // The Transforms part steps the drag; the read-out shows its totals when the step was taken.
    const int pane = Drag.DragPane;
    TransformMotion motion;
    motion.Dx = in.X - Drag.AnchorX;
    // Turned round because client y grows downwards: an anchor at 200 and a pointer at 190 give
    // +10, an upward motion.
    motion.Dy = Drag.AnchorY - in.Y;
    motion.PaneHeight = pane == kPaneXY ? Layout.TopHeight : Layout.BottomHeight;
    motion.Zoom = View.Zoom;
    const auto text = Transforms.DragStep(motion);
    // No text means the step was not taken, so the read-out keeps its last totals.
    if (!text) return;
    Readout.XLabel.Caption = (*text)[0];
    Readout.YLabel.Caption = (*text)[1];
    Readout.ZLabel.Caption = (*text)[2];
}

// Carries out one step of whatever drag is under way. Each step covers the distance since the last
// move, not since the press, because the anchor is advanced near the end; everything that needs
// the distance has to come before that.
void Editor::FormMouseMove(const MouseInput& input) {
    // A copy, because WrapPointer may shift the coordinates.
    MouseInput in = input;
    if (Drag.State == InteractionState::SplitDrag) {
        SplitDragTo(Layout, Client, in.X, in.Y);
        Resize(Client);
        view_.RecomputeLayout();
        return;
    }
    SetCursor(ChooseCursor(in.Alt));
    // Must come before any distance is taken. An idle pointer is never wrapped, so it can reach
    // the screen edges as usual.
    if (Drag.State != InteractionState::Idle) WrapPointer(in.X, in.Y);

    bool changed = false;
    RedrawRequest redraw = RedrawRequest::AllPanes();
    if (IsTransformState(Drag.State)) {
        MoveStep(in);
        // Transform steps in the camera pane ask for no redraw from here.
        changed = Drag.DragPane != kPaneCamera;
    } else if (Drag.State == InteractionState::Pan) {
        redraw = PanDragStep(View, Drag.DragPane, in, in.X - Drag.AnchorX, in.Y - Drag.AnchorY);
        changed = redraw.Repaint;
    }
    // One pixel is enough to turn a click into a box. The change is made before the box step
    // below, so the first move already has its second corner.
    if (in.X != Drag.AnchorX || in.Y != Drag.AnchorY) {
        if (Drag.State == InteractionState::ClickAdd) Drag.State = InteractionState::BoxAdd;
        if (Drag.State == InteractionState::ClickRemove) Drag.State = InteractionState::BoxRemove;
    }
    // ---- Create states: the pending vertex follows a left drag, the face-building lines the pointer.
    const bool placeDrag =
        Drag.State == InteractionState::PlaceVertex && in.Left && Drag.DragPane != kPaneCamera;
    const bool cornerLines =
        Drag.State == InteractionState::FaceCorner2 || Drag.State == InteractionState::FaceCorner3;
    if (placeDrag || cornerLines) {
        // Drag.A keeps the component the pane hides. While a face is being built it holds the
        // pointer's end of the lines, not a corner; the corners are kept as vertex numbers.
        Drag.A = PointerToModel(Layout, View, Drag.DragPane, in.X, in.Y, Drag.A);
        changed = true;
    }
    // ---- End of the create states.
    if (Drag.State == InteractionState::BoxAdd || Drag.State == InteractionState::BoxRemove) {
        Drag.B = PointerToModel(Layout, View, Drag.DragPane, in.X, in.Y, Drag.A);
        // A box changes nothing but its own outline until the release, so only the pane it is
        // drawn in is repainted.
        redraw = RedrawRequest::None();
        redraw.Repaint = true;
        redraw.Panes[static_cast<std::size_t>(Drag.DragPane)] = true;
        changed = true;
    }

    Drag.AnchorX = in.X;
    Drag.AnchorY = in.Y;
    const bool idle = Drag.State == InteractionState::Idle;
    // Coordinates follow the pointer only when idle; during a transform the same labels show the
    // drag's totals.
    if (idle) UpdateCoordinateReadout(Readout, Layout, View, in.X, in.Y, true);
    SetReadoutColour(Readout, idle);
    if (changed) {
        // Runs on every move that changed something, so with the skin sync on, each of these moves
        // copies the triangle flags again.
        AfterSelectionChange();
        if (Drag.DragPane == kPaneCamera) redraw.SkinPainter = true;
        RequestRedraw(redraw);
    }
    ControlsChanged();
}

// Call it after the selection has changed: the model must already hold the new flags, while before
// holds the old ones.
void Editor::PushSelectRecord(ElementMode mode, std::vector<std::uint8_t> before) {
    Undo.Main.Undos.Push(std::make_unique<SelectUndoNode>("Select", Doc.Main, mode, before), Doc.Main);
}

void Editor::FormMouseUp(const MouseInput& in) {
    // Kept because Drag.State is reset further down, while the tests after that still ask what the
    // drag was.
    const InteractionState state = Drag.State;
    const int pane = Drag.DragPane;
    // The release point takes its hidden component from the press point. A click picks at this
    // point, a box spans from Drag.A to it.
    Drag.B = PointerToModel(Layout, View, pane, in.X, in.Y, Drag.A);

    // The record is closed while Drag.State still names the transform; the reset to Idle comes
    // later.
    if (IsTransformState(state)) Transforms.EndDrag(); // the drag's record

    bool selected = false;
    if (IsSelectState(state)) {
        const bool add = state == InteractionState::ClickAdd || state == InteractionState::BoxAdd;
        const bool box = state == InteractionState::BoxAdd || state == InteractionState::BoxRemove;
        TCompleteModel& m = Doc.Main;
        if (Drag.Mode == ElementMode::Bones) {
            // The bone picks work along two pane axes, which the camera pane does not have, so a
            // release there changes no bones.
            if (pane != kPaneCamera) {
                bool ax, ay, az;
                PaneAxisFlags(pane, ax, ay, az);
                // 1 adds to the selection and 0 takes away from it; the choice was made by Alt at
                // the press.
                const unsigned char value = add ? 1 : 0;
                if (box)
                    m.Bones.SelectBonesInBox(Drag.A, Drag.B, ax, ay, az, value);
                else
                    m.Bones.SelectBonesAt(Drag.B, 0.1f, ax, ay, az, value);
            }
        } else {
            std::vector<std::uint8_t> marks;
            if (Drag.Mode == ElementMode::Vertices)
                marks = box ? PickVerticesInBox(m, pane, Drag.A, Drag.B, cameraPicks_)
                            : PickVerticesAt(m, pane, Drag.B, View.Zoom, cameraPicks_);
            else
                marks = box ? PickFacesInBox(m, pane, Drag.A, Drag.B, cameraPicks_)
                            : PickFacesAt(m, pane, Drag.B, View.Zoom, cameraPicks_);
            // Copied between the pick and its application: ApplyPick overwrites the flags, and the
            // record needs the old ones.
            std::vector<std::uint8_t> before = SelectionFlags(m, Drag.Mode);
            // The marks say only what was hit; add and the Object switch decide what becomes of
            // the selection.
            ApplyPick(m, Drag.Mode, std::move(marks), add, ObjectBut);
            PushSelectRecord(Drag.Mode, std::move(before));
        }
        selected = true;
    }

    // Persistent states outlast the release, so a tool that needs several presses can wait for the
    // next one.
    if (!IsPersistentState(state)) Drag.State = InteractionState::Idle;
    if (selected) {
        AfterSelectionChange();
        RequestRedraw(RedrawRequest::AllPanes());
    } else if (state != InteractionState::Idle) {
        RequestRedraw(RedrawRequest::AllPanes());
    }
    // Read from Drag.State and not from the saved state, so the colour fits what is still under
    // way after the release.
    SetReadoutColour(Readout, Drag.State == InteractionState::Idle);
    SetCursor(ChooseCursor(in.Alt));
    ControlsChanged();
}

} // namespace karst
