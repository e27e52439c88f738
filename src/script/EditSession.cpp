/*
 * Drives an Editor from scripted calls in place of a window. Notifications and repaint requests
 * are only collected by Post and Redraw; the End that closes the outermost Begin delivers them,
 * paints at most once for them and returns the messages recorded in between. Start has to come
 * before any use of Painter, and the pointer methods keep one shared pointer state from press to
 * release.
 */
#include "script/EditSession.h"

#include "editor/EditorSettings.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"
#include "skins/SkinPainter.h"

#include <algorithm>

namespace karst {

EditSession::EditSession(std::ostream& out) : out_(out) {
    // A scripted pointer is on no screen: it is never wrapped at the screen's edges.
    editor_ = std::make_unique<Editor>(*this, resources_);
    editor_->PointerWarpSupported = false;
    // No preferences are read: the undo lists keep what the window keeps without a preferences file.
    ApplyDefaultUndoLimits(editor_->Undo);
}

void EditSession::SetUndoSizeLimit(std::int32_t maxSize) {
    // Qualified because the member of the same name hides the free function.
    karst::SetUndoSizeLimit(editor_->Undo, maxSize);
}

EditSession::~EditSession() = default;

void EditSession::Begin() {
    // Only the outermost Begin marks the message position; nested ones just count.
    if (depth_++ == 0) messagesAtBegin_ = host_.messages.size();
}

std::vector<RecordedMessage> EditSession::End() {
    if (depth_ == 0) return {};
    if (depth_ > 1) {
        --depth_;
        return {};
    }
    // Runs while depth_ is still 1, so a Begin and End pair made during delivery counts as nested
    // and neither delivers again nor clears the messages.
    Deliver();
    std::vector<RecordedMessage> shown(host_.messages.begin() + static_cast<std::ptrdiff_t>(messagesAtBegin_),
                                       host_.messages.end());
    // Drops earlier messages too: with 2 recorded before Begin and 5 now, 3 are returned and all 5
    // cleared.
    host_.messages.clear();
    depth_ = 0;
    return shown;
}

void EditSession::Deliver() {
    // A notification may post another; the window's queue would run those too. The bound only guards
    // against a cycle.
    for (int round = 0; round < 64 && !posted_.empty(); ++round) {
        std::vector<std::pair<Receiver, Notification>> now;
        // Emptying the queue first lets a delivery post again without disturbing the loop below;
        // the new entries wait for the next round.
        now.swap(posted_);
        for (const auto& [to, message] : now)
            editor_->DeliverPosted(to, message);
    }
    posted_.clear();
    if (repaintAsked_) Repaint();
}

void EditSession::Repaint() {
    // Cleared before painting, so a request made during Paint is kept for the next delivery.
    repaintAsked_ = false;
    editor_->Paint();
    ++paints_;
}

void EditSession::Post(Receiver to, Notification message) {
    posted_.emplace_back(to, message);
}

void EditSession::Redraw(const RedrawRequest& request) {
    if (request.Repaint) repaintAsked_ = true;
}

void EditSession::Start(const TCompleteModel& model, int paneWidth, int paneHeight) {
    Begin();
    PaintPointer = {};
    Editor& e = *editor_;
    e.FormCreate();
    e.SetPaneSizes(paneWidth, paneHeight);
    e.FinishStartup();
    // The load: the model replaces the start-up model at its frame 0 with nothing selected, and the
    // editor refreshes as after opening a file.
    TCompleteModel& m = e.Doc.Main;
    m.Assign(model);
    if (m.Header.NumFrames > 0) m.SetWorkFrame(0.0, -1);
    for (TModelVertex& v : m.WorkVerts)
        v.Selected = 0;
    e.Doc.CurrentFrame = 0;
    e.Doc.Modified = 0;
    e.InvalidateCameraPicks();
    UpdateFaceNormals(m, nullptr, 0);
    e.Undo.Main.Clear();
    e.Undo.Skin.Clear();
    e.RefreshFrameRanges();
    e.HandleNotification(Notification::FrameLabels);
    e.HandleNotification(Notification::SelectionSync);
    e.DeliverPosted(Receiver::SkinEditor, Notification::SkinRebuild);
    e.FitButClick();
    Painter = &e.Painter;
    Painter->SetViewSize(kSessionPaneWidth, kSessionPaneHeight);
    Painter->FormShow();
    // A palette set before Painter was assigned could not reach the painter, so it is applied
    // again here.
    if (!palette_.empty()) SetPalette(palette_.data());
    repaintAsked_ = true;
    End();
}

void EditSession::CommitWork() {
    Editor& e = *editor_;
    if (e.Doc.CurrentFrame >= 0 && e.Doc.CurrentFrame < e.Doc.Main.Header.NumFrames)
        e.Doc.Main.CommitWorkVerts(e.Doc.CurrentFrame);
}

void EditSession::SetPalette(const std::uint8_t* palette768) {
    // On the call from Start the pointer is palette_'s own data, and a vector must not be assigned
    // from its own elements.
    if (palette768 != palette_.data()) palette_.assign(palette768, palette768 + 768);
    std::copy_n(palette768, resources_.palette.size(), resources_.palette.begin());
    for (int pane = 0; pane < 4; ++pane)
        editor_->Surface(pane).SetPalette(palette768, pane == kPaneCamera);
    editor_->SkinEdit.SetPalette(palette768);
    if (Painter) {
        Painter->SetPalette(palette768);
        ComputePaintTable(palette768, Painter->Mixer().Table().data());
    }
}

MouseInput EditSession::PointerInput(MouseButton changed) const {
    MouseInput in;
    in.Button = changed;
    in.Left = pointer_.LeftHeld;
    in.Right = pointer_.RightHeld;
    in.Shift = pointer_.Shift;
    in.Ctrl = pointer_.Ctrl;
    in.Alt = pointer_.Alt;
    const auto [x, y] = editor_->PaneToClient(pointer_.Pane, pointer_.X, pointer_.Y);
    in.X = x;
    in.Y = y;
    return in;
}

void EditSession::Press(int pane, int x, int y, MouseButton button, bool shift, bool ctrl, bool alt) {
    // The pane stays set until the next press, so later moves and the release are measured in the
    // pane where the drag began.
    pointer_.Pane = pane;
    pointer_.Press(button, x, y, shift, ctrl, alt);
    editor_->FormMouseDown(PointerInput(button));
}

void EditSession::PointerTo(int x, int y) {
    pointer_.X = x;
    pointer_.Y = y;
    editor_->FormMouseMove(PointerInput(MouseButton::None));
}

void EditSession::Release() {
    pointer_.Release();
    editor_->FormMouseUp(PointerInput(pointer_.Button));
}

} // namespace karst
