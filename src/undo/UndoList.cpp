#include "undo/UndoList.h"

#include <algorithm>

namespace karst {

UndoList::UndoList(std::string captionPrefix) : prefix_(std::move(captionPrefix)), caption_(prefix_) {}

void UndoList::SetMenuObserver(MenuObserver observer) {
    observer_ = std::move(observer);
    UpdateMenu();
}

void UndoList::DiscardOldest() {
    if (records_.empty()) return;
    total_ -= records_.front().size;
    records_.erase(records_.begin());
}

std::unique_ptr<BaseUndoNode> UndoList::TakeNewest() {
    Entry& newest = records_.back();
    total_ -= newest.size;
    std::unique_ptr<BaseUndoNode> record = std::move(newest.record);
    records_.pop_back();
    return record;
}

void UndoList::Push(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited) {
    if (!record) return;
    // The record goes in first: once it is in, the edit stands whatever the menus cost.
    Add(std::move(record), edited, partner_);
}

void UndoList::Reserve() {
    if (records_.size() < records_.capacity()) return;
    records_.reserve(std::max<std::size_t>(2 * records_.size(), 8));
}

void UndoList::Add(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited, UndoList* emptied) {
    if (!record) return;
    record->RememberShape(edited);
    // A record that answers a negative size would make the total meaningless; it counts as nothing.
    const std::int64_t size = std::max<std::int64_t>(record->SizeInBytes(), 0);
    records_.push_back(Entry{std::move(record), size});
    total_ += size;
    ApplyLimits();
    if (emptied && emptied->Count() > 0) emptied->Clear();
    UpdateMenu();
}

void UndoList::ApplyLimits() {
    // The newest record (the one just added) is never discarded.
    if (MaxNodes != -1)
        while (Count() > 1 && Count() > MaxNodes)
            DiscardOldest();
    if (MaxSize != -1)
        while (Count() > 1 && Count() > MinNodes && total_ > MaxSize)
            DiscardOldest();
}

bool UndoList::Undo(const UndoContext& ctx, std::string* refusedCaption) {
    bool discarded = false;
    while (!records_.empty() && !records_.back().record->Fits(ctx.Model)) {
        TakeNewest();
        discarded = true;
    }
    if (records_.empty()) {
        if (discarded) UpdateMenu();
        return false;
    }
    if (!records_.back().record->StaysFinite(ctx.Model)) {
        // Nothing was undone, so nothing goes onto the partner.
        if (refusedCaption) *refusedCaption = prefix_ + records_.back().record->Name();
        TakeNewest();
        UpdateMenu();
        return false;
    }
    // What can run out of memory comes first, while the record is still in the list: a refused
    // undo keeps its record.
    std::unique_ptr<BaseUndoNode> reverting;
    if (partner_) {
        reverting = records_.back().record->Clone();
        reverting->PrepareRedo(ctx);
        partner_->Reserve();
    }
    std::unique_ptr<BaseUndoNode> newest = TakeNewest();
    const bool applied = newest->Apply(ctx);
    newest.reset();
    // The reverting record is made for the model as the undo leaves it, so it is pushed afterwards.
    if (partner_) partner_->Add(std::move(reverting), ctx.Model);
    UpdateMenu();
    return applied;
}

void UndoList::Clear() {
    records_.clear();
    total_ = 0;
    UpdateMenu();
}

void UndoList::UpdateMenu() {
    enabled_ = !records_.empty();
    caption_ = enabled_ ? prefix_ + records_.back().record->Name() : prefix_;
    if (observer_) observer_(caption_, enabled_);
}

} // namespace karst
