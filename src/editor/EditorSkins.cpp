// The editor session's side of the skin editor: the main window's answers to the skin editor's
// requests, and the delivery of notifications posted to it.
#include "editor/Editor.h"

namespace karst {

// Window is tested before use here and in the next two methods; while none is set, the request is
// simply dropped.
void Editor::SkinBridge::Repaint() {
    if (Window) Window->Repaint();
}

void Editor::SkinBridge::ScrollBarsChanged() {
    if (Window) Window->ScrollBarsChanged();
}

void Editor::SkinBridge::SetCursor(SkinCursor cursor) {
    if (Window) Window->SetCursor(cursor);
}

// A WhenTextureMapped request is dropped while the textured 3D display is unchecked; other
// requests go through. The redraw covers the skin painter as well as the camera pane.
void Editor::SkinBridge::RedrawCameraView(CameraRedraw when) {
    if (when == CameraRedraw::WhenTextureMapped && !IsChecked(e_.Display, DisplayItem::TextureMapped3D))
        return;
    RedrawRequest r = RedrawRequest::CameraOnly();
    r.SkinPainter = true;
    e_.RequestRedraw(r);
}

void Editor::SkinBridge::RepaintPainter() {
    e_.NotifySkinWindows(Receiver::SkinPainter, Notification::Repaint);
}

void Editor::SkinBridge::RepaintMain() {
    e_.RequestRedraw(RedrawRequest::AllPanes());
}

bool Editor::SkinBridge::MainSelectionModeIsFaces() {
    return e_.Mode == ElementMode::Faces;
}

void Editor::SkinBridge::RefreshSelectionCounts() {
    e_.RefreshSelectionCounts();
}

void Editor::SkinBridge::SkinSizeChanged(int width, int height) {
    e_.view_.SkinSizeChanged(width, height);
}

// A message for Main ends in HandleNotification and is not passed to the view here, unlike one for
// the skin windows.
void Editor::DeliverPosted(Receiver to, Notification message) {
    if (to == Receiver::Main)
        HandleNotification(message);
    else
        NotifySkinWindows(to, message);
}

// A paint table is loaded directly only when its place is known; without one the message takes the
// ordinary route.
void Editor::NotifySkinWindows(Receiver to, Notification message) {
    if (to == Receiver::SkinPainter && message == Notification::LoadPaintTable && PaintTablePlace)
        Painter.LoadPaintingTable(PaintTablePlace->Directory, PaintTablePlace->Name);
    else
        DeliverSkinNotification(to, message, SkinEdit, Painter);
    // Sent last in both cases, so the view hears of the message after SkinEdit and Painter have
    // dealt with it.
    view_.Send(to, message);
}

} // namespace karst
