#pragma once
// A bounded list of undo records (kept oldest first). Lists come in pairs (UndoPair): undoing the newest
// record of one list pushes onto its partner a record that reverts the undo, so redo is Undo run on
// the redo list. A list keeps one menu item (its observer) showing "<prefix><newest name>", enabled,
// or the bare prefix, disabled, when it is empty.
//
// Limits (-1 = none), applied on every Push (and to the reverting records Undo hands to the partner):
//   MaxNodes  while more than MaxNodes records are kept, the oldest is discarded;
//   MaxSize   then, while more than MinNodes records are kept and TotalSize is above MaxSize, the
//             oldest is discarded, so after the push the total fits unless the newest record
//             (or the MinNodes newest) is larger than MaxSize on its own.
// A push never discards the record it adds: a list that was given a record holds at least that one,
// however large it is or however small the limits (MaxNodes 0, MaxSize 0). A lowered limit takes
// effect in full at the next push.
// TotalSize is kept as a running total (each record's SizeInBytes taken once, when it is added), so
// a push costs the same however long the list is.
//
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // Makes room for one more record, so that the next Push allocates nothing for the list itself
    // until the record is in (only the menu caption may allocate after that). An edit reserves
    // before it changes the model: its record then cannot fail to go in.
    void Reserve();
    // Reverts the newest record that fits ctx.Model (discarding stale ones above it): a clone prepared
    // as its reverting record goes onto the partner, the record is applied and destroyed. Answers
    // whether a record was applied and answered yes. Does nothing on an empty list. A record refused
    // because its result would not be finite is discarded unapplied; its caption as the menu showed
    // it ("Redo Scale") goes to `refusedCaption` when given.
    bool Undo(const UndoContext& ctx, std::string* refusedCaption = nullptr);
    // Destroys every record, then updates the menu.
    void Clear();

    int Count() const { return static_cast<int>(records_.size()); }
    // The sum of the records' SizeInBytes, as they answered when they were added.
    std::int64_t TotalSize() const { return total_; }
    // The newest record, or null.
    const BaseUndoNode* Newest() const { return records_.empty() ? nullptr : records_.back().record.get(); }
    const BaseUndoNode* At(int i) const {
        return records_.at(records_.size() - 1 - static_cast<std::size_t>(i)).record.get();
    }

    // Recomputes the caption and enabled state and tells the observer.
    void UpdateMenu();
    const std::string& Caption() const { return caption_; }
    bool MenuEnabled() const { return enabled_; }

  private:
    struct Entry {
        std::unique_ptr<BaseUndoNode> record;
        std::int64_t size = 0; // its SizeInBytes when it was added
    };

    void DiscardOldest();
    // Removes the newest record from the list and hands it over.
    std::unique_ptr<BaseUndoNode> TakeNewest();
    // The limits, after a record was added.
    void ApplyLimits();
    // Push without touching the partner: the reverting record of an undo run on the partner. With
    // `emptied`, that list is cleared once the record is in (a new edit's redo list).
    void Add(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited, UndoList* emptied = nullptr);

    std::vector<Entry> records_; // oldest first: the newest is at the back
    std::int64_t total_ = 0;     // the sum of records_[i].size
    UndoList* partner_ = nullptr;
    std::string prefix_;
    MenuObserver observer_;
    std::string caption_;
    bool enabled_ = false;
};

} // namespace karst
