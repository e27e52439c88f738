#include "undo/VertexTransformUndoNode.h"

namespace karst {

VertexTransformUndoNode::VertexTransformUndoNode(std::string name, const TCompleteModel& model, int first,
                                                 int last, ElementMode mode)
    : BaseUndoNode(std::move(name), model), affected_(AffectedVertices(model, mode)),
      vertexCount_(model.Header.NumVerts), first_(first), last_(last) {}

VertexTransformUndoNode::VertexTransformUndoNode(std::string name, const TCompleteModel& model, int first,
                                                 int last, std::vector<std::uint8_t> affected)
    : BaseUndoNode(std::move(name), model), affected_(std::move(affected)),
      vertexCount_(model.Header.NumVerts), first_(first), last_(last) {
    affected_.resize(model.WorkVerts.size(), 0);
}

} // namespace karst
