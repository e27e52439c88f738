#pragma once
// The records of the Edit menu's frame commands. Each holds only what its command changed, not a
// snapshot of the model:
//   FrameListUndoNode      Add New Frame, Delete Current Frame, Delete Frames: where frames were
//                          inserted (nothing else) or the removed frames themselves, with their place;
//   FrameMoveUndoNode      Move Frames: the block and its target;
//   FrameNameUndoNode      Change Frame Name: the frame and its other name;
//   FramePositionsUndoNode Paste ("Replace the Vertices") and Paste to Range: the vertex records of the
//                          frames and vertices the paste blended, and for Paste the selection flags;
//   AppendUndoNode         Paste ("Append the Vertices to the Model"): the counts before the append and
//                          the selection flags of the elements kept; its redo owns the appended elements.
//
// Every record is made before its edit, from the model as it was. Undo and redo are exact: the model
// comes back byte for byte, numbering identities included (a command that renumbers a kind of element
// gets back the identity it had, so the records made before it fit again), and the current frame of
// the record's time goes to UndoContext::RestoredFrame, as the commands' former snapshot records did.
// SizeInBytes is the record's own memory: the object, its name and every buffer it owns.
#include "model/Model.h"
#include "undo/BaseUndoNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace karst {

// Frames out of a model: their vertex arrays and names, in order.
struct FrameBlock {
    std::vector<std::vector<TModelVertex>> Frames;
    std::vector<FrameName> Names;
    int Count() const { return static_cast<int>(Frames.size()); }
    // Heap bytes of the arrays.
    std::int64_t Bytes() const;
};

// What every frame command's record shares: the current frame of its time and the numbering
// identities of the kinds its command renumbers.
class FrameCommandUndoNode : public BaseUndoNode {
  public:
    int Frame() const { return frame_; }

  protected:
    // `model` is the model before the edit.
    FrameCommandUndoNode(std::string name, const TCompleteModel& model, int currentFrame,
                         ModelPart renumbers);
    FrameCommandUndoNode(const FrameCommandUndoNode&) = default;
    // The end of every Apply: the renumbered kinds get back the identities of the record's time, and
    // its current frame goes to ctx.RestoredFrame.
    void Restore(const UndoContext& ctx) const;
    // The start of every PrepareRedo: the current frame and the identities of the model before the undo.
    void Remember(const UndoContext& ctx);
    // sizeof the record's class plus the heap bytes of its name.
    std::int64_t OwnSize(std::size_t objectSize) const;

  private:
    int frame_;
    ModelPart renumbers_;
    ModelNumbering numbering_;
};

class FrameListUndoNode : public FrameCommandUndoNode {
  public:
    // Undoes the insertion of `count` frames at `at` (made before the insertion): owns nothing.
    static std::unique_ptr<FrameListUndoNode> Inserted(std::string name, const TCompleteModel& model,
                                                       int currentFrame, int at, int count);
    // Undoes the removal of frames from `at` on (made before the removal); the removed frames are handed
    // over with HandOver before the record is pushed.
    static std::unique_ptr<FrameListUndoNode> Removed(std::string name, const TCompleteModel& model,
                                                      int currentFrame, int at);
    void HandOver(FrameBlock removed);
    // The block a removal moves its frames into directly (a Removed record's, made with it), so
    // that handing them over allocates nothing once the frames are gone from the model.
    FrameBlock& Block() { return *block_; }

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void PrepareRedo(const UndoContext& ctx) override;
    std::int64_t SizeInBytes() const override;

    // Whether Apply puts frames back (true) or takes them out (false).
    bool PutsBack() const { return block_ != nullptr; }
    int At() const { return at_; }
    int Count() const { return block_ ? block_->Count() : count_; }

  protected:
    ShapePart DependsOn() const override;

  private:
    FrameListUndoNode(std::string name, const TCompleteModel& model, int currentFrame, int at, int count);
    FrameListUndoNode(const FrameListUndoNode&) = default;

    int at_;
    int count_; // the frames Apply takes out, while no block is held
    // The frames Apply puts back. Clones share it (it is never changed, only replaced), so the clone
    // the undo list prepares as the redo record copies no frames; Apply moves them into the model
    // when no other record holds them.
    std::shared_ptr<FrameBlock> block_;
    bool spent_ = false; // the block was moved into the model
};

class FrameMoveUndoNode : public FrameCommandUndoNode {
  public:
    // The record of moving frames b .. e so that frame b gets index t (made before the move).
    FrameMoveUndoNode(std::string name, const TCompleteModel& model, int currentFrame, int b, int e, int t);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void PrepareRedo(const UndoContext& ctx) override;
    std::int64_t SizeInBytes() const override;

    // The move Apply makes: frames First() .. Last() go to Target().
    int First() const { return b_; }
    int Last() const { return e_; }
    int Target() const { return t_; }

  protected:
    ShapePart DependsOn() const override { return ShapePart::Frames; }

  private:
    FrameMoveUndoNode(const FrameMoveUndoNode&) = default;
    int b_, e_, t_;
};

// Moves frames b .. e (with their names) so that frame b gets index t, the other frames keeping their
// order. False, changing nothing, unless 0 <= b <= e < NumFrames and t + (e - b) < NumFrames. The
// numbering is left to the caller.
bool RotateFrames(TCompleteModel& m, int b, int e, int t);

class FrameNameUndoNode : public FrameCommandUndoNode {
  public:
    // The record of renaming frame `frame` (made before the rename).
    FrameNameUndoNode(std::string name, const TCompleteModel& model, int currentFrame, int frame);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void PrepareRedo(const UndoContext& ctx) override;
    std::int64_t SizeInBytes() const override;

    const FrameName& StoredName() const { return stored_; }

  protected:
    ShapePart DependsOn() const override { return ShapePart::Frames; }

  private:
    FrameNameUndoNode(const FrameNameUndoNode&) = default;
    int renamed_;
    FrameName stored_;
};

class FramePositionsUndoNode : public FrameCommandUndoNode {
  public:
    // The record of an edit of the vertex records `verts` (indices, ascending) of frames first .. last,
    // made before the edit: X, Y, Z and the last reserved word of each, read from the frame arrays
    // (the caller commits the working positions first). With `selection`, also every vertex's and
    // every triangle's Selected flag.
    FramePositionsUndoNode(std::string name, const TCompleteModel& model, int currentFrame, int first,
                           int last, std::vector<std::int32_t> verts, bool selection);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void PrepareRedo(const UndoContext& ctx) override;
    std::int64_t SizeInBytes() const override;

    int VertexCount() const { return static_cast<int>(verts_.size()); }

  protected:
    ShapePart DependsOn() const override;

  private:
    struct Stored {
        float X, Y, Z;
        std::uint32_t Reserved;
    };
    FramePositionsUndoNode(const FramePositionsUndoNode&) = default;
    void Capture(const TCompleteModel& m);
    bool Holds(const TCompleteModel& m) const;

    int first_, last_;
    std::vector<std::int32_t> verts_;
    std::vector<Stored> stored_; // frame by frame, verts_.size() each
    bool selection_;
    std::vector<std::uint8_t> vertFlags_, triFlags_;
};

class AppendUndoNode : public FrameCommandUndoNode {
  public:
    // The record of appending vertices (to every frame), triangles and skin vertices to the model, made
    // before the append. Apply truncates the arrays to their counts of that time and gives the elements
    // kept their vertex and triangle Selected flags of that time.
    AppendUndoNode(std::string name, const TCompleteModel& model, int currentFrame);

    bool Apply(const UndoContext& ctx) override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void PrepareRedo(const UndoContext& ctx) override;
    std::int64_t SizeInBytes() const override;

    // Whether Apply appends elements (a redo record) rather than truncating.
    bool Appends() const { return tails_ != nullptr; }

  protected:
    ShapePart DependsOn() const override { return ShapePart::All; }

  private:
    // The appended elements a redo record puts back.
    struct Tails {
        std::vector<std::vector<TModelVertex>> Frames; // one tail per frame
        std::vector<TModelVertex> WorkVerts;
        std::vector<TModelTriangle> Tris;
        std::vector<TSkinVertex> SkinVerts;
    };
    AppendUndoNode(const AppendUndoNode&) = default;
    void CaptureFlags(const TCompleteModel& m);

    std::int32_t verts_, tris_, skinVerts_; // the counts without the appended elements
    std::vector<std::uint8_t> vertFlags_, triFlags_;
    std::shared_ptr<const Tails> tails_;
};

} // namespace karst
