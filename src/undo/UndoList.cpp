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
    total_ -= records_.back().size;
    records_.pop_back();
}

std::unique_ptr<BaseUndoNode> UndoList::TakeNewest() {
    Entry& newest = records_.front();
    total_ -= newest.size;
    std::unique_ptr<BaseUndoNode> record = std::move(newest.record);
    records_.pop_front();
    return record;
}

void UndoList::Push(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited) {
    if (!record) return;
    if (partner_ && partner_->Count() > 0) partner_->Clear();
    Add(std::move(record), edited);
}

void UndoList::Add(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited) {
    if (!record) return;
    record->RememberShape(edited);
    // A record that answers a negative size would make the total meaningless; it counts as nothing.
    const std::int64_t size = std::max<std::int64_t>(record->SizeInBytes(), 0);
    records_.push_front(Entry{std::move(record), size});
    total_ += size;
    ApplyLimits();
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
    while (!records_.empty() && !records_.front().record->Fits(ctx.Model)) {
        TakeNewest();
        discarded = true;
    }
    if (records_.empty()) {
        if (discarded) UpdateMenu();
        return false;
    }
    if (!records_.front().record->StaysFinite(ctx.Model)) {
        // Nothing was undone, so nothing goes onto the partner.
        if (refusedCaption) *refusedCaption = prefix_ + records_.front().record->Name();
        TakeNewest();
        UpdateMenu();
        return false;
    }
    std::unique_ptr<BaseUndoNode> newest = TakeNewest();
    std::unique_ptr<BaseUndoNode> reverting;
    if (partner_) {
        reverting = newest->Clone();
        reverting->PrepareRedo(ctx);
    }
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
    caption_ = enabled_ ? prefix_ + records_.front().record->Name() : prefix_;
    if (observer_) observer_(caption_, enabled_);
}

} // namespace karst
