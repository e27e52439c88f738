#include "undo/VertexTransformUndoNode.h"

namespace karst {

VertexTransformUndoNode::VertexTransformUndoNode(std::string name, const TCompleteModel& model, int first,
                                                 int last, ElementMode mode)
    : BaseUndoNode(std::move(name), model), affected_(AffectedVertices(model, mode)),
      vertexCount_(model.Header.NumVerts), first_(first), last_(last) {}

} // namespace karst
