// The editor session's commands: tools, selection mode and Object, the selection and visibility
// commands and the effect range. The axis buttons and the numeric type-in are the part Transforms
// (editor/TransformsPart.h).
#include "editor/Editor.h"
#include "editor/FrameDialogs.h"

#include "editor/NavigationText.h"
#include "platform/Host.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>

namespace karst {

namespace {

// The page a button always opens, whatever page is up now. Nothing means the button has no page of
// its own, and ToolButtonClick then falls back on StandardPanelPage or leaves the page as it is.
std::optional<ToolPage> FixedPageOf(ToolButton b) {
    switch (b) {
    case ToolButton::CreateVertex:
    case ToolButton::BuildFace:
    case ToolButton::CreateFan:
    case ToolButton::CreateStrip:
        return ToolPage::Create;
    case ToolButton::CreateBone:
    case ToolButton::AssignBone:
    case ToolButton::DetachBones:
    case ToolButton::AssignVert:
        return ToolPage::Bones;
    default:
        return std::nullopt;
    }
}

// These four share one panel that can stand on more than one page, so their page is looked up in
// StandardPanelPage. PanViews is in neither group and therefore never changes the page.
bool OnStandardPanel(ToolButton b) {
    return b == ToolButton::Select || b == ToolButton::Move || b == ToolButton::Rotate ||
           b == ToolButton::Scale;
}

// An integer typed into an edit (optional blanks and sign), or nothing.
std::optional<int> ParseIntText(const std::string& text) {
    const auto v = ParseWholeNumberText(text, TypedIntForm());
    // Callers tell this from zero: the change handlers leave the up-down where it is, the exit
    // handlers report the text as an invalid integer.
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

} // namespace

// ---- Tools -------------------------------------------------------------------------------------

void Editor::EndDragForSwitch() {
    // A drag cut short by a tool or page switch keeps what it did: its record goes first.
    if (IsTransformState(Drag.State)) Transforms.EndDrag();
    // Set for the other states as well, so a pending vertex or a partly picked face is not carried
    // over into the next tool.
    Drag.State = InteractionState::Idle;
}

// Switches tools and keeps the last one in Tools.Previous, so that a second click toggles. With
// Select down and Move before it, a click on Select calls this again for Move, which ends with
// Move current and Select previous; the next click on Move goes back. The inner call never
// recurses further, because its button differs from the current one.
void Editor::ToolButtonClick(ToolButton button) {
    if (Doc.Closing || button == ToolButton::None) return;
    // While Previous is still None, a click on the current tool runs the whole switch and leaves
    // Previous equal to Current. That is the case the inner test catches on the click after it.
    if (button == Tools.Current && Tools.Previous != ToolButton::None) {
        // Clicking the tool that is down switches back to the one before it; when that is the same
        // button there is nothing to switch to.
        if (Tools.Previous != button) ToolButtonClick(Tools.Previous);
        return;
    }
    // Has to come before the create states are set below, since it resets Drag.State to Idle.
    EndDragForSwitch();
    Tools.Previous = Tools.Current;
    Tools.Current = button;
    PrepareTypeIn(TypeIn, button);
    std::optional<ToolPage> page = FixedPageOf(button);
    // A fixed page wins. StandardPanelPage may itself be empty, and then ActivePage stays
    // unchanged.
    if (!page && OnStandardPanel(button)) page = StandardPanelPage;
    if (page) ActivePage = *page;
    // The create tools wait for their presses in their own states.
    if (button == ToolButton::CreateVertex)
        Drag.State = InteractionState::PlaceVertex;
    else if (button == ToolButton::BuildFace)
        Drag.State = InteractionState::FaceCorner1;
    // Idle here means that neither create state was entered above, because EndDragForSwitch left
    // Idle behind.
    SetReadoutColour(Readout, Drag.State == InteractionState::Idle);
    SetCursor(ChooseCursor(false));
    RequestRedraw(RedrawRequest::AllPanes());
    ControlsChanged();
}

void Editor::ToolPageControlChange(ToolPage page) {
    EndDragForSwitch();
    // Both create tools are lifted on any page change. With Current at None, a later click on the
    // same button runs the full switch and sets its waiting state again, instead of toggling to
    // the previous tool.
    if (Tools.Current == ToolButton::CreateVertex || Tools.Current == ToolButton::BuildFace)
        Tools.Current = ToolButton::None;
    // Create is never remembered. With Bones remembered, a visit to Create followed by a click on
    // Move lands on Bones again. An empty StandardPanelPage stays empty.
    if (page != ToolPage::Create && StandardPanelPage) StandardPanelPage = page;
    ActivePage = page;
    SetReadoutColour(Readout, true);
    SetCursor(ChooseCursor(false));
    RequestRedraw(RedrawRequest::AllPanes());
    ControlsChanged();
}

void Editor::MakeToolCurrent(ToolButton button) {
    // The test is needed because ToolButtonClick on the current tool would toggle away from it.
    if (Tools.Current != button) ToolButtonClick(button);
}

// Steps to the next tool in the fixed order and reports whether it did; a tool outside the cycle,
// such as CreateBone, is left alone and gives false.
bool Editor::CycleTools() {
    constexpr ToolButton kCycle[] = {ToolButton::Select, ToolButton::Move, ToolButton::Rotate,
                                     ToolButton::Scale, ToolButton::PanViews};
    for (std::size_t i = 0; i < std::size(kCycle); ++i)
        if (Tools.Current == kCycle[i]) {
            // The remainder wraps the end round: PanViews has index 4, and (4 + 1) % 5 is 0, which
            // is Select.
            ToolButtonClick(kCycle[(i + 1) % std::size(kCycle)]);
            return true;
        }
    return false;
}

// ---- Mode buttons, axis buttons, Object --------------------------------------------------------

void Editor::SelectVertexButClick() {
    // Mode has to change before RefreshSelectionCounts, which counts the elements of the current
    // mode.
    Mode = ElementMode::Vertices;
    Panels.VertexOnlyPanelVisible = true;
    Panels.FaceOnlyPanelVisible = false;
    RefreshSelectionCounts();
    RequestRedraw(RedrawRequest::AllPanes());
    ControlsChanged();
}

void Editor::SelectFaceButClick() {
    Mode = ElementMode::Faces;
    Panels.FaceOnlyPanelVisible = true;
    Panels.VertexOnlyPanelVisible = false;
    RefreshSelectionCounts();
    RequestRedraw(RedrawRequest::AllPanes());
    ControlsChanged();
}

void Editor::SelectBonesButClick() {
    Mode = ElementMode::Bones;
    Panels.FaceOnlyPanelVisible = false;
    Panels.EffectPanelTop = kEffectPanelBonesTop;
    RefreshSelectionCounts();
    RequestRedraw(RedrawRequest::AllPanes());
    ControlsChanged();
}

void Editor::SelectVertexButRightPress() {
    // Acts only while faces are being edited: the vertex selection is turned into a face selection
    // and Mode stays Faces. SelectFaceButRightPress is the counterpart for Vertices.
    if (Mode != ElementMode::Faces) return;
    SelectFacesOfSelectedVertices(Doc.Main);
    RefreshSelectionCounts();
    RequestRedraw(RedrawRequest::AllPanes());
    ControlsChanged();
}

void Editor::SelectFaceButRightPress() {
    if (Mode != ElementMode::Vertices) return;
    SelectEveryTriangleCorner(Doc.Main);
    RefreshSelectionCounts();
    RequestRedraw(RedrawRequest::AllPanes());
    ControlsChanged();
}

void Editor::ObjectButClick() {
    // Only a switch; FormMouseUp hands it to ApplyPick, so it takes effect at the next vertex or
    // face pick.
    ObjectBut = !ObjectBut;
    ControlsChanged();
}

// ---- Selection commands ------------------------------------------------------------------------

void Editor::SetSelection(ElementMode mode, const std::vector<std::uint8_t>& flags) {
    // The old flags must be copied before they are overwritten. The record is built after the
    // change, from this copy and from the model that already holds the new selection. The mode
    // given here need not be the session's current Mode.
    std::vector<std::uint8_t> before = SelectionFlags(Doc.Main, mode);
    SetSelectionFlags(Doc.Main, mode, flags);
    PushSelectRecord(mode, std::move(before));
    AfterSelectionChange();
    RequestRedraw(RedrawRequest::AllPanes());
}

// The shared frame of the selection commands: the rule changes the flags of the current mode in
// place, and the undo record, the skin sync and the redraw are added around it. A new command
// needs only a function of this shape.
void Editor::RunSelectionCommand(void (*rule)(TCompleteModel&, ElementMode)) {
    // While the main window is not active the command does nothing, so no empty record reaches the
    // undo list.
    if (!MainWindowActive) return;
    std::vector<std::uint8_t> before = SelectionFlags(Doc.Main, Mode);
    rule(Doc.Main, Mode);
    PushSelectRecord(Mode, std::move(before));
    AfterSelectionChange();
    RequestRedraw(RedrawRequest::AllPanes());
}

void Editor::SelectAllClick() {
    RunSelectionCommand(SelectAllElements);
}
void Editor::SelectNoneClick() {
    RunSelectionCommand(SelectNoElements);
}
void Editor::SelectInverseClick() {
    RunSelectionCommand(SelectInverseElements);
}
void Editor::SelectConnectedClick() {
    RunSelectionCommand(SelectConnectedElements);
}
void Editor::SelectTouchingClick() {
    RunSelectionCommand(SelectTouchingElements);
}

void Editor::HideSelectedButClick() {
    // Hiding applies to vertices and faces only. The two commands below have the same test.
    if (Mode == ElementMode::Bones) return;
    HideSelectedElements(Doc.Main, Mode);
    RefreshSelectionCounts();
    RequestRedraw(RedrawRequest::AllPanes());
}

void Editor::HideUnselectedButClick() {
    if (Mode == ElementMode::Bones) return;
    HideUnselectedElements(Doc.Main, Mode);
    RefreshSelectionCounts();
    RequestRedraw(RedrawRequest::AllPanes());
}

void Editor::UnhideAllButClick() {
    if (Mode == ElementMode::Bones) return;
    UnhideAllElements(Doc.Main, Mode);
    RefreshSelectionCounts();
    RequestRedraw(RedrawRequest::AllPanes());
}

void Editor::SyncSkinSelectionClick() {
    Doc.SyncSkinSelectionClick(); // the document sends the selection sync, which lands in
                                  // AfterSelectionChange
    ControlsChanged();
}

// To be called after each change of the selection. With the sync on, every triangle's skin flag is
// overwritten by its model flag, in both directions, so a skin selection made separately is lost.
// The flags are copied before the repaint is sent, so the skin editor draws the new ones.
void Editor::AfterSelectionChange() {
    if (Doc.SyncSkinSelectionChecked) {
        for (TModelTriangle& t : Doc.Main.Tris)
            t.SkinSelected = t.Selected;
        bridge_.Send(Receiver::SkinEditor, Notification::Repaint);
    }
    // Runs whether or not the sync is on, because the count labels depend on the selection alone.
    RefreshSelectionCounts();
}

void Editor::RefreshSelectionCounts() {
    const SelectionCounts c = CountSelection(Doc.Main, Mode);
    Counts.SelectedLabel.Caption = c.Selected;
    Counts.VisibleLabel.Caption = c.Visible;
    Counts.TotalLabel.Caption = c.Total;
    ControlsChanged();
}

// ---- Effect range ------------------------------------------------------------------------------

std::pair<int, int> Editor::CurrentEffectRange() const {
    // Kept inside the frames whatever the controls hold, so a transform never writes a frame the
    // model does not have.
    const auto [first, last] = EffectRange(Effect, Doc.CurrentFrame);
    return ClampFrameRange(first, last, Doc.Main.Header.NumFrames);
}

void Editor::RefreshFrameRanges() {
    // One frame count is handed to both playback and the effect range, so the two cannot disagree
    // about the last frame.
    const int n = Doc.Main.Header.NumFrames;
    Playback.FollowFrames(n);
    RefreshEffectRange(Effect, n);
    view_.RefreshFrameRanges();
    ControlsChanged();
}

void Editor::EffectFrameRangeClick() {
    // The range must not change in the middle of a transform drag. Every handler below that alters
    // the range begins with the same test.
    if (TransformDragUnderWay()) return;
    Effect.Checked = !Effect.Checked;
    view_.ReleaseEditFocus();
    ControlsChanged();
}

// Follows the typing: an emptied edit counts as "0", and text that does not parse is kept while
// the up-down stays at its last good position. Order and bounds are left to the exit handler, so a
// half-typed number is not corrected under the user's hands.
void Editor::EffectMinEditChange(const std::string& text) {
    if (TransformDragUnderWay()) return;
    Effect.MinText = text.empty() ? "0" : text;
    if (const auto v = ParseIntText(Effect.MinText)) Effect.MinUpDown.SetPosition(*v);
    ControlsChanged();
}

void Editor::EffectMaxEditChange(const std::string& text) {
    if (TransformDragUnderWay()) return;
    Effect.MaxText = text.empty() ? "0" : text;
    if (const auto v = ParseIntText(Effect.MaxText)) Effect.MaxUpDown.SetPosition(*v);
    ControlsChanged();
}

void Editor::EffectMinEditExit() {
    ShowMessages(Doc.Dialogs(), RunEffectMinEditExit());
}

// Settles the typed minimum when the edit is left: first it must parse, then it is raised to 0,
// then lowered to the maximum. The result comes back as an Outcome, which EffectMinEditExit shows.
Outcome Editor::RunEffectMinEditExit() {
    // A failure without a message: the exit is refused during a drag.
    if (TransformDragUnderWay()) return Outcome::Failure();
    const auto mn = ParseIntText(Effect.MinText);
    if (!mn) return Outcome::Failure(InvalidIntegerMessage(Effect.MinText));
    if (*mn < 0) Effect.MinText = std::string(1, '0'); // not = "0": g++ 12 warns falsely there
    const auto mx = ParseIntText(Effect.MaxText);
    // A minimum of 12 typed against a maximum of 8 becomes 8. A maximum that does not parse is
    // left out of the comparison. The dereference holds because MinText either parsed above or was
    // just set to "0".
    if (mx && *mx < *ParseIntText(Effect.MinText)) Effect.MinText = Effect.MaxText;
    Effect.MinUpDown.SetPosition(*ParseIntText(Effect.MinText));
    // The up-downs' limits follow, so the next arrow click starts from the range as typed.
    RefreshEffectRange(Effect, Doc.Main.Header.NumFrames);
    ControlsChanged();
    return Outcome::Success();
}

void Editor::EffectMaxEditExit() {
    ShowMessages(Doc.Dialogs(), RunEffectMaxEditExit());
}

// The counterpart for the maximum: it is held below the frame count first and raised to the
// minimum second.
Outcome Editor::RunEffectMaxEditExit() {
    if (TransformDragUnderWay()) return Outcome::Failure();
    const auto mx = ParseIntText(Effect.MaxText);
    if (!mx) return Outcome::Failure(InvalidIntegerMessage(Effect.MaxText));
    // With 20 frames, a typed 25 becomes 19. With no frames, the inner max turns -1 into 0.
    if (*mx >= Doc.Main.Header.NumFrames)
        Effect.MaxText = std::to_string(std::max(0, Doc.Main.Header.NumFrames - 1));
    const auto mn = ParseIntText(Effect.MinText);
    // MaxText is parsed again because the step above may have rewritten it. A maximum of 3 against
    // a minimum of 5 becomes 5, so it is the edit just left that gives way.
    if (mn && *ParseIntText(Effect.MaxText) < *mn) Effect.MaxText = Effect.MinText;
    Effect.MaxUpDown.SetPosition(*ParseIntText(Effect.MaxText));
    RefreshEffectRange(Effect, Doc.Main.Header.NumFrames);
    ControlsChanged();
    return Outcome::Success();
}

void Editor::EffectMinUpDownClick(int step) {
    if (TransformDragUnderWay()) return;
    // The step is added to the position, so its sign gives the direction; RefreshFrameRanges then
    // brings the rest of the range controls into line.
    Effect.MinUpDown.SetPosition(Effect.MinUpDown.Position + step);
    RefreshFrameRanges();
}

void Editor::EffectMaxUpDownClick(int step) {
    if (TransformDragUnderWay()) return;
    Effect.MaxUpDown.SetPosition(Effect.MaxUpDown.Position + step);
    RefreshFrameRanges();
}

void Editor::EffectMinUpDownMouseUp(MouseButton button) {
    if (button != MouseButton::Right || TransformDragUnderWay()) return;
    // A right click lets the user choose the frame from a dialog that starts at the current
    // position. When nothing is chosen, nothing changes.
    if (const auto f = ChooseFrame(Doc.Dialogs(), Doc.Main, Effect.MinUpDown.Position)) {
        // The limits are opened to the whole model before the position is set, so the chosen frame
        // lies inside them wherever the maximum stood.
        Effect.MinUpDown.SetLimits(0, std::max(0, Doc.Main.Header.NumFrames - 1));
        Effect.MinUpDown.SetPosition(*f);
        RefreshFrameRanges();
    }
}

void Editor::EffectMaxUpDownMouseUp(MouseButton button) {
    if (button != MouseButton::Right || TransformDragUnderWay()) return;
    if (const auto f = ChooseFrame(Doc.Dialogs(), Doc.Main, Effect.MaxUpDown.Position)) {
        Effect.MaxUpDown.SetPosition(*f);
        RefreshFrameRanges();
    }
}

void Editor::SetEffectRange(int first, int last) {
    if (TransformDragUnderWay()) return;
    const int lastFrame = std::max(0, Doc.Main.Header.NumFrames - 1);
    first = std::clamp(first, 0, lastFrame);
    // The minimum is clamped first because it is the lower bound here. With 10 frames, a call with
    // 12 and 4 gives 9 and 9, so the range is never reversed and std::clamp never gets a lower
    // bound above its upper one.
    last = std::clamp(last, first, lastFrame);
    Effect.Checked = true;
    // Each up-down gets its limits before its position, so a position is not set against the
    // limits of the earlier range. The maximum's lower limit is the new minimum.
    Effect.MinUpDown.SetLimits(0, lastFrame);
    Effect.MinUpDown.SetPosition(first);
    Effect.MaxUpDown.SetLimits(first, lastFrame);
    Effect.MaxUpDown.SetPosition(last);
    RefreshFrameRanges();
}

void Editor::EffectRangeOff() {
    if (TransformDragUnderWay()) return;
    // Only the check is cleared; the up-downs keep their positions, so checking it again brings
    // the same range back.
    Effect.Checked = false;
    ControlsChanged();
}

} // namespace karst
