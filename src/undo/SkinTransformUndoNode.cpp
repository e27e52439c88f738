/*
 * Fixes the affected set once, at construction, so later selection changes do not alter which skin
 * vertices move.
 */
#include "undo/SkinTransformUndoNode.h"

namespace karst {

SkinTransformUndoNode::SkinTransformUndoNode(std::string name, const TCompleteModel& model,
                                             SkinElementMode mode)
    : BaseUndoNode(std::move(name), model), affected_(AffectedSkinVertices(model, mode)),
      skinVertexCount_(model.Header.NumSkinVerts) {}

} // namespace karst
