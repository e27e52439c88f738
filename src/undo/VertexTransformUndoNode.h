#pragma once
// The common part of the move, rotate and scale records of the main editor: the set of vertices the
// transform moves and the frames first ... last it acts on. Apply transforms those vertices in those
// frame arrays only; the working vertices are reloaded by the undo command afterwards.
//
// Coordinates are computed in double precision and stored back as 32-bit floats after each step.
// Apply refuses (changes nothing, answers no) a transform that would carry an affected vertex of one
// of those frames past the largest float (StaysFinite).
#include "model/Model.h"
#include "undo/AffectedSet.h"
#include "undo/BaseUndoNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace karst {

class VertexTransformUndoNode : public BaseUndoNode {
  public:
    // Turns the record into its exact inverse. PrepareRedo does this; the numeric type-in applies a
    // forward record, calls Invert and pushes it.
    virtual void Invert() = 0;
    void PrepareRedo(const UndoContext&) override { Invert(); }

    const std::vector<std::uint8_t>& Affected() const { return affected_; }
    std::int32_t VertexCount() const { return vertexCount_; }
    std::int32_t FirstFrame() const { return first_; }
    std::int32_t LastFrame() const { return last_; }

  protected:
    VertexTransformUndoNode(std::string name, const TCompleteModel& model, int first, int last,
                            ElementMode mode);
    // With the affected set given (one byte per vertex; a shorter set counts the rest as unaffected):
    // a drag takes its set once at the press and records exactly the vertices it moved.
    VertexTransformUndoNode(std::string name, const TCompleteModel& model, int first, int last,
                            std::vector<std::uint8_t> affected);
    VertexTransformUndoNode(const VertexTransformUndoNode&) = default;
    ShapePart DependsOn() const override { return ShapePart::Verts | ShapePart::Frames; }

    // Calls f on every affected vertex of every existing frame first ... last (of a model or a const
    // model); answers no (calling nothing) when the model does not fit the record.
    template <class Model, class F> bool ForEachAffected(Model& model, F&& f) const {
        if (!Fits(model) || model.Header.NumVerts != vertexCount_) return false;
        const int lo = std::max(first_, 0);
        const int hi = std::min(last_, static_cast<int>(model.Frames.size()) - 1);
        for (int fr = lo; fr <= hi; ++fr) {
            auto& verts = model.Frames[static_cast<std::size_t>(fr)];
            const std::size_t n = std::min(verts.size(), affected_.size());
            for (std::size_t i = 0; i < n; ++i)
                if (affected_[i]) f(verts[i]);
        }
        return true;
    }
    // Whether `move`, run on a copy of every affected vertex, leaves each copy finite.
    template <class F> bool MovedCopiesStayFinite(const TCompleteModel& model, F&& move) const {
        bool finite = true;
        ForEachAffected(model, [&](const TModelVertex& v) {
            TModelVertex t = v;
            move(t);
            finite = finite && std::isfinite(t.X) && std::isfinite(t.Y) && std::isfinite(t.Z);
        });
        return finite;
    }

  private:
    std::vector<std::uint8_t> affected_;
    std::int32_t vertexCount_ = 0;
    std::int32_t first_ = 0;
    std::int32_t last_ = 0;
};

} // namespace karst
