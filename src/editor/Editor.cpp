// Placeholder bodies while the session is being built.
#include "editor/Editor.h"

#include "render/PaintViews.h"

namespace karst {

Editor::Editor(EditorView& view, ModelFileIo io) : view_(view), bridge_(*this), Doc(bridge_, std::move(io)) {
    for (auto& s : surfaces_)
        s = std::make_unique<TDIBitmap8>();
}
Editor::~Editor() = default;
TDIBitmap8& Editor::Surface(int pane) {
    return *surfaces_[static_cast<std::size_t>(pane)];
}
const TDIBitmap8& Editor::Surface(int pane) const {
    return *surfaces_[static_cast<std::size_t>(pane)];
}

void Editor::DocumentBridge::Send(Receiver to, int message) {
    e_.view_.Send(to, message);
}
void Editor::DocumentBridge::Post(Receiver to, int message) {
    e_.view_.Post(to, message);
}
void Editor::DocumentBridge::SetBusy(bool busy) {
    e_.view_.SetBusy(busy);
}
bool Editor::DocumentBridge::PlaybackRunning() {
    return e_.view_.PlaybackRunning();
}
void Editor::DocumentBridge::StopPlayback() {
    e_.view_.StopPlayback();
}
void Editor::DocumentBridge::RefreshFrameRanges() {
    e_.view_.RefreshFrameRanges();
}
void Editor::DocumentBridge::RecomputeLayout() {
    e_.view_.RecomputeLayout();
}
void Editor::DocumentBridge::EnableFrameButtons() {
    e_.view_.EnableFrameButtons();
}
void Editor::DocumentBridge::FitAll() {
    e_.view_.FitAll();
}
void Editor::DocumentBridge::RecentFilesChanged() {
    e_.view_.RecentFilesChanged();
}
void Editor::DocumentBridge::SetMd2ExportName(const std::string& name) {
    e_.view_.SetMd2ExportName(name);
}
void Editor::DocumentBridge::SkinSizeChanged(int width, int height) {
    e_.view_.SkinSizeChanged(width, height);
}
void Editor::DocumentBridge::ClearUndoLists() {
    e_.view_.ClearUndoLists();
}
void Editor::DocumentBridge::WriteKeyBindings() {
    e_.view_.WriteKeyBindings();
}
void Editor::DocumentBridge::ShowSaveProgress(bool shown) {
    e_.view_.ShowSaveProgress(shown);
}
void Editor::DocumentBridge::SaveProgressStep(int done, int total, const std::string& frameName) {
    e_.view_.SaveProgressStep(done, total, frameName);
}
void Editor::DocumentBridge::SaveConfiguration() {
    e_.view_.SaveConfiguration();
}

void Editor::FormCreate() {}
void Editor::FinishStartup() {}
void Editor::Resize(const ClientArea&) {}
void Editor::SetPaneSizes(int, int) {}
std::pair<int, int> Editor::PaneToClient(int, int, int) const {
    return {};
}
std::array<bool, 4> Editor::Paint() {
    return {};
}
void Editor::FormMouseDown(const MouseInput&) {}
void Editor::FormMouseMove(const MouseInput&) {}
void Editor::FormMouseUp(const MouseInput&) {}
void Editor::FormKeyDown(const KeyInput&) {}
void Editor::FormKeyUp(const KeyInput&) {}
EditorCursor Editor::ChooseCursor(bool) const {
    return EditorCursor::Norm;
}
void Editor::ToolButtonClick(ToolButton) {}
void Editor::ToolPageControlChange(ToolPage) {}
void Editor::CycleTools() {}
void Editor::SelectVertexButClick() {}
void Editor::SelectFaceButClick() {}
void Editor::SelectBonesButClick() {}
void Editor::SelectVertexButRightPress() {}
void Editor::SelectFaceButRightPress() {}
void Editor::XButClick() {}
void Editor::YButClick() {}
void Editor::ZButClick() {}
void Editor::AxisComboChange(int) {}
void Editor::ObjectButClick() {}
void Editor::SelectAllClick() {}
void Editor::SelectNoneClick() {}
void Editor::SelectInverseClick() {}
void Editor::SelectConnectedClick() {}
void Editor::SelectTouchingClick() {}
void Editor::SetSelection(ElementMode, const std::vector<std::uint8_t>&) {}
void Editor::HideSelectedButClick() {}
void Editor::HideUnselectedButClick() {}
void Editor::UnhideAllButClick() {}
void Editor::SyncSkinSelectionClick() {}
void Editor::AfterSelectionChange() {}
void Editor::RefreshSelectionCounts() {}
void Editor::EffectFrameRangeClick() {}
void Editor::EffectMinEditChange(const std::string&) {}
void Editor::EffectMaxEditChange(const std::string&) {}
void Editor::EffectMinEditExit() {}
void Editor::EffectMaxEditExit() {}
void Editor::EffectMinUpDownClick(int) {}
void Editor::EffectMaxUpDownClick(int) {}
void Editor::EffectMinUpDownMouseUp(MouseButton) {}
void Editor::EffectMaxUpDownMouseUp(MouseButton) {}
void Editor::SetEffectRange(int, int) {}
void Editor::EffectRangeOff() {}
std::pair<int, int> Editor::CurrentEffectRange() const {
    return {};
}
void Editor::RefreshFrameRanges() {}
void Editor::NumericTypeInClick() {}
void Editor::SelectionCentreCheckClick() {}
bool Editor::ApplyButClick() {
    return false;
}
void Editor::UndoClick() {}
void Editor::RedoClick() {}
void Editor::FitButClick() {}
void Editor::FitSelectedButClick() {}
void Editor::ZoomInClick() {}
void Editor::ZoomOutClick() {}
void Editor::StepFrame(FrameButton) {}
void Editor::JumpToFrame(int) {}
void Editor::FrameButtonMouseDown(FrameButton, MouseButton, std::int64_t) {}
void Editor::FrameButtonMouseUp() {}
void Editor::FrameButtonTick(std::int64_t) {}
void Editor::HandleNotification(int) {}
void Editor::RequestRedraw(const RedrawRequest&) {}
void Editor::SetCursor(EditorCursor) {}
void Editor::EndDragForSwitch() {}
void Editor::PushTransformRecord() {}
void Editor::PushSelectRecord(ElementMode, std::vector<std::uint8_t>) {}
void Editor::MoveStep(const MouseInput&) {}
void Editor::WrapPointer(int&, int&) {}

} // namespace karst
