#pragma once
// FrameEditing, the part of the editor session that runs the Edit menu's frame commands: Change Frame
// Name, Goto Frame, Add New Frame, Delete Current Frame, Delete Frames, Move Frames, Copy Selected,
// Paste and Paste to Range. It owns the frame dialogs (editor/FrameDialogs.h) and the paste buffer
// (editor/Paste.h) and reaches the rest of the session through FrameEditContext only. The handlers
// are those of Editor's "Frames, copy and paste" section (Editor.h states their behaviour); the model
// edits are editor/Frames.h and editor/Paste.h.
#include "document/InputEvent.h"
#include "editor/FrameDialogs.h"
#include "editor/Navigation.h"
#include "editor/Paste.h"
#include "editor/SessionContext.h"
#include "platform/Outcome.h"
#include "undo/AffectedSet.h"

#include <memory>

namespace karst {

class BaseUndoNode;

class FrameEditContext : public SessionContext {
  public:
    // The "Select Mode:" button that is down (Copy Selected copies its elements).
    virtual ElementMode SelectionMode() const = 0;
    virtual void StopPlayback() = 0;
    // The selection may have changed (skin-selection sync, the counters).
    virtual void SelectionChanged() = 0;
    // The last camera render's projections no longer name the model's elements.
    virtual void ForgetCameraPicks() = 0;
    // The frame name label of the bottom strip (NameLabel).
    virtual LabelState& FrameNameLabel() = 0;
};

class FrameEditing {
  public:
    explicit FrameEditing(FrameEditContext& session) : s_(session) {}
    FrameEditing(const FrameEditing&) = delete;
    FrameEditing& operator=(const FrameEditing&) = delete;

    // The dialogs, kept for the whole run so their controls keep their last values, and the paste
    // buffer (read freely; change through the handlers).
    FrameDialogs Forms;
    PasteBuffer Clipboard;

    void ChangeFrameNameClick();
    void GotoFrameClick();
    void AddNewFrameClick();
    void DeleteCurrentFrameClick();
    void DeleteFramesClick();
    void MoveFramesClick();
    void CopySelectedClick();
    void PasteSelectedClick();
    void PasteSelectedtoRangeClick();
    Outcome RunAddNewFrame();
    Outcome RunDeleteCurrentFrame();
    Outcome RunDeleteFrames();
    Outcome RunMoveFrames();
    Outcome RunPasteSelected();
    Outcome RunPasteSelectedtoRange();
    void FrameLabelMouseDown(MouseButton button);

    // The frame commands are ignored while a transform drag is under way (its frames are fixed at
    // its press) and on a model without frames.
    bool Blocked() const;
    // Stops playback and commits the working positions into the current frame.
    void CommitWork();
    // Stops playback and reserves the undo list's slot; answers the frame a strongly exception-safe
    // frame edit commits the working positions to once it has allocated everything (-1: none).
    int CommitFrame();

  private:
    void PushRecord(std::unique_ptr<BaseUndoNode> record, bool reload = false);
    void AfterCommand(bool reload);

    FrameEditContext& s_;
};

} // namespace karst
