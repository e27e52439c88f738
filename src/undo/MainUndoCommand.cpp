#include "undo/MainUndoCommand.h"

#include "model/Model.h"
#include "undo/UndoList.h"

namespace karst {

bool RunMainUndoCommand(UndoList& list, const UndoContext& ctx, std::string* refusedCaption) {
    ctx.Model.CommitWorkVerts(ctx.CurrentFrame);
    const bool applied = list.Undo(ctx, refusedCaption);
    ctx.Model.SetWorkFrame(ctx.CurrentFrame, -1);
    if (ctx.ShownReference) ctx.ShownReference->SetWorkFrame(ctx.CurrentFrame, -1);
    UpdateFaceNormals(ctx.Model, ctx.ShownReference, ctx.CurrentFrame);
    return applied;
}

} // namespace karst
