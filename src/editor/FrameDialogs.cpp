/*
 * Turns what the user picks in the frame dialogs into checked frame numbers, ranges, a new frame
 * order and the text shown beside them. Prepare comes first: it sets a form's limits or fields
 * from the model, and the forms with a Model pointer store it there. The handlers then change
 * positions and rebuild the dependent text, and the command reads the result after OK. The model
 * is only read here; the edits are made by the caller.
 */
#include "editor/FrameDialogs.h"

#include "editor/Frames.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace karst {

namespace {

int FramesOf(const TCompleteModel& m) {
    return static_cast<int>(m.Frames.size());
}

// Out-of-range numbers give an empty name, so callers may pass a position without checking it
// first, even for a model with no frames.
std::string NameOf(const TCompleteModel& m, int frame) {
    if (frame < 0 || frame >= static_cast<int>(m.FrameNames.size())) return {};
    return NameToString(m.FrameNames[static_cast<std::size_t>(frame)]);
}

} // namespace

std::optional<int> ChooseFrame(Host& host, const TCompleteModel& m, int preselected) {
    ParameterDialogRequest r;
    r.name = kChooseFrameFormName;
    r.caption = kChooseFrameCaption;
    r.fields = {{"No.", std::to_string(preselected)}};
    r.okText = "Ok";
    const auto answer = host.AskParameters(r);
    if (!answer || answer->empty()) return std::nullopt;
    const auto v = ParseWholeNumber(answer->front());
    // The answer is text from the host, so it is checked against the model: with 5 frames "4" is
    // accepted and "5" gives nothing. Callers can't tell that from Cancel, and keep their old
    // position in both cases.
    if (!v || *v < 0 || *v >= FramesOf(m)) return std::nullopt;
    return v;
}

int ChooseFramePreselected(const ParameterDialogRequest& request) {
    if (request.fields.empty()) return 0;
    return ParseWholeNumber(request.fields.front().value).value_or(0);
}

std::optional<std::pair<int, int>> FrameRangeOf(int first, int last, int frames) {
    // Together the tests ensure 0 <= first <= last < frames. With no frames every pair fails,
    // since last is then at least 0.
    if (first < 0 || first > last || last >= frames) return std::nullopt;
    return std::pair{first, last};
}

// An empty order also gives true, so callers must test for empty, which means the move does not
// fit, before asking this.
bool KeepsEveryFrame(const std::vector<int>& order) {
    for (std::size_t p = 0; p < order.size(); ++p)
        if (order[p] != static_cast<int>(p)) return false;
    return true;
}

// ---- FrameNumberControl --------------------------------------------------------------------------

void FrameNumberControl::SetMax(const TCompleteModel& m, int max) {
    // A model without frames passes -1, which is raised to 0 so that the limits stay in order.
    UpDown.SetLimits(0, std::max(0, max));
    Set(m, UpDown.Position);
}

void FrameNumberControl::Set(const TCompleteModel& m, int frame) {
    UpDown.SetPosition(frame);
    // The position is read back because SetPosition clamps: with limits 0 .. 4, frame 9 shows "4"
    // and the name of frame 4.
    Text = std::to_string(UpDown.Position);
    Name = NameOf(m, UpDown.Position);
}

void FrameNumberControl::Step(const TCompleteModel& m, int step) {
    Set(m, UpDown.Position + step);
}

void FrameNumberControl::TextChanged(const TCompleteModel& m, const std::string& text) {
    // The typed text is kept even when the position is clamped: "12" with limits 0 .. 4 stays in
    // the edit while Position() gives 4.
    Text = text;
    if (const auto v = ParseWholeNumber(text)) {
        UpDown.SetPosition(*v);
        Name = NameOf(m, UpDown.Position);
    }
}

void FrameNumberControl::Choose(Host& host, const TCompleteModel& m) {
    if (const auto f = ChooseFrame(host, m, UpDown.Position)) Set(m, *f);
}

// ---- Rename Frame --------------------------------------------------------------------------------

void RenameFrameForm::Prepare(const TCompleteModel& m, int frame) {
    FrameLabel = std::to_string(frame);
    OldName = NameOf(m, frame);
    NewName = TypedFrameName(OldName);
}

void RenameFrameForm::SetNewName(std::string_view text) {
    NewName = TypedFrameName(text);
}

// ---- Add New Frame -------------------------------------------------------------------------------

int AddFrameForm::FrameCount() const {
    return Model ? FramesOf(*Model) : 0;
}

// Derives the shown fields from Choice, N and Model, so a handler that changes one of them must
// end here. N is the new frame's number, so the frame before it is N - 1: N = 3 shows "2" with
// that frame's name, and "3" as the new number.
void AddFrameForm::Refresh() {
    PanelEnabled = Choice == Where::AfterFrame;
    switch (Choice) {
    case Where::BeforeFirst:
        NewFrame = "0";
        break;
    case Where::AfterFinal:
        NewFrame = std::to_string(FrameCount());
        break;
    case Where::AfterFrame:
        NewFrame = std::to_string(N);
        break;
    }
    AfterFrameNo = std::to_string(N - 1);
    FrameName = Model ? NameOf(*Model, N - 1) : std::string();
}

void AddFrameForm::Prepare(const TCompleteModel& m, int currentFrame) {
    Model = &m;
    // The upper bound is at least 1 because std::clamp needs ordered bounds. On frame 4 of 5
    // frames N becomes 5, which puts the new frame last.
    N = std::clamp(currentFrame + 1, 1, std::max(1, FramesOf(m)));
    Choice = Where::AfterFrame;
    NewName = TypedFrameName(NewName);
    Refresh();
}

void AddFrameForm::BeforeFirstRadioClick() {
    Choice = Where::BeforeFirst;
    Refresh();
}

void AddFrameForm::AfterFinalRadioClick() {
    Choice = Where::AfterFinal;
    Refresh();
}

void AddFrameForm::AfterFrameRadioClick() {
    Choice = Where::AfterFrame;
    Refresh();
}

void AddFrameForm::UpClick() {
    // N may reach FrameCount() itself, since inserting there follows the last frame.
    if (N < FrameCount()) ++N;
    Refresh();
}

void AddFrameForm::DownClick() {
    if (N > 1) --N;
    Refresh();
}

void AddFrameForm::ChooseClick(Host& host) {
    if (!Model) return;
    if (const auto f = ChooseFrame(host, *Model, N - 1)) N = *f + 1;
    Refresh();
}

void AddFrameForm::AfterFrame(int frame) {
    Choice = Where::AfterFrame;
    N = std::clamp(frame + 1, 1, std::max(1, FrameCount()));
    Refresh();
}

void AddFrameForm::SetNewName(std::string_view text) {
    NewName = TypedFrameName(text);
}

int AddFrameForm::InsertionIndex() const {
    switch (Choice) {
    case Where::BeforeFirst:
        return 0;
    case Where::AfterFinal:
        return FrameCount();
    case Where::AfterFrame:
        break;
    }
    return N;
}

// ---- Delete Frames, Move Frames, Paste to a Range ------------------------------------------------

void DeleteFramesForm::Prepare(const TCompleteModel& m) {
    Model = &m;
    // Only the limits are renewed, so the last range is kept where it still fits: a To of 9
    // becomes 5 when 6 frames remain.
    From.SetMax(m, FramesOf(m) - 1);
    To.SetMax(m, FramesOf(m) - 1);
}

void MoveFrameForm::Prepare(const TCompleteModel& m) {
    Model = &m;
    SrcBegin.SetMax(m, FramesOf(m) - 1);
    SrcEnd.SetMax(m, FramesOf(m) - 1);
    TargFrame.SetMax(m, FramesOf(m) - 1);
}

void DeleteFramesForm::SetRange(int first, int last) {
    if (!Model) return;
    From.Set(*Model, first);
    To.Set(*Model, last);
}

std::optional<std::pair<int, int>> DeleteFramesForm::Range() const {
    // Each position is clamped on its own, so From can still exceed To; that gives nothing.
    return FrameRangeOf(From.Position(), To.Position(), Model ? FramesOf(*Model) : 0);
}

void MoveFrameForm::SetMove(int first, int last, int target, bool after) {
    if (!Model) return;
    SrcBegin.Set(*Model, first);
    SrcEnd.Set(*Model, last);
    TargFrame.Set(*Model, target);
    AfterFrameRadio = after;
}

std::vector<int> MoveFrameForm::Order() const {
    if (!Model) return {};
    return MoveFramesOrder(FramesOf(*Model), SrcBegin.Position(), SrcEnd.Position(), TargetIndex());
}

// Names a neighbour of the block from the order the move would give. With 6 unnamed frames, moving
// 1 .. 2 to index 3 gives 0, 3, 4, 1, 2, 5: "Before Frame" reads "before frame 5" and "After
// Frame" reads "after frame 4".
std::string MoveFrameForm::TargetName() const {
    if (!Model) return {};
    const int n = FramesOf(*Model);
    const int b = SrcBegin.Position(), e = SrcEnd.Position(), t = TargetIndex();
    if (b > e) return "(the first frame is after the last)";
    const std::vector<int> order = Order();
    if (order.empty()) return "(no room for the frames there)";
    if (KeepsEveryFrame(order)) return "(the frames stay as they are)";
    auto frame = [&](int position) {
        // The model is not reordered yet, so the new position is mapped back to today's frame
        // number before its name is looked up.
        const int old = order[static_cast<std::size_t>(position)];
        const std::string name = NameOf(*Model, old);
        return name.empty() ? "frame " + std::to_string(old) : name;
    };
    const int after = t + (e - b) + 1; // the position that follows the block
    // A block that goes last has no frame after it, so even "Before Frame" must name the one in
    // front.
    if (AfterFrameRadio || after >= n) {
        // The block follows the frame before it (t >= 1 here: a block at 0 that ends last is all frames).
        const std::string follows = "after " + frame(t - 1);
        if (after < n) return follows;
        return AfterFrameRadio ? follows + ", at the end" : "at the end, " + follows;
    }
    const std::string precedes = "before " + frame(after);
    return t == 0 ? precedes + ", at the start" : precedes;
}

void BlendControls::SetBlend(int blend) {
    BlendUpDown.SetPosition(blend);
    BlendEdit = std::to_string(BlendUpDown.Position);
}

void BlendControls::StepBlend(int step) {
    SetBlend(BlendUpDown.Position + step);
}

void BlendControls::TextChanged(const std::string& text) {
    // Unlike SetBlend, this leaves the typed text alone: "130" stays in the edit while the
    // position becomes 100.
    BlendEdit = text;
    if (const auto v = ParseWholeNumber(text)) BlendUpDown.SetPosition(*v);
}

void PasteRangeForm::Prepare(const TCompleteModel& m) {
    Model = &m;
    // Limits go before positions because Set clamps into them; otherwise End would stop at the
    // previous maximum after frames were added.
    Start.SetMax(m, FramesOf(m) - 1);
    End.SetMax(m, FramesOf(m) - 1);
    Start.Set(m, 0);
    End.Set(m, FramesOf(m) - 1);
}

void PasteRangeForm::SetRange(int first, int last) {
    if (!Model) return;
    Start.Set(*Model, first);
    End.Set(*Model, last);
}

std::optional<std::pair<int, int>> PasteRangeForm::Range() const {
    return FrameRangeOf(Start.Position(), End.Position(), Model ? FramesOf(*Model) : 0);
}

} // namespace karst
