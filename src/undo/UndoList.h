#pragma once
// A bounded list of undo records, newest first. Lists come in pairs (UndoPair): undoing the newest
// record of one list pushes onto its partner a record that reverts the undo, so redo is Undo run on
// the redo list. A list keeps one menu item (its observer) showing "<prefix><newest name>", enabled,
// or the bare prefix, disabled, when it is empty.
//
// Limits (-1 = none), applied on Push to every push except one onto an empty list, at most one
// record per rule per push:
//   MaxNodes  after the push, more than MaxNodes records: the oldest is discarded;
//   MaxSize   then, more than MinNodes records and TotalSize above MaxSize: the oldest is discarded.
// A new edit empties the partner: Push (a record of a new edit) clears the redo list, so Redo never
// brings back an edit undone before the edit just made (a shape the model never had). Only the
// reverting record Undo hands to its partner keeps the partner's other records.
//
// Validity: Undo never applies a record that no longer fits the model (BaseUndoNode::Fits: the
// element or frame counts it depends on, or the numbering of those elements, changed since Push
// stamped it, e.g. after deleting one vertex and creating another). Such records are discarded from
// the top without touching the model or the partner list, and the newest record that fits is undone.
// When that record would carry a position past the largest float (BaseUndoNode::StaysFinite; a
// record meeting positions other than those it was made for), Undo refuses it: the record is discarded
// unapplied (it would be refused again every time and bar the way to the records behind it), and the
// model and the partner list stay as they were.
#include "undo/BaseUndoNode.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace karst {

class UndoList {
  public:
    // Receives the menu item's caption and enabled state at every UpdateMenu.
    using MenuObserver = std::function<void(const std::string& caption, bool enabled)>;

    explicit UndoList(std::string captionPrefix = {});
    UndoList(const UndoList&) = delete;
    UndoList& operator=(const UndoList&) = delete;

    std::int32_t MaxNodes = -1; // largest number of records kept
    std::int32_t MinNodes = -1; // number of records the size limit may not cut into
    std::int32_t MaxSize = -1;  // largest total size in bytes

    void SetPartner(UndoList* partner) { partner_ = partner; }
    UndoList* Partner() const { return partner_; }
    void SetCaptionPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    const std::string& CaptionPrefix() const { return prefix_; }
    // Attaches (or with an empty function detaches) the menu item and brings it up to date at once.
    void SetMenuObserver(MenuObserver observer);

    // The record of a new edit: adds `record` as the newest and takes ownership, and empties the
    // partner (the redo list). `edited` is the model as the edit left it: the record is stamped with its
    // counts and numbering and will be applied only while they hold. Then the limits apply and the menu
    // is updated. A null record is ignored (and leaves the partner as it was).
    void Push(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited);
    // Reverts the newest record that fits ctx.Model (discarding stale ones above it): a clone prepared
    // as its reverting record goes onto the partner, the record is applied and destroyed. Answers
    // whether a record was applied and answered yes. Does nothing on an empty list. A record refused
    // because its result would not be finite is discarded unapplied; its caption as the menu showed
    // it ("Redo Scale") goes to `refusedCaption` when given.
    bool Undo(const UndoContext& ctx, std::string* refusedCaption = nullptr);
    // Destroys every record, then updates the menu.
    void Clear();

    int Count() const { return static_cast<int>(records_.size()); }
    // The sum of the records' SizeInBytes.
    std::int64_t TotalSize() const;
    // The newest record, or null.
    const BaseUndoNode* Newest() const { return records_.empty() ? nullptr : records_.front().get(); }
    const BaseUndoNode* At(int i) const { return records_.at(static_cast<std::size_t>(i)).get(); }

    // Recomputes the caption and enabled state and tells the observer.
    void UpdateMenu();
    const std::string& Caption() const { return caption_; }
    bool MenuEnabled() const { return enabled_; }

  private:
    void DiscardOldest();
    // Push without touching the partner: the reverting record of an undo run on the partner.
    void Add(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited);

    std::deque<std::unique_ptr<BaseUndoNode>> records_; // newest first
    UndoList* partner_ = nullptr;
    std::string prefix_;
    MenuObserver observer_;
    std::string caption_;
    bool enabled_ = false;
};

} // namespace karst
