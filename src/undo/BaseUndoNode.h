#pragma once
// The root of the undo record family. A record describes one edit well enough to revert it:
// Apply reverts the edit on the model of the context, Clone copies the record with its own buffers,
// PrepareRedo turns a clone into the record that reverts the revert (it runs on the model as it is
// before the original is applied), SizeInBytes is what the record counts against its list's size limit.
//
// Validity: a record remembers the shape (element and frame counts and the numbering of the elements,
// ModelShape) of the model it will be applied to. Its constructor takes the shape of the model it reads;
// UndoList::Push takes it again from the model as the edit left it. Fits answers whether the counts the
// record depends on, and the numbering of those elements, are still those; Apply of every record answers no
// and changes nothing on a model it does not fit, and the list discards such a record unapplied. The same
// holds for a record whose application would carry a position past the largest float (StaysFinite), since
// a transform record may meet positions other than those it was made for.
#include "undo/ModelShape.h"
#include "undo/UndoContext.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace karst {

class BaseUndoNode {
  public:
    BaseUndoNode(std::string name, const TCompleteModel& model);
    virtual ~BaseUndoNode() = default;
    BaseUndoNode& operator=(const BaseUndoNode&) = delete;

    // Reverts the edit; answers whether anything was applied. The base record applies nothing.
    virtual bool Apply(const UndoContext& ctx);
    // Whether applying the record to `model` would leave every position it writes finite (within the
    // largest float). Apply refuses a record that would not: it answers no and changes nothing, and
    // the list discards such a record unapplied. Records that write no positions answer yes.
    virtual bool StaysFinite(const TCompleteModel& model) const;
    // A record of the same class, name, parameters and shape, with its own copies of every buffer.
    virtual std::unique_ptr<BaseUndoNode> Clone() const;
    // Turns this record (a clone) into the one that reverts the original's Apply.
    virtual void PrepareRedo(const UndoContext& ctx);
    virtual std::int64_t SizeInBytes() const;

    // Shown after the list's caption prefix ("Move ", "Select", ...).
    const std::string& Name() const { return name_; }

    bool Fits(const TCompleteModel& model) const;
    void RememberShape(const TCompleteModel& model) { shape_ = ModelShape::Of(model); }
    const ModelShape& Shape() const { return shape_; }

  protected:
    BaseUndoNode(const BaseUndoNode&) = default;
    // A transform with an infinite or undefined parameter (a scale by 1 / 0) would write NaN or
    // infinity into the model; such records apply nothing.
    static bool AllFinite(std::initializer_list<double> values);
    // The counts this record's element and frame numbers rely on.
    virtual ShapePart DependsOn() const { return ShapePart::None; }

  private:
    std::string name_;
    ModelShape shape_;
};

} // namespace karst
