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

    // Calls f on the vertex array of every existing frame first ... last (of a model or a const
    // model); answers no (calling nothing) when the model does not fit the record.
    template <class Model, class F> bool ForEachFrame(Model& model, F&& f) const {
        if (!Fits(model) || model.Header.NumVerts != vertexCount_) return false;
        const int lo = std::max(first_, 0);
        const int hi = std::min(last_, static_cast<int>(model.Frames.size()) - 1);
        for (int fr = lo; fr <= hi; ++fr)
            f(model.Frames[static_cast<std::size_t>(fr)]);
        return true;
    }
    // Calls f on every affected vertex of every existing frame first ... last, as ForEachFrame.
    template <class Model, class F> bool ForEachAffected(Model& model, F&& f) const {
        return ForEachFrame(model, [&](auto& verts) {
            const std::size_t n = std::min(verts.size(), affected_.size());
            for (std::size_t i = 0; i < n; ++i)
                if (affected_[i]) f(verts[i]);
        });
    }

    // The bounds of the affected vertices of one frame array.
    struct Box {
        bool Any = false;   // some vertex is affected
        bool Finite = true; // every affected coordinate is a number (Lo and Hi hold its bounds)
        float Lo[3]{}, Hi[3]{};
    };
    Box AffectedBox(const std::vector<TModelVertex>& verts) const;

    // Whether the transform leaves every affected vertex of every frame of the record finite, on a
    // model that fits the record (one that does not is not written at all: yes). Each frame is judged
    // first on its box: `boxStays`(box) answers yes only when every position within the box surely
    // stays finite; for a frame it cannot vouch for, `move` runs on a copy of each affected vertex
    // and the copies are tested, so the answer is exact.
    template <class BoxStays, class Move>
    bool FramesStayFinite(const TCompleteModel& model, BoxStays&& boxStays, Move&& move) const {
        bool finite = true;
        ForEachFrame(model, [&](const std::vector<TModelVertex>& verts) {
            if (!finite) return;
            const Box box = AffectedBox(verts);
            if (!box.Any || (box.Finite && boxStays(box))) return;
            const std::size_t n = std::min(verts.size(), affected_.size());
            for (std::size_t i = 0; i < n && finite; ++i) {
                if (!affected_[i]) continue;
                TModelVertex t = verts[i];
                move(t);
                finite = std::isfinite(t.X) && std::isfinite(t.Y) && std::isfinite(t.Z);
            }
        });
        return finite;
    }
    // Whether |v| stays within the largest float with a relative margin for the rounding between
    // the bounds and the positions within them.
    static bool WithinFloatRange(double v);

  private:
    std::vector<std::uint8_t> affected_;
    std::int32_t vertexCount_ = 0;
    std::int32_t first_ = 0;
    std::int32_t last_ = 0;
};

} // namespace karst
