#include "undo/UndoList.h"

namespace karst {

UndoList::UndoList(std::string captionPrefix) : prefix_(std::move(captionPrefix)), caption_(prefix_) {}

void UndoList::SetMenuObserver(MenuObserver observer) {
    observer_ = std::move(observer);
    UpdateMenu();
}

void UndoList::DiscardOldest() {
    if (!records_.empty()) records_.pop_back();
}

void UndoList::Push(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited) {
    if (!record) return;
    if (partner_ && partner_->Count() > 0) partner_->Clear();
    Add(std::move(record), edited);
}

void UndoList::Add(std::unique_ptr<BaseUndoNode> record, const TCompleteModel& edited) {
    if (!record) return;
    record->RememberShape(edited);
    const bool wasEmpty = records_.empty();
    records_.push_front(std::move(record));
    if (!wasEmpty) {
        if (MaxNodes != -1 && Count() > MaxNodes) DiscardOldest();
        if (MaxSize != -1 && Count() > MinNodes && TotalSize() > MaxSize) DiscardOldest();
    }
    UpdateMenu();
}

bool UndoList::Undo(const UndoContext& ctx, std::string* refusedCaption) {
    bool discarded = false;
    while (!records_.empty() && !records_.front()->Fits(ctx.Model)) {
        records_.pop_front();
        discarded = true;
    }
    if (records_.empty()) {
        if (discarded) UpdateMenu();
        return false;
    }
    if (!records_.front()->StaysFinite(ctx.Model)) {
        // Nothing was undone, so nothing goes onto the partner.
        if (refusedCaption) *refusedCaption = prefix_ + records_.front()->Name();
        records_.pop_front();
        UpdateMenu();
        return false;
    }
    std::unique_ptr<BaseUndoNode> newest = std::move(records_.front());
    records_.pop_front();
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
    UpdateMenu();
}

std::int64_t UndoList::TotalSize() const {
    std::int64_t total = 0;
    for (const auto& r : records_)
        total += r->SizeInBytes();
    return total;
}

void UndoList::UpdateMenu() {
    enabled_ = !records_.empty();
    caption_ = enabled_ ? prefix_ + records_.front()->Name() : prefix_;
    if (observer_) observer_(caption_, enabled_);
}

} // namespace karst
