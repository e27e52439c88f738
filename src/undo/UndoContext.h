#pragma once
// What an undo record acts on. Records never reach for global state: the editor, the skin editor,
// the skin painter and the tests all hand the same three facts to every record they apply.
namespace karst {

class TCompleteModel;

struct UndoContext {
    TCompleteModel& Model;                    // the main model; every record edits it in place
    TCompleteModel* ShownReference = nullptr; // reloaded and re-normalled with the main model after an undo
    int CurrentFrame = 0;                     // the frame the working vertices show
    // Where a record that brings back the current frame of its time (a frame command's record,
    // undo/FrameRecords.h) writes it; null when the caller keeps its current frame.
    int* RestoredFrame = nullptr;
};

} // namespace karst
