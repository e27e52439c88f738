#pragma once
// What a part of the editor session (Playback, MeshEditing, FrameEditing) reaches of the session
// around it: the document (and through it the host), the undo lists, redraw requests, the widgets'
// refresh and the few shared steps every part takes. Each part's own context adds the little more it
// needs. The editor session gives its parts one implementation; a part's test gives its own, over a
// document of its own, without a whole Editor.
#include "document/Document.h"
#include "document/NavigationRedraw.h"
#include "undo/UndoPair.h"

namespace karst {

class SessionContext {
  public:
    virtual ~SessionContext() = default;
    // The document the part acts on; the user is reached through its host (Document::Dialogs).
    virtual Document& SessionDocument() = 0;
    virtual UndoLists& SessionUndo() = 0;
    // The panes in `r` are drawn again (Editor::RequestRedraw).
    virtual void RequestRedraw(const RedrawRequest& r) = 0;
    // State the window mirrors changed (EditorView::ControlsChanged).
    virtual void ControlsChanged() = 0;
    // A transform drag is under way: its frames and vertices are fixed at its press.
    virtual bool TransformDragUnderWay() const = 0;
    // The frame ranges (play range, effect range, scroll bar) follow the model's frames.
    virtual void RefreshFrameRanges() = 0;
    // The frame labels and the scroll bar show the current frame.
    virtual void ShowCurrentFrame() = 0;
};

} // namespace karst
