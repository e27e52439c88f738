#pragma once
// The records of the mesh edits: what each edit changed, not a copy of the whole model.
//
//  - MeshChangeUndoNode, for the edits that add, remove or renumber elements (Create Vertex, Build
//    Face, Delete, Extrude, Subdivide, Weld Vertices): the records of the state it brings back that
//    the present state does not hold (the removed vertices in every frame, the triangles whose
//    corners changed, ...) and the renumbering between the two states. Everything else is carried
//    over from the model as it is when the record is applied. Its reverting record (PrepareRedo)
//    takes the records of the present state that the other one lacks (the added vertices in every
//    frame, ...), so an undo holds what the edit removed and a redo what it added.
//  - MirrorUndoNode: the reflection itself (the affected vertices, the centre, the axes, the frames),
//    which is its own inverse up to the rounding of each reflected coordinate to a float; the old
//    values of the coordinates whose reflection back does not give them exactly are kept, so undo and
//    redo restore every coordinate bit for bit.
//  - FlipUndoNode: the triangles turned round (exchanging two corners is its own inverse).
//
// MeshEditRecorder takes what a renumbering edit's record needs before the edit and makes the record
// once the edit is done: a MeshChangeUndoNode, or a complete snapshot (CompleteUndoNode) when that
// would be smaller.
#include "model/Model.h"
#include "undo/BaseUndoNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace karst {

// What an edit that renumbers elements tells its record.
struct MeshEditSink {
    // The frame arrays the edit replaced, moved here in frame order instead of being freed (an edit
    // replaces every frame array or none).
    std::vector<std::vector<TModelVertex>> OldFrames;
    // Old vertex i is new vertex VertexTo[i], with the same record in every frame, or -1 when it was
    // removed or its records changed; the kept vertices keep their order. Empty: every old vertex
    // keeps its number and its records (vertices are only appended, if at all).
    std::vector<std::int32_t> VertexTo;
    // Old triangle i is new triangle TriangleTo[i] (its record may have changed), or -1 when it was
    // removed; the kept triangles keep their order. Empty: every old triangle keeps its number.
    std::vector<std::int32_t> TriangleTo;
};

// How one array of the state a record brings back (the target) is made from the same array of the
// model as the record finds it (the source). Own: the target indices, ascending, whose records the
// record holds. Drop: the source indices, ascending, that the target does not use. Every other
// target element, in order, is the next source element not dropped.
struct IndexPatch {
    std::int32_t TargetCount = 0;
    std::vector<std::int32_t> Own;
    std::vector<std::int32_t> Drop;

    // The patch that turns the target back into the source.
    IndexPatch Reversed(std::int32_t sourceCount) const;
    // Source index -> target index of the elements carried over, -1 for the dropped ones.
    std::vector<std::int32_t> SourceToTarget(std::int32_t sourceCount) const;
    bool Consistent(std::size_t sourceCount) const;
    std::int64_t Bytes() const;
};

// Vertex records a record holds: whole, or only their positions when every one has the other fields
// of a newly constructed vertex (as loaded models have), a third of the size.
class HeldVertices {
  public:
    // The records from[i] of every array, array after array.
    static HeldVertices Gather(const std::vector<const std::vector<TModelVertex>*>& from,
                               const std::vector<std::int32_t>& at);
    std::size_t size() const { return whole_.empty() ? positions_.size() / 3 : whole_.size(); }
    bool PositionsOnly() const { return whole_.empty(); }
    TModelVertex operator[](std::size_t i) const {
        if (!whole_.empty()) return whole_[i];
        TModelVertex v;
        v.SetPos({positions_[3 * i], positions_[3 * i + 1], positions_[3 * i + 2]});
        return v;
    }
    std::int64_t Bytes() const {
        return static_cast<std::int64_t>(whole_.size() * sizeof(TModelVertex) +
                                         positions_.size() * sizeof(float));
    }

  private:
    std::vector<TModelVertex> whole_;
    std::vector<float> positions_;
};

class MeshChangeUndoNode : public BaseUndoNode {
  public:
    // What the record holds. Shared between a record and its clone: never changed once made.
    struct Payload {
        ModelNumbering
            Numbering;    // of the target state; its vertex, triangle and skin-vertex kinds are restored
        IndexPatch Verts; // every frame array
        HeldVertices FrameRecords; // Verts.Own.size() records per frame, frame after frame
        IndexPatch Work;           // the working vertices
        std::vector<TModelVertex> WorkRecords;
        IndexPatch Tris; // triangles carried over have their corners renumbered (Verts)
        std::vector<TModelTriangle> TriRecords;
        IndexPatch Skin;
        std::vector<TSkinVertex> SkinRecords;

        std::int64_t Bytes() const;
    };

    MeshChangeUndoNode(std::string name, const TCompleteModel& model, std::shared_ptr<const Payload> payload);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The records of the present state that the target lacks, read from the model.
    void PrepareRedo(const UndoContext& ctx) override;
    // The record object, its name and everything the payload holds.
    std::int64_t SizeInBytes() const override;

    const Payload& Held() const { return *payload_; }

  protected:
    MeshChangeUndoNode(const MeshChangeUndoNode&) = default;
    ShapePart DependsOn() const override {
        return ShapePart::Verts | ShapePart::Tris | ShapePart::SkinVerts | ShapePart::Frames;
    }

  private:
    std::shared_ptr<const Payload> payload_;
};

// Takes, before a renumbering edit, the arrays its record may need (the header counts, the working
// vertices, triangles and skin vertices, the numbering); the edit hands its old frame arrays and its
// renumbering to Sink(); Finish then makes the record.
class MeshEditRecorder {
  public:
    MeshEditRecorder(std::string name, const TCompleteModel& before);

    MeshEditSink& Sink() { return sink_; }
    // The record that turns `edited` back into the model as it was: a MeshChangeUndoNode, or a
    // CompleteUndoNode when a snapshot would be no larger. `edited` is the model as the whole command
    // left it (counts, selection, working vertices); it must differ from the model before only in its
    // vertices, triangles and skin vertices, as the sink describes. The old frame arrays are freed.
    std::unique_ptr<BaseUndoNode> Finish(const TCompleteModel& edited);

  private:
    std::unique_ptr<BaseUndoNode> Snapshot(const TCompleteModel& edited);

    std::string name_;
    TModelHeader header_;
    ModelNumbering numbering_;
    std::vector<TModelVertex> work_;
    std::vector<TModelTriangle> tris_;
    std::vector<TSkinVertex> skinVerts_;
    MeshEditSink sink_;
};

// The reflection of the Mirror command ("Mirror"): in each target frame, each affected vertex's
// reflected coordinates become 2 c - v (worked in double, stored as a float). Applied to the mirrored
// model it brings back the model as it was: coordinates whose reflection back is not exact are
// restored from the values it keeps. Its reverting record reflects again without them.
class MirrorUndoNode : public BaseUndoNode {
  public:
    struct Kept {
        std::uint32_t At; // (target frame * affected count + affected vertex) * 3 + axis
        float Value;
    };
    struct Reflection {
        std::vector<std::uint32_t> Affected; // vertex numbers, ascending
        std::vector<std::int32_t> Frames;    // the target frames, ascending
        bool Axes[3] = {false, false, false};
        double Twice[3] = {0, 0, 0}; // 2 c, per axis
        std::vector<Kept> Restore;   // ascending At
    };

    // `before` is the model before the reflection; the record applies to the model it produced.
    MirrorUndoNode(std::string name, const TCompleteModel& before, std::shared_ptr<const Reflection> r);

    bool Apply(const UndoContext& ctx) override;
    bool StaysFinite(const TCompleteModel& model) const override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    // The same reflection, without restoring the kept values (or with them again).
    void PrepareRedo(const UndoContext& ctx) override;
    std::int64_t SizeInBytes() const override;

    const Reflection& Held() const { return *r_; }
    bool Restores() const { return restores_; }

    // 2 c - v worked in double.
    static double Reflect(double twice, float v) { return twice - static_cast<double>(v); }

  protected:
    MirrorUndoNode(const MirrorUndoNode&) = default;
    ShapePart DependsOn() const override { return ShapePart::Verts | ShapePart::Frames; }

  private:
    std::shared_ptr<const Reflection> r_;
    bool restores_ = true;
};

// Flip Normals and Unify Normals ("Flip Normals"): the triangles whose first and third corners (and
// skin vertices) were exchanged; applying exchanges them again.
class FlipUndoNode : public BaseUndoNode {
  public:
    FlipUndoNode(std::string name, const TCompleteModel& model, std::vector<std::int32_t> triangles);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    std::int64_t SizeInBytes() const override;

    const std::vector<std::int32_t>& Triangles() const { return triangles_; }

  protected:
    FlipUndoNode(const FlipUndoNode&) = default;
    ShapePart DependsOn() const override { return ShapePart::Tris; }

  private:
    std::vector<std::int32_t> triangles_;
};

} // namespace karst
