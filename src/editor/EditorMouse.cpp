// The editor session's mouse handlers: the interaction state machine's press, move and release.
#include "editor/Editor.h"

#include "image/DIBitmap8.h"
#include "model/Bones.h"
#include "platform/Host.h"
#include "undo/MoveUndoNode.h"
#include "undo/RotateUndoNode.h"
#include "undo/ScaleUndoNode.h"
#include "undo/SelectUndoNode.h"

#include <algorithm>
#include <cmath>

namespace karst {

namespace {

// The flags of the two model axes a flat pane shows (bones picks).
void PaneAxisFlags(int pane, bool& ax, bool& ay, bool& az) {
    ax = pane == 0 || pane == 1;
    ay = pane == 0 || pane == 2;
    az = pane == 1 || pane == 2;
}

bool PanViewsDown(const ToolState& tools) {
    return tools.IsDown(ToolButton::PanViews);
}

} // namespace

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
    if (key.Key == kVkReturn && !key.Shift && !key.Ctrl && !key.Alt)
        ShowMessages(Doc.Dialogs(), AppendPendingVertex());
    if (key.Key == kVkF && key.Ctrl && Mode == ElementMode::Faces) FlipNormalButClick();
    // ---- End of the mesh editing keys.
    SetCursor(ChooseCursor(key.Alt || key.Key == kVkMenu));
}

void Editor::FormKeyUp(const KeyInput& key) {
    constexpr std::uint16_t kVkMenu = 18;
    SetCursor(ChooseCursor(key.Alt && key.Key != kVkMenu));
}

void Editor::FormMouseDown(const MouseInput& in) {
    // A press while a drag is under way would reset its totals without a record (or start a pan in
    // its place): further presses are ignored until the release. The create states take presses.
    if (IsDragState(Drag.State)) return;
    DropStaleFaceCorners();

    if (StartsSplitDrag(Layout, in)) {
        Drag.State = InteractionState::SplitDrag;
        SplitDragTo(Layout, Client, in.X, in.Y);
        Resize(Client);
        SetReadoutColour(Readout, false);
        view_.RecomputeLayout();
        ControlsChanged();
        return;
    }

    Drag.Totals = {0.0f, 0.0f, 0.0f};
    view_.ReleaseEditFocus();
    Drag.Mode = Mode;
    Drag.DragPane = PaneAt(Layout, in.X, in.Y);
    const int pane = Drag.DragPane;

    const bool leftOrRight = in.Button == MouseButton::Left || in.Button == MouseButton::Right;
    if (leftOrRight && StartsPanDrag(in, PanViewsDown(Tools))) Drag.State = InteractionState::Pan;

    if (in.Button == MouseButton::Left && Drag.State == InteractionState::Idle) {
        const bool alt = in.Alt;
        auto transformTools = [&] {
            if (Tools.IsDown(ToolButton::Move))
                Drag.State = InteractionState::Move;
            else if (Tools.IsDown(ToolButton::Rotate))
                Drag.State = InteractionState::Rotate;
            else if (Tools.IsDown(ToolButton::Scale)) {
                Drag.State = InteractionState::Scale;
                Drag.Totals = {1.0f, 1.0f, 1.0f};
            }
        };
        switch (ActivePage) {
        case ToolPage::Modify:
        case ToolPage::View:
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
        if (pane != kPaneCamera) Drag.A = PointerToModel(Layout, View, pane, in.X, in.Y, Drag.A);
    } else {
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

    if (IsTransformState(Drag.State)) {
        if (in.Alt)
            Drag.State = InteractionState::ClickRemove;
        else if (in.Ctrl || !AnySelected(Doc.Main, Mode))
            Drag.State = InteractionState::ClickAdd;
    }
    if (IsTransformState(Drag.State)) {
        // A drag moves the frame's own positions: playback, which replaces them at every tick, stops.
        StopPlayback();
        // One affected set and one frame range for the whole drag: every step and the record use
        // them, whatever the selection, the frame or the effect range do meanwhile.
        DeselectHidden(Doc.Main);
        Drag.Affected = AffectedVertices(Doc.Main, Mode);
        const auto [first, last] = CurrentEffectRange();
        Drag.RangeChecked = Effect.Checked;
        Drag.FirstFrame = first;
        Drag.LastFrame = last;
        Drag.PressFrame = Doc.CurrentFrame;
        ViewAxesMatrix = Matrix3::ViewAxes(pane, Axis);
    }

    // ---- Create states: place the vertex or take a face corner (the right button drops a partial face).
    if (placing) {
        Drag.State = InteractionState::PlaceVertex;
        RequestRedraw(RedrawRequest::AllPanes());
    } else if (Drag.State == InteractionState::FaceCorner1 || Drag.State == InteractionState::FaceCorner2 ||
               Drag.State == InteractionState::FaceCorner3) {
        if (Drag.State != InteractionState::FaceCorner1 && in.Right) {
            Drag.State = InteractionState::FaceCorner1;
            Drag.V1 = Drag.V2 = Drag.V3 = -1;
            RequestRedraw(RedrawRequest::AllPanes());
        } else {
            const bool second = Drag.State != InteractionState::FaceCorner1;
            const bool third = Drag.State == InteractionState::FaceCorner3;
            const int v = FirstVertexAt(Doc.Main, pane, Drag.A, View.Zoom, cameraPicks_,
                                        second ? Drag.V1 : -1, third ? Drag.V2 : -1);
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
        TBone* parent = Doc.Main.Bones.FindBoneAt(Drag.A, 0.1f, ax, ay, az);
        Doc.Main.Bones.ForEachSelectedBone([&](TBone& b) { Doc.Main.Bones.SetParent(&b, parent); });
        Doc.Main.Bones.RewindToFirstRoot();
        RequestRedraw(RedrawRequest::AllPanes());
    }

    Drag.AnchorX = in.X;
    Drag.AnchorY = in.Y;
    SetReadoutColour(Readout, Drag.State == InteractionState::Idle);
    ControlsChanged();
}

void Editor::WrapPointer(int& x, int& y) {
    if (!PointerWarpSupported) return;
    Host& host = Doc.Dialogs();
    int sw = 0, sh = 0;
    host.ScreenSize(sw, sh);
    if (sw < 5 || sh < 5) return;
    const int sx = ClientScreenX + x;
    const int sy = ClientScreenY + y;
    // The pointer and the anchor shift by exactly the distance the pointer is moved, so the drag
    // goes on without a jump.
    if (sx == sw - 1) {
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
    const int pane = Drag.DragPane;
    // Transform drags begun in the camera pane do nothing: it has no model plane.
    if (pane == kPaneCamera) return;
    TransformStepInput si;
    si.State = static_cast<int>(Drag.State);
    si.Pane = pane;
    si.Dx = in.X - Drag.AnchorX;
    si.Dy = Drag.AnchorY - in.Y;
    si.PaneHeight = pane == kPaneXY ? Layout.TopHeight : Layout.BottomHeight;
    si.Zoom = View.Zoom;
    si.Axes = Axes;
    si.Mode = Axis;
    si.Centre = Drag.A;

    TCompleteModel& m = Doc.Main;
    if (Drag.Mode == ElementMode::Bones) {
        const int frame = Doc.CurrentFrame;
        if (Drag.State == InteractionState::Move) {
            const Vec3 v(Axes.X ? static_cast<float>(si.Dx / static_cast<double>(si.Zoom)) : 0.0f,
                         Axes.Y ? static_cast<float>(si.Dy / static_cast<double>(si.Zoom)) : 0.0f, 0.0f);
            const Vec3 d = Matrix3::ViewAxes(pane, Axis).Transform(v);
            m.Bones.ForEachSelectedBone([&](TBone& b) { b.RestPosition.Add(d); });
            for (std::size_t k = 0; k < 3; ++k)
                Drag.Totals[k] += k == 0 ? d.x : k == 1 ? d.y : d.z;
        } else if (Drag.State == InteractionState::Rotate && frame >= 0 && frame < kBoneFrameSlots) {
            const float a = static_cast<float>(2.0 * si.Dy / std::max(1, si.PaneHeight));
            const auto k = static_cast<std::size_t>(pane);
            m.Bones.ForEachSelectedBone([&](TBone& b) { b.Angles[k][static_cast<std::size_t>(frame)] += a; });
            Drag.Totals[k] += a;
        }
        if (frame >= 0 && frame < kBoneFrameSlots) m.Bones.PoseBones(frame);
    } else {
        const int lastFrame = static_cast<int>(m.Frames.size()) - 1;
        const int first = std::clamp(Drag.FirstFrame, 0, std::max(0, lastFrame));
        const int last = std::min(Drag.LastFrame, lastFrame);
        const bool inside = Drag.PressFrame >= first && Drag.PressFrame <= last;
        // An event whose result would not be finite for some vertex it moves (in the working copy or
        // any frame of the range), or for the totals, is skipped whole, as a scale step of factor 0
        // is: the positions, the totals and the read-out stay as they were.
        const std::array<float, 3> before = Drag.Totals;
        auto staysFinite = [&](const std::vector<TModelVertex>& target) {
            return TransformStepStaysFinite(target, Drag.Affected, si, before);
        };
        bool finite = !Drag.RangeChecked || inside ? staysFinite(m.WorkVerts) : true;
        for (int f = first; Drag.RangeChecked && f <= last && finite; ++f)
            finite = staysFinite(m.Frames[static_cast<std::size_t>(f)]);
        if (!finite) return;
        if (!Drag.RangeChecked) {
            TransformStep(m.WorkVerts, Drag.Affected, si, Drag.Totals);
        } else if (lastFrame >= 0) {
            // The working copy and the frames move together when the current frame is in the range;
            // otherwise only the frames do. The totals advance once per event; every array is
            // stepped from the totals before the event, so all make the same choice to skip.
            int next = first;
            if (inside) {
                TransformStep(m.WorkVerts, Drag.Affected, si, Drag.Totals);
            } else {
                TransformStep(m.Frames[static_cast<std::size_t>(first)], Drag.Affected, si, Drag.Totals);
                next = first + 1;
            }
            for (int f = next; f <= last; ++f) {
                std::array<float, 3> scratch = before;
                TransformStep(m.Frames[static_cast<std::size_t>(f)], Drag.Affected, si, scratch);
            }
        }
        ViewAxesMatrix = Matrix3::ViewAxes(pane, Axis);
    }
    Doc.Modified = 1;
    const auto text = TransformReadout(si.State, Drag.Totals);
    Readout.XLabel.Caption = text[0];
    Readout.YLabel.Caption = text[1];
    Readout.ZLabel.Caption = text[2];
    UpdateFaceNormals(m, Doc.ShownReference, Doc.CurrentFrame);
}

void Editor::FormMouseMove(const MouseInput& input) {
    MouseInput in = input;
    if (Drag.State == InteractionState::SplitDrag) {
        SplitDragTo(Layout, Client, in.X, in.Y);
        Resize(Client);
        view_.RecomputeLayout();
        return;
    }
    SetCursor(ChooseCursor(in.Alt));
    if (Drag.State != InteractionState::Idle) WrapPointer(in.X, in.Y);

    bool changed = false;
    RedrawRequest redraw = RedrawRequest::AllPanes();
    if (IsTransformState(Drag.State)) {
        MoveStep(in);
        changed = Drag.DragPane != kPaneCamera;
    } else if (Drag.State == InteractionState::Pan) {
        redraw = PanDragStep(View, Drag.DragPane, in, in.X - Drag.AnchorX, in.Y - Drag.AnchorY);
        changed = redraw.Repaint;
    }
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
        Drag.A = PointerToModel(Layout, View, Drag.DragPane, in.X, in.Y, Drag.A);
        changed = true;
    }
    // ---- End of the create states.
    if (Drag.State == InteractionState::BoxAdd || Drag.State == InteractionState::BoxRemove) {
        Drag.B = PointerToModel(Layout, View, Drag.DragPane, in.X, in.Y, Drag.A);
        redraw = RedrawRequest::None();
        redraw.Repaint = true;
        redraw.Panes[static_cast<std::size_t>(Drag.DragPane)] = true;
        changed = true;
    }

    Drag.AnchorX = in.X;
    Drag.AnchorY = in.Y;
    const bool idle = Drag.State == InteractionState::Idle;
    if (idle) UpdateCoordinateReadout(Readout, Layout, View, in.X, in.Y, true);
    SetReadoutColour(Readout, idle);
    if (changed) {
        AfterSelectionChange();
        if (Drag.DragPane == kPaneCamera) redraw.SkinPainter = true;
        RequestRedraw(redraw);
    }
    ControlsChanged();
}

void Editor::PushTransformRecord() {
    // The camera pane has no model plane: drags there move nothing and record nothing.
    if (!IsTransformState(Drag.State) || Drag.DragPane == kPaneCamera) return;
    const TCompleteModel& m = Doc.Main;
    const int first = Drag.FirstFrame, last = Drag.LastFrame;
    const auto& t = Drag.Totals;
    const Vec3& a = Drag.A;
    // A drag that moved nothing (no displacement, no angle, every factor 1) leaves no record: there
    // is nothing to undo, and Undo goes on to the edit before it.
    const float unmoved = Drag.State == InteractionState::Scale ? 1.0f : 0.0f;
    if (t[0] == unmoved && t[1] == unmoved && t[2] == unmoved) return;
    std::unique_ptr<BaseUndoNode> record;
    switch (Drag.State) {
    case InteractionState::Move:
        record = std::make_unique<MoveUndoNode>("Move ", m, first, last, -double{t[0]}, -double{t[1]},
                                                -double{t[2]}, Drag.Affected);
        break;
    case InteractionState::Rotate:
        record = std::make_unique<RotateUndoNode>("Rotate ", m, first, last, a.x, a.y, a.z, -double{t[0]},
                                                  -double{t[1]}, -double{t[2]}, Drag.Affected);
        break;
    default:
        record = std::make_unique<ScaleUndoNode>("Scale ", m, first, last, a.x, a.y, a.z, 1.0 / t[0],
                                                 1.0 / t[1], 1.0 / t[2], Drag.Affected);
        break;
    }
    Undo.Main.Undos.Push(std::move(record), m);
    Doc.Modified = 1;
}

void Editor::PushSelectRecord(ElementMode mode, std::vector<std::uint8_t> before) {
    Undo.Main.Undos.Push(std::make_unique<SelectUndoNode>("Select", Doc.Main, mode, before), Doc.Main);
}

void Editor::FormMouseUp(const MouseInput& in) {
    const InteractionState state = Drag.State;
    const int pane = Drag.DragPane;
    Drag.B = PointerToModel(Layout, View, pane, in.X, in.Y, Drag.A);

    if (IsTransformState(state)) PushTransformRecord();

    bool selected = false;
    if (IsSelectState(state)) {
        const bool add = state == InteractionState::ClickAdd || state == InteractionState::BoxAdd;
        const bool box = state == InteractionState::BoxAdd || state == InteractionState::BoxRemove;
        TCompleteModel& m = Doc.Main;
        if (Drag.Mode == ElementMode::Bones) {
            if (pane != kPaneCamera) {
                bool ax, ay, az;
                PaneAxisFlags(pane, ax, ay, az);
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
            std::vector<std::uint8_t> before = SelectionFlags(m, Drag.Mode);
            ApplyPick(m, Drag.Mode, std::move(marks), add, ObjectBut);
            PushSelectRecord(Drag.Mode, std::move(before));
        }
        selected = true;
    }

    if (!IsPersistentState(state)) Drag.State = InteractionState::Idle;
    Drag.Affected.clear();
    if (selected) {
        AfterSelectionChange();
        RequestRedraw(RedrawRequest::AllPanes());
    } else if (state != InteractionState::Idle) {
        RequestRedraw(RedrawRequest::AllPanes());
    }
    SetReadoutColour(Readout, Drag.State == InteractionState::Idle);
    SetCursor(ChooseCursor(in.Alt));
    ControlsChanged();
}

} // namespace karst
