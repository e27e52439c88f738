// The Edit menu's frame commands of the editor session: Change Frame Name, Goto Frame, Add New Frame,
// Delete Current Frame, Delete Frames, Move Frames, Copy Selected, Paste and Paste to Range. The model
// edits are editor/Frames.h and editor/Paste.h; the dialogs editor/FrameDialogs.h.
#include "editor/Editor.h"

#include "editor/Frames.h"
#include "editor/Paste.h"
#include "undo/FrameRecords.h"

#include <algorithm>

namespace karst {

namespace {

// Used where the frame number or name may have changed, so that both labels are repainted ahead of
// the views.
RedrawRequest FrameChangedRedraw() {
    RedrawRequest r = RedrawRequest::AllPanes();
    r.FrameLabelsNow = true;
    return r;
}

} // namespace

// ---- Shared steps --------------------------------------------------------------------------------

bool Editor::FrameCommandBlocked() const {
    // The frames of a transform drag are fixed at its press.
    return TransformDragUnderWay() || Doc.Main.Header.NumFrames <= 0;
}

// Playback is stopped first, because the working positions may hold a pose blended between frames,
// which would otherwise be written into the current frame. The range test makes this a plain stop
// for a model without frames.
void Editor::CommitWork() {
    StopPlayback();
    if (Doc.CurrentFrame >= 0 && Doc.CurrentFrame < Doc.Main.Header.NumFrames)
        Doc.Main.CommitWorkVerts(Doc.CurrentFrame);
}

// Takes over the record and marks the document as modified, so the commands call it only after
// their edit has gone through. A record whose edit failed is dropped by its owner and never
// reaches the list.
void Editor::PushFrameRecord(std::unique_ptr<BaseUndoNode> record) {
    Undo.Main.Undos.Push(std::move(record), Doc.Main);
    Doc.Modified = 1;
}

void Editor::ShowCurrentFrame() {
    FrameLabel.Caption = FrameNumberCaption(Doc.CurrentFrame);
    NameLabel.Caption = FrameNameCaption(Doc.Main, Doc.CurrentFrame);
    Playback.ScrollTo(Doc.CurrentFrame);
}

// Common ending of the commands that change frames or positions. `reload` is true when the current
// index may now hold other positions than the working ones, and false when the working positions
// are already right and must be kept.
void Editor::AfterFrameCommand(bool reload) {
    const int n = Doc.Main.Header.NumFrames;
    // The inner max keeps the upper bound at 0 for a model without frames; std::clamp is undefined
    // when its upper bound lies below the lower one.
    Doc.CurrentFrame = std::clamp(Doc.CurrentFrame, 0, std::max(0, n - 1));
    if (reload) {
        Doc.Main.SetWorkFrame(Doc.CurrentFrame, -1);
        if (Doc.ShownReference) Doc.ShownReference->SetWorkFrame(Doc.CurrentFrame, -1);
    }
    UpdateFaceNormals(Doc.Main, Doc.ShownReference, Doc.CurrentFrame);
    RefreshFrameRanges();
    ShowCurrentFrame();
    AfterSelectionChange();
    RequestRedraw(FrameChangedRedraw());
    ControlsChanged();
}

// ---- The commands --------------------------------------------------------------------------------

void Editor::ChangeFrameNameClick() {
    if (FrameCommandBlocked()) return;
    StopPlayback();
    const int f = Doc.CurrentFrame;
    FrameForms.Rename.Prepare(Doc.Main, f);
    if (Doc.Dialogs().ShowModalForm(FrameForms.Rename)) {
        const std::string name = TypedFrameName(FrameForms.Rename.NewName);
        // An unchanged name leaves no undo record and does not mark the document as modified.
        if (name != FrameNameCaption(Doc.Main, f)) {
            CommitWork();
            // Built while the model still has the old name, which the record needs for undo.
            auto record = std::make_unique<FrameNameUndoNode>("Change Frame Name", Doc.Main, f, f);
            RenameFrame(Doc.Main, f, name);
            PushFrameRecord(std::move(record));
        }
    }
    NameLabel.Caption = FrameNameCaption(Doc.Main, f);
    RequestRedraw(RedrawRequest{true, {}, false, true});
    ControlsChanged();
}

void Editor::GotoFrameClick() {
    if (FrameCommandBlocked()) return;
    StopPlayback();
    const auto chosen = ChooseFrame(Doc.Dialogs(), Doc.Main, Doc.CurrentFrame);
    if (!chosen) return;
    // Must come before CurrentFrame changes, since CommitWork writes into the current frame. The
    // other way round, the old frame's positions would overwrite the chosen frame.
    CommitWork();
    Doc.CurrentFrame = *chosen;
    // Only the main model moves to the chosen frame; the reference model stays where it is.
    Doc.Main.SetWorkFrame(Doc.CurrentFrame, -1);
    UpdateFaceNormals(Doc.Main, Doc.ShownReference, Doc.CurrentFrame);
    ShowCurrentFrame();
    RequestRedraw(FrameChangedRedraw());
    ControlsChanged();
}

// Only shows the outcome; the work is in RunAddNewFrame, which hands back its failure instead of
// reporting it. The delete, move and paste commands are split the same way.
void Editor::AddNewFrameClick() {
    ShowMessages(Doc.Dialogs(), RunAddNewFrame());
}

Outcome Editor::RunAddNewFrame() {
    if (FrameCommandBlocked()) return {};
    StopPlayback();
    // Checked before the dialog opens, so the user is not asked for a frame that cannot be added.
    if (Doc.Main.Header.NumFrames >= kMaxFrames) return Outcome::Failure(FrameLimitMessage());
    AddFrameForm& form = FrameForms.Add;
    form.Prepare(Doc.Main, Doc.CurrentFrame);
    if (!Doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    CommitWork();
    // An index equal to NumFrames is valid and puts the new frame after the last. With frame 3
    // current, inserting at 2 makes the current index 4, while inserting at 4 leaves it at 3.
    const int at = std::clamp(form.InsertionIndex(), 0, Doc.Main.Header.NumFrames);
    auto record = FrameListUndoNode::Inserted("Add New Frame", Doc.Main, Doc.CurrentFrame, at, 1);
    if (!InsertFrame(Doc.Main, at, Doc.CurrentFrame, form.NewName)) return {};
    // The current frame keeps showing the same frame, which moved up when the new one went before it.
    if (Doc.CurrentFrame >= at) ++Doc.CurrentFrame;
    PushFrameRecord(std::move(record));
    // No reload: the current index was moved along with its frame, so the working positions still
    // belong to it.
    AfterFrameCommand(false);
    return {};
}

void Editor::DeleteCurrentFrameClick() {
    ShowMessages(Doc.Dialogs(), RunDeleteCurrentFrame());
}

Outcome Editor::RunDeleteCurrentFrame() {
    if (FrameCommandBlocked()) return {};
    StopPlayback();
    if (Doc.Main.Header.NumFrames <= 1) return Outcome::Failure(LastFrameMessage());
    if (Doc.Dialogs().MessageBox("Are you sure you wish to delete this frame?", "Are you Sure",
                                 MsgButtons::OkCancel, MsgIcon::Question) != MsgResult::Ok)
        return Outcome::Cancelled();
    CommitWork();
    const int f = Doc.CurrentFrame;
    // The record is made while the frame still exists. DeleteFrames then moves the removed data
    // into `removed`, which is handed to the record before it is pushed, so that undo has the
    // frame to put back.
    auto record = FrameListUndoNode::Removed("Delete Current Frame", Doc.Main, f, f);
    FrameBlock removed;
    if (!DeleteFrames(Doc.Main, f, f, &removed)) return {};
    record->HandOver(std::move(removed));
    // Deleting frame 4 of five leaves four frames, so the current index falls to 3. In other cases
    // the number stays and now means the frame that followed, which is why the positions are
    // reloaded.
    if (Doc.CurrentFrame >= Doc.Main.Header.NumFrames) Doc.CurrentFrame = Doc.Main.Header.NumFrames - 1;
    PushFrameRecord(std::move(record));
    AfterFrameCommand(true);
    return {};
}

void Editor::DeleteFramesClick() {
    ShowMessages(Doc.Dialogs(), RunDeleteFrames());
}

Outcome Editor::RunDeleteFrames() {
    if (FrameCommandBlocked()) return {};
    // The commit comes before the dialog here, so the working positions are stored even if the
    // user cancels.
    CommitWork();
    DeleteFramesForm& form = FrameForms.Delete;
    form.Prepare(Doc.Main);
    if (!Doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    const auto range = form.Range();
    if (!range) return Outcome::Failure(FrameRangeMessage(Doc.Main.Header.NumFrames));
    const auto [from, to] = *range;
    // Has to precede the record and the deletion, as the range is taken to be deletable from here
    // on.
    if (!DeleteFramesFit(Doc.Main, from, to)) return Outcome::Failure(LastFrameMessage());
    auto record = FrameListUndoNode::Removed("Delete Frames", Doc.Main, Doc.CurrentFrame, from);
    FrameBlock removed;
    DeleteFrames(Doc.Main, from, to, &removed);
    record->HandOver(std::move(removed));
    // The index is capped, not shifted. With frame 8 of ten current, deleting 2 to 5 leaves six
    // frames and the index becomes 5; the reload then shows whatever frame stands there.
    if (Doc.CurrentFrame >= Doc.Main.Header.NumFrames) Doc.CurrentFrame = Doc.Main.Header.NumFrames - 1;
    PushFrameRecord(std::move(record));
    AfterFrameCommand(true);
    return {};
}

void Editor::MoveFramesClick() {
    ShowMessages(Doc.Dialogs(), RunMoveFrames());
}

Outcome Editor::RunMoveFrames() {
    if (FrameCommandBlocked()) return {};
    StopPlayback();
    MoveFrameForm& form = FrameForms.Move;
    form.Prepare(Doc.Main);
    if (!Doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    const int b = form.SrcBegin.Position(), e = form.SrcEnd.Position(), t = form.TargetIndex();
    const std::vector<int> order = form.Order();
    // An empty order means that the entered move cannot be done.
    if (order.empty()) return Outcome::Failure(MoveFramesMessage(Doc.Main.Header.NumFrames));
    if (KeepsEveryFrame(order)) return {}; // the frames are already in that order
    CommitWork();
    // Takes the same begin, end and target from which the form derived the order, along with the
    // current frame, before anything is moved.
    auto record = std::make_unique<FrameMoveUndoNode>("Move Frames", Doc.Main, Doc.CurrentFrame, b, e, t);
    PermuteFrames(Doc.Main, order);
    // The current frame keeps its number: the frame now at that index is shown.
    PushFrameRecord(std::move(record));
    AfterFrameCommand(true);
    return {};
}

void Editor::CopySelectedClick() {
    if (FrameCommandBlocked()) return;
    // Edits still held in the working positions are stored first, so that the copy is taken from
    // an up-to-date model. Copying itself pushes no undo record.
    CommitWork();
    CopySelected(Clipboard, Doc.Main, Mode);
    ControlsChanged();
}

void Editor::PasteSelectedClick() {
    ShowMessages(Doc.Dialogs(), RunPasteSelected());
}

// With nothing to paste the command ends quietly, before any commit or dialog.
Outcome Editor::RunPasteSelected() {
    if (FrameCommandBlocked() || !Clipboard.PasteEnabled || Clipboard.Model.Empty) return {};
    CommitWork();
    PasteTypeForm& form = FrameForms.PasteType;
    if (!Doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    // Used only by the replacing branch; an append takes no blend.
    const float f = BlendFraction(form.Blend.Blend());
    if (form.Choice == PasteTypeForm::Option::Append) {
        // The limits are tested before the record is built, so a refused paste leaves neither a
        // change nor an undo entry.
        if (!AppendFits(Doc.Main, CountAppend(Clipboard))) return Outcome::Failure(AppendLimitMessage());
        auto record = std::make_unique<AppendUndoNode>("Paste", Doc.Main, Doc.CurrentFrame);
        if (!PasteAppend(Doc.Main, Clipboard)) return {};
        // The stored picks carry the vertex and triangle counts of the model before the append, so
        // they no longer match it.
        InvalidateCameraPicks();
        PushFrameRecord(std::move(record));
    } else {
        // The working positions were just committed: the current frame's array holds them.
        auto record = std::make_unique<FramePositionsUndoNode>("Paste", Doc.Main, Doc.CurrentFrame,
                                                               Doc.CurrentFrame, Doc.CurrentFrame,
                                                               PasteReplaceVerts(Doc.Main, Clipboard), true);
        // Runs after the record has been given the vertices about to change, because their old
        // positions are gone once they are blended.
        PasteReplace(Doc.Main, Clipboard, f);
        PushFrameRecord(std::move(record));
    }
    // The working positions stay as the paste left them; Paste to Range reloads them instead.
    AfterFrameCommand(false);
    return {};
}

void Editor::PasteSelectedtoRangeClick() {
    ShowMessages(Doc.Dialogs(), RunPasteSelectedtoRange());
}

Outcome Editor::RunPasteSelectedtoRange() {
    if (FrameCommandBlocked() || !Clipboard.PasteEnabled || Clipboard.Model.Empty) return {};
    CommitWork();
    PasteRangeForm& form = FrameForms.PasteRange;
    form.Prepare(Doc.Main);
    if (!Doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    const auto range = form.Range();
    if (!range) return Outcome::Failure(FrameRangeMessage(Doc.Main.Header.NumFrames));
    const auto [first, last] = *range;
    // "Align to Currently Selected Face" blends nothing (the dialog keeps it disabled).
    if (form.Blend.AlignCheck) return {};
    // Covers every frame from first to last, limited to the vertices the paste will touch, and is
    // built before PasteToRange changes them.
    auto record =
        std::make_unique<FramePositionsUndoNode>("Paste to Range", Doc.Main, Doc.CurrentFrame, first, last,
                                                 PasteRangeVerts(Doc.Main, Clipboard), false);
    PasteToRange(Doc.Main, Clipboard, first, last, BlendFraction(form.Blend.Blend()));
    PushFrameRecord(std::move(record));
    // The working positions show the current frame as it is now (flags stay).
    AfterFrameCommand(true);
    return {};
}

// The call is qualified because the plain name would find this member function and not the free
// function that decides the action.
void Editor::FrameLabelMouseDown(MouseButton button) {
    if (karst::FrameLabelMouseDown(button) == FrameLabelAction::GotoFrame) GotoFrameClick();
}

} // namespace karst
