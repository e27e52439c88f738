/*
 * Wraps one undo step in the commit and reload of the working positions.
 */
#include "undo/MainUndoCommand.h"

#include "model/Model.h"
#include "undo/UndoList.h"

#include <algorithm>

namespace karst {

bool RunMainUndoCommand(UndoList& list, const UndoContext& ctx, std::string* refusedCaption) {
    ctx.Model.CommitWorkVerts(ctx.CurrentFrame);
    // Starts as the current frame, so a record that writes no frame leaves it unchanged; the local
    // also serves callers that pass no RestoredFrame.
    int frame = ctx.CurrentFrame;
    UndoContext inner = ctx;
    inner.RestoredFrame = &frame;
    const bool applied = list.Undo(inner, refusedCaption);
    // A record may have changed the frames: the frame shown stays inside them.
    frame = std::clamp(frame, 0, std::max(0, ctx.Model.Header.NumFrames - 1));
    if (ctx.RestoredFrame) *ctx.RestoredFrame = frame;
    // Runs even when nothing was applied.
    ctx.Model.SetWorkFrame(frame, -1);
    if (ctx.ShownReference) ctx.ShownReference->SetWorkFrame(frame, -1);
    UpdateFaceNormals(ctx.Model, ctx.ShownReference, frame);
    return applied;
}

} // namespace karst
