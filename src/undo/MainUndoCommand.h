#pragma once
// Edit > Undo and Edit > Redo of the main window, without the repaint: the working positions are
// committed to the current frame (records that move vertices edit the frame arrays), the newest
// record of `list` (the main Undos for Undo, the main Redos for Redo) is reverted, the working
// positions of the main model and of the shown reference model are reloaded from the current frame,
// and the face normals are recomputed. A record that brings back a current frame (undo/FrameRecords.h)
// makes that frame the one reloaded, and every undo keeps the frame inside the model's frames; the
// frame shown afterwards is written to ctx.RestoredFrame when it is set. Answers what UndoList::Undo answers
// (and hands on the caption of a record refused because its result would not be finite); the caller
// repaints.
#include <string>

namespace karst {

class UndoList;
struct UndoContext;

bool RunMainUndoCommand(UndoList& list, const UndoContext& ctx, std::string* refusedCaption = nullptr);

} // namespace karst
