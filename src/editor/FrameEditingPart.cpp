// FrameEditing, the editor session's part that runs the Edit menu's frame commands
// (editor/FrameEditingPart.h): Change Frame Name, Goto Frame, Add New Frame, Delete Current Frame,
// Delete Frames, Move Frames, Copy Selected, Paste and Paste to Range. The model edits are
// editor/Frames.h and editor/Paste.h; the dialogs editor/FrameDialogs.h.
#include "editor/FrameEditingPart.h"

#include "editor/FrameButtons.h"
#include "editor/Frames.h"
#include "editor/NavigationText.h"
#include "editor/Paste.h"
#include "undo/FrameRecords.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace karst {

namespace {

RedrawRequest FrameChangedRedraw() {
    RedrawRequest r = RedrawRequest::AllPanes();
    r.FrameLabelsNow = true;
    return r;
}

// The working positions committed to the current frame, with the frame's own positions held until
// the command is made (Keep): a command that runs out of memory before then (an exception leaves the
// scope) gets them back, so the model is exactly as it was. On every other way out the commit stands.
class HeldCommit {
  public:
    explicit HeldCommit(TCompleteModel& m, int frame)
        : m_(m), frame_(frame), exceptions_(std::uncaught_exceptions()) {
        if (frame < 0 || frame >= static_cast<int>(m.Frames.size())) return;
        held_ = m.Frames[static_cast<std::size_t>(frame)];
        m.CommitWorkVerts(frame);
        holding_ = true;
    }
    HeldCommit(const HeldCommit&) = delete;
    HeldCommit& operator=(const HeldCommit&) = delete;
    // The edit is made and its record is about to go in: from here the commit stands whatever
    // happens (the edit stands once its record is in).
    void Keep() noexcept { holding_ = false; }
    ~HeldCommit() {
        if (holding_ && std::uncaught_exceptions() > exceptions_ &&
            static_cast<std::size_t>(frame_) < m_.Frames.size())
            m_.Frames[static_cast<std::size_t>(frame_)].swap(held_);
    }

  private:
    TCompleteModel& m_;
    int frame_;
    int exceptions_;
    bool holding_ = false;
    std::vector<TModelVertex> held_;
};

} // namespace

// ---- Shared steps --------------------------------------------------------------------------------

bool FrameEditing::Blocked() const {
    const Document& doc = s_.SessionDocument();
    // The frames of a transform drag are fixed at its press.
    return s_.TransformDragUnderWay() || doc.Main.Header.NumFrames <= 0;
}

void FrameEditing::CommitWork() {
    Document& doc = s_.SessionDocument();
    s_.StopPlayback();
    if (doc.CurrentFrame >= 0 && doc.CurrentFrame < doc.Main.Header.NumFrames)
        doc.Main.CommitWorkVerts(doc.CurrentFrame);
}

int FrameEditing::CommitFrame() {
    Document& doc = s_.SessionDocument();
    s_.StopPlayback();
    // The undo list's slot is taken with the frame to commit to: the edit reserves before it changes
    // the model, so its record cannot fail to go in.
    s_.SessionUndo().Main.Undos.Reserve();
    return doc.CurrentFrame >= 0 && doc.CurrentFrame < doc.Main.Header.NumFrames ? doc.CurrentFrame : -1;
}

void FrameEditing::PushRecord(std::unique_ptr<BaseUndoNode> record, bool reload) {
    Document& doc = s_.SessionDocument();
    // The current frame and the working vertices follow the edit before the record goes in: once
    // it is in, the edit stands even when the refresh after it runs out of memory, and the working
    // vertices must not go on showing (and later commit) a frame that moved or went.
    const int n = doc.Main.Header.NumFrames;
    doc.CurrentFrame = std::clamp(doc.CurrentFrame, 0, std::max(0, n - 1));
    if (reload) doc.Main.SetWorkFrame(doc.CurrentFrame, -1);
    s_.SessionUndo().Main.Undos.Push(std::move(record), doc.Main);
    doc.Modified = 1;
}

void FrameEditing::AfterCommand(bool reload) {
    Document& doc = s_.SessionDocument();
    const int n = doc.Main.Header.NumFrames;
    doc.CurrentFrame = std::clamp(doc.CurrentFrame, 0, std::max(0, n - 1));
    if (reload) {
        doc.Main.SetWorkFrame(doc.CurrentFrame, -1);
        if (doc.ShownReference) doc.ShownReference->SetWorkFrame(doc.CurrentFrame, -1);
    }
    UpdateFaceNormals(doc.Main, doc.ShownReference, doc.CurrentFrame);
    s_.RefreshFrameRanges();
    s_.ShowCurrentFrame();
    s_.SelectionChanged();
    s_.RequestRedraw(FrameChangedRedraw());
    s_.ControlsChanged();
}

// ---- The commands --------------------------------------------------------------------------------

void FrameEditing::ChangeFrameNameClick() {
    Document& doc = s_.SessionDocument();
    if (Blocked()) return;
    s_.StopPlayback();
    const int f = doc.CurrentFrame;
    Forms.Rename.Prepare(doc.Main, f);
    if (doc.Dialogs().ShowModalForm(Forms.Rename)) {
        const std::string name = TypedFrameName(Forms.Rename.NewName);
        if (name != FrameNameCaption(doc.Main, f)) {
            auto record = std::make_unique<FrameNameUndoNode>("Change Frame Name", doc.Main, f, f);
            RenameFrame(doc.Main, f, name, CommitFrame());
            PushRecord(std::move(record));
        }
    }
    s_.FrameNameLabel().Caption = FrameNameCaption(doc.Main, f);
    s_.RequestRedraw(RedrawRequest{true, {}, false, true});
    s_.ControlsChanged();
}

void FrameEditing::GotoFrameClick() {
    Document& doc = s_.SessionDocument();
    if (Blocked()) return;
    s_.StopPlayback();
    const auto chosen = ChooseFrame(doc.Dialogs(), doc.Main, doc.CurrentFrame);
    if (!chosen) return;
    CommitWork();
    doc.CurrentFrame = *chosen;
    // Only the main model moves to the chosen frame; the reference model stays where it is.
    doc.Main.SetWorkFrame(doc.CurrentFrame, -1);
    UpdateFaceNormals(doc.Main, doc.ShownReference, doc.CurrentFrame);
    s_.ShowCurrentFrame();
    s_.RequestRedraw(FrameChangedRedraw());
    s_.ControlsChanged();
}

void FrameEditing::AddNewFrameClick() {
    Document& doc = s_.SessionDocument();
    ShowMessages(doc.Dialogs(), RunAddNewFrame());
}

Outcome FrameEditing::RunAddNewFrame() {
    Document& doc = s_.SessionDocument();
    if (Blocked()) return {};
    s_.StopPlayback();
    if (doc.Main.Header.NumFrames >= kMaxFrames) return Outcome::Failure(FrameLimitMessage());
    AddFrameForm& form = Forms.Add;
    form.Prepare(doc.Main, doc.CurrentFrame);
    if (!doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    const int at = std::clamp(form.InsertionIndex(), 0, doc.Main.Header.NumFrames);
    auto record = FrameListUndoNode::Inserted("Add New Frame", doc.Main, doc.CurrentFrame, at, 1);
    if (!InsertFrame(doc.Main, at, doc.CurrentFrame, form.NewName, CommitFrame())) return {};
    // The current frame keeps showing the same frame, which moved up when the new one went before it.
    if (doc.CurrentFrame >= at) ++doc.CurrentFrame;
    PushRecord(std::move(record), false);
    AfterCommand(false);
    return {};
}

void FrameEditing::DeleteCurrentFrameClick() {
    Document& doc = s_.SessionDocument();
    ShowMessages(doc.Dialogs(), RunDeleteCurrentFrame());
}

Outcome FrameEditing::RunDeleteCurrentFrame() {
    Document& doc = s_.SessionDocument();
    if (Blocked()) return {};
    s_.StopPlayback();
    if (doc.Main.Header.NumFrames <= 1) return Outcome::Failure(LastFrameMessage());
    if (doc.Dialogs().MessageBox("Are you sure you wish to delete this frame?", "Are you Sure",
                                 MsgButtons::OkCancel, MsgIcon::Question) != MsgResult::Ok)
        return Outcome::Cancelled();
    const int f = doc.CurrentFrame;
    auto record = FrameListUndoNode::Removed("Delete Current Frame", doc.Main, f, f);
    if (!DeleteFrames(doc.Main, f, f, &record->Block(), CommitFrame())) return {};
    if (doc.CurrentFrame >= doc.Main.Header.NumFrames) doc.CurrentFrame = doc.Main.Header.NumFrames - 1;
    PushRecord(std::move(record), true);
    AfterCommand(true);
    return {};
}

void FrameEditing::DeleteFramesClick() {
    Document& doc = s_.SessionDocument();
    ShowMessages(doc.Dialogs(), RunDeleteFrames());
}

Outcome FrameEditing::RunDeleteFrames() {
    Document& doc = s_.SessionDocument();
    if (Blocked()) return {};
    s_.StopPlayback();
    DeleteFramesForm& form = Forms.Delete;
    form.Prepare(doc.Main);
    if (!doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    const auto range = form.Range();
    if (!range) return Outcome::Failure(FrameRangeMessage(doc.Main.Header.NumFrames));
    const auto [from, to] = *range;
    if (!DeleteFramesFit(doc.Main, from, to)) return Outcome::Failure(LastFrameMessage());
    auto record = FrameListUndoNode::Removed("Delete Frames", doc.Main, doc.CurrentFrame, from);
    DeleteFrames(doc.Main, from, to, &record->Block(), CommitFrame());
    if (doc.CurrentFrame >= doc.Main.Header.NumFrames) doc.CurrentFrame = doc.Main.Header.NumFrames - 1;
    PushRecord(std::move(record), true);
    AfterCommand(true);
    return {};
}

void FrameEditing::MoveFramesClick() {
    Document& doc = s_.SessionDocument();
    ShowMessages(doc.Dialogs(), RunMoveFrames());
}

Outcome FrameEditing::RunMoveFrames() {
    Document& doc = s_.SessionDocument();
    if (Blocked()) return {};
    s_.StopPlayback();
    MoveFrameForm& form = Forms.Move;
    form.Prepare(doc.Main);
    if (!doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    const int b = form.SrcBegin.Position(), e = form.SrcEnd.Position(), t = form.TargetIndex();
    const std::vector<int> order = form.Order();
    if (order.empty()) return Outcome::Failure(MoveFramesMessage(doc.Main.Header.NumFrames));
    if (KeepsEveryFrame(order)) return {}; // the frames are already in that order
    auto record = std::make_unique<FrameMoveUndoNode>("Move Frames", doc.Main, doc.CurrentFrame, b, e, t);
    PermuteFrames(doc.Main, order, CommitFrame());
    // The current frame keeps its number: the frame now at that index is shown.
    PushRecord(std::move(record), true);
    AfterCommand(true);
    return {};
}

void FrameEditing::CopySelectedClick() {
    Document& doc = s_.SessionDocument();
    if (Blocked()) return;
    CommitWork();
    CopySelected(Clipboard, doc.Main, s_.SelectionMode());
    s_.ControlsChanged();
}

void FrameEditing::PasteSelectedClick() {
    Document& doc = s_.SessionDocument();
    ShowMessages(doc.Dialogs(), RunPasteSelected());
}

Outcome FrameEditing::RunPasteSelected() {
    Document& doc = s_.SessionDocument();
    if (Blocked() || !Clipboard.PasteEnabled || Clipboard.Model.Empty) return {};
    s_.StopPlayback();
    s_.SessionUndo().Main.Undos.Reserve();
    HeldCommit commit(doc.Main, doc.CurrentFrame);
    PasteTypeForm& form = Forms.PasteType;
    if (!doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    const float f = BlendFraction(form.Blend.Blend());
    if (form.Choice == PasteTypeForm::Option::Append) {
        if (!AppendFits(doc.Main, CountAppend(Clipboard))) return Outcome::Failure(AppendLimitMessage());
        auto record = std::make_unique<AppendUndoNode>("Paste", doc.Main, doc.CurrentFrame);
        if (!PasteAppend(doc.Main, Clipboard)) return {};
        commit.Keep();
        PushRecord(std::move(record));
        s_.ForgetCameraPicks();
    } else {
        // The working positions were just committed: the current frame's array holds them.
        auto record = std::make_unique<FramePositionsUndoNode>("Paste", doc.Main, doc.CurrentFrame,
                                                               doc.CurrentFrame, doc.CurrentFrame,
                                                               PasteReplaceVerts(doc.Main, Clipboard), true);
        PasteReplace(doc.Main, Clipboard, f);
        commit.Keep();
        PushRecord(std::move(record));
    }
    AfterCommand(false);
    return {};
}

void FrameEditing::PasteSelectedtoRangeClick() {
    Document& doc = s_.SessionDocument();
    ShowMessages(doc.Dialogs(), RunPasteSelectedtoRange());
}

Outcome FrameEditing::RunPasteSelectedtoRange() {
    Document& doc = s_.SessionDocument();
    if (Blocked() || !Clipboard.PasteEnabled || Clipboard.Model.Empty) return {};
    s_.StopPlayback();
    s_.SessionUndo().Main.Undos.Reserve();
    HeldCommit commit(doc.Main, doc.CurrentFrame);
    PasteRangeForm& form = Forms.PasteRange;
    form.Prepare(doc.Main);
    if (!doc.Dialogs().ShowModalForm(form)) return Outcome::Cancelled();
    const auto range = form.Range();
    if (!range) return Outcome::Failure(FrameRangeMessage(doc.Main.Header.NumFrames));
    const auto [first, last] = *range;
    // "Align to Currently Selected Face" blends nothing (the dialog keeps it disabled).
    if (form.Blend.AlignCheck) return {};
    auto record =
        std::make_unique<FramePositionsUndoNode>("Paste to Range", doc.Main, doc.CurrentFrame, first, last,
                                                 PasteRangeVerts(doc.Main, Clipboard), false);
    PasteToRange(doc.Main, Clipboard, first, last, BlendFraction(form.Blend.Blend()));
    commit.Keep();
    PushRecord(std::move(record), true);
    // The working positions show the current frame as it is now (flags stay).
    AfterCommand(true);
    return {};
}

void FrameEditing::FrameLabelMouseDown(MouseButton button) {
    if (karst::FrameLabelMouseDown(button) == FrameLabelAction::GotoFrame) GotoFrameClick();
}

} // namespace karst
