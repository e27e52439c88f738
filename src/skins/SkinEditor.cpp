/*
 * Keeps the skin editor's state and turns its button, scroll, zoom and undo events into changes of
 * the document and calls on the view. Painting redraws the surface from the document, texels first
 * and overlays on top, and then works out how to blit it. Selection changes follow one path: take
 * the flags before, change the model, push an undo record, sync to the main selection, repaint.
 * The selection, mode and undo entry points refuse to run during a drag.
 */
#include "skins/SkinEditor.h"

#include "render/ColourScheme.h"
#include "render/PixelTrunc.h"
#include "undo/SkinSelectUndoNode.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace karst {

SkinEditor::SkinEditor(Document& doc, UndoLists& lists, SkinEditorView* view)
    : SkinEditor(doc, lists, DefaultColourScheme(), view) {}

// A null view is replaced by the built-in default one, here and in SetView, so view_ can be called
// without a test.
SkinEditor::SkinEditor(Document& doc, UndoLists& lists, const ColourScheme& colours, SkinEditorView* view)
    : doc_(doc), lists_(lists), colours_(colours), view_(view ? view : &defaultView_) {}

void SkinEditor::SetView(SkinEditorView* view) {
    view_ = view ? view : &defaultView_;
}

// The stored index is clamped at each read, so it stays usable when skins are removed: a stored 4
// with 3 skins left gives 2. With no skins the answer is 0, which addresses nothing, so callers
// must check for an empty list.
int SkinEditor::CurrentSkin() const {
    const int count = static_cast<int>(doc_.Main.Skins.size());
    return count == 0 ? 0 : std::clamp(currentSkin_, 0, count - 1);
}

std::string SkinEditor::SkinLabel() const {
    return doc_.Main.Skins.empty() ? "-" : std::to_string(CurrentSkin());
}

bool SkinEditor::AddNewSkinEnabled() const {
    return static_cast<int>(doc_.Main.Skins.size()) < kMaxSkins;
}

bool SkinEditor::DeleteCurrentSkinEnabled() const {
    return !doc_.Main.Skins.empty();
}

bool SkinEditor::GetPositionEnabled() const {
    if (!view_->MainSelectionModeIsFaces()) return false;
    return std::any_of(doc_.Main.Tris.begin(), doc_.Main.Tris.end(),
                       [](const TModelTriangle& t) { return t.Selected != 0; });
}

// Alt matters for the Select tool only; the other tools return before it is looked at.
SkinCursor SkinEditor::CursorFor(bool alt) const {
    switch (CurrentTool) {
    case SkinTool::Move:
        return SkinCursor::Move;
    case SkinTool::Rotate:
        return SkinCursor::Rotate;
    case SkinTool::Scale:
        return SkinCursor::Scale;
    case SkinTool::Select:
        break;
    }
    return alt ? SkinCursor::Minus : SkinCursor::Normal;
}

void SkinEditor::UpdateCursor(bool alt) {
    view_->SetCursor(CursorFor(alt));
}

void SkinEditor::SetPalette(const std::uint8_t* palette768) {
    if (palette768) surface_.SetPalette(palette768, false);
}

void SkinEditor::FormShow(const std::uint8_t* palette768) {
    SetPalette(palette768);
    ReloadSkinImage();
}

void SkinEditor::Notify(Notification message) {
    if (message == Notification::SkinRebuild)
        ReloadSkinImage();
    else if (message == Notification::Repaint)
        view_->Repaint();
}

UndoContext SkinEditor::Context() const {
    return UndoContext{doc_.Main, doc_.ShownReference, doc_.CurrentFrame};
}

void SkinEditor::PushSkinRecord(std::unique_ptr<BaseUndoNode> record) {
    lists_.Skin.Undos.Push(std::move(record), doc_.Main);
}

void SkinEditor::ClearSkinAndPaintLists() {
    lists_.Skin.Clear();
    lists_.Paint.Clear();
}

// ---- view --------------------------------------------------------------------------------------

void SkinEditor::ReloadSkinImage() {
    const TCompleteModel& m = doc_.Main;
    // An empty model leaves the old picture and any drag state as they are.
    if (m.Empty) return;
    // Ends a drag under way, since its points belong to the picture being replaced.
    state_ = SkinState::Idle;
    dragButton_ = MouseButton::None;
    currentSkin_ = CurrentSkin();
    // Done before the test for skins, so the surface follows the header's size even when there is
    // nothing to draw on it. A failed allocation is not fatal here: DrawSkinSurface tries again
    // when it finds no pixels.
    SizeSurface(m.Header.SkinWidth, m.Header.SkinHeight);
    if (m.Skins.empty()) return;
    DrawSkinSurface();
    UpdateSkinScrollBars();
}

void SkinEditor::UpdateSkinScrollBars() {
    // The namespace is spelled out because the member of the same name hides the free function.
    karst::UpdateSkinScrollBars(bars_, metrics_, doc_.Main.Header.SkinWidth, doc_.Main.Header.SkinHeight,
                                zoom_);
    view_->ScrollBarsChanged();
}

void SkinEditor::FormResize(const SkinViewMetrics& metrics) {
    metrics_ = metrics;
    UpdateSkinScrollBars();
}

void SkinEditor::HorizScrollChange(int position) {
    bars_.Horiz.Position = LimitHorizPosition(position, metrics_, doc_.Main.Header.SkinWidth, zoom_);
    view_->ScrollBarsChanged();
    view_->Repaint();
}

void SkinEditor::VertScrollChange(int position) {
    bars_.Vert.Position = LimitVertPosition(position, doc_.Main.Header.SkinHeight, zoom_);
    view_->ScrollBarsChanged();
    view_->Repaint();
}

void SkinEditor::SetZoom(float zoom) {
    // NaN is the one value unequal to itself. std::clamp would let it through, as both of its
    // comparisons are false.
    if (!(zoom == zoom)) return; // NaN
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    UpdateSkinScrollBars();
    view_->Repaint();
}

void SkinEditor::ZoomInClick() {
    SetZoom(static_cast<float>(zoom_ * 1.1));
}

// Multiplies by the inverse of the zoom-in step, so one click each way returns to the same zoom,
// apart from rounding and the limits: 1.0, 1.1, 1.0.
void SkinEditor::ZoomOutClick() {
    SetZoom(static_cast<float>(zoom_ * (1.0 / 1.1)));
}

SkinPoint SkinEditor::SkinPointAtClient(int x, int y) const {
    return SkinPointAt(x, y, metrics_, bars_, zoom_);
}

// On failure the surface is left at 0 x 0 and the answer is false; the exception does not reach
// the caller.
bool SkinEditor::SizeSurface(int width, int height) {
    try {
        surface_.SetSize(width, height);
        return true;
    } catch (const std::bad_alloc&) {
        surface_.SetSize(0, 0); // no picture rather than a stale one of another size
        return false;
    }
}

// Redraws everything on each call, so overlays of the last picture vanish under the fresh texels.
// The order decides what stays visible: texels, plain outlines, selected outlines, vertices,
// selection box. Returns false, with nothing drawn, when there is no usable skin or surface.
bool SkinEditor::DrawSkinSurface() {
    const TCompleteModel& m = doc_.Main;
    if (m.Skins.empty()) return false;
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
    const std::vector<std::uint8_t>& skin = m.Skins[static_cast<std::size_t>(CurrentSkin())];
    // The copy below reads w * h bytes, so a shorter skin must be refused: 256 x 128 needs 32768.
    // The sign tests come first because a negative side would convert to a huge unsigned number.
    if (w <= 0 || h <= 0 || skin.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return false;
    if ((surface_.width != w || surface_.height != h || !surface_.HasPixels()) && !SizeSurface(w, h))
        return false;

    // Copied row by row because the surface's rows are addressed separately and need not be packed
    // to the skin's width.
    for (int y = 0; y < h; ++y)
        std::memcpy(&surface_.At(0, y),
                    skin.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                    static_cast<std::size_t>(w));

    const ColourScheme& scheme = colours_;
    const bool faces = mode_ == SkinElementMode::SkinFaces;
    // All three corners are fetched before the first line, so a triangle with a missing corner
    // draws nothing instead of a part. The edges run 0-1, 1-2 and 2-0.
    auto outline = [&](const TModelTriangle& t, std::uint8_t colour) {
        SkinPoint c[3];
        for (int k = 0; k < 3; ++k)
            if (!SkinCorner(m, t, k, c[k])) return;
        for (int k = 0; k < 3; ++k) {
            const SkinPoint a = c[k], b = c[(k + 1) % 3];
            surface_.Line(TruncToPixel(a.S), TruncToPixel(a.T), TruncToPixel(b.S), TruncToPixel(b.T), colour);
        }
    };
    // Selected faces are left to the second pass, so that an edge shared with an unselected face
    // ends in the selected colour. That pass does not depend on Lines: selected faces show even
    // when the wireframe is off.
    if (Lines == SkinLines::Normal)
        for (const auto& t : m.Tris)
            if (!(t.SkinSelected && faces)) outline(t, scheme[SchemeColour::SkinWireframe]);
    if (faces)
        for (const auto& t : m.Tris)
            if (t.SkinSelected) outline(t, scheme[SchemeColour::SelectedSkinWireframe]);

    if (Vertices != SkinVertexMarks::None)
        for (const auto& v : m.SkinVerts) {
            // In face mode a vertex's own selection is kept but not shown.
            const std::uint8_t colour = (v.Selected && !faces) ? scheme[SchemeColour::SelectedSkinVertex]
                                                               : scheme[SchemeColour::SkinVertex];
            const int s = TruncToPixel(v.S), t = TruncToPixel(v.T);
            surface_.PutPixel(s, t, colour);
            if (Vertices == SkinVertexMarks::Ticks) {
                surface_.PutPixel(TruncToPixel(v.S - 1.0f), t, colour);
                surface_.PutPixel(TruncToPixel(v.S + 1.0f), t, colour);
                surface_.PutPixel(s, TruncToPixel(v.T - 1.0f), colour);
                surface_.PutPixel(s, TruncToPixel(v.T + 1.0f), colour);
            }
        }

    if (state_ == SkinState::BoxSelect || state_ == SkinState::BoxDeselect)
        surface_.Rectangle(TruncToPixel(press_.S), TruncToPixel(press_.T), TruncToPixel(current_.S),
                           TruncToPixel(current_.T), scheme[SchemeColour::SelectBox]);
    return true;
}

SkinBlit SkinEditor::Paint() {
    // An empty blit tells the caller there is no picture to show.
    if (!DrawSkinSurface()) return {};
    return ComputeSkinBlit(metrics_, bars_, doc_.Main.Header.SkinWidth, doc_.Main.Header.SkinHeight, zoom_);
}

// ---- buttons -----------------------------------------------------------------------------------

void SkinEditor::ToolClick(SkinTool tool) {
    // Clicking the active tool goes back to the previous one. From Select, a click on Move stores
    // Select as previous; a second click on Move makes Select current and Move previous.
    if (tool == CurrentTool) tool = PreviousTool;
    if (tool == CurrentTool) return;
    PreviousTool = CurrentTool;
    CurrentTool = tool;
}

void SkinEditor::SelectVertexButClick() {
    // The mode decides which elements a selection acts on, so it must not change halfway through a
    // drag.
    if (Dragging()) return;
    mode_ = SkinElementMode::SkinVertices;
    view_->Repaint();
}

void SkinEditor::SelectFaceButClick() {
    if (Dragging()) return;
    mode_ = SkinElementMode::SkinFaces;
    view_->Repaint();
}

void SkinEditor::LinesClick(SkinLines lines) {
    Lines = lines;
    view_->Repaint();
}

void SkinEditor::VerticesClick(SkinVertexMarks marks) {
    Vertices = marks;
    view_->Repaint();
}

void SkinEditor::SyncThreeDSelectionClick() {
    // The option is flipped first, so switching it on copies the skin selection at once; switching
    // it off leaves the main selection as it stands.
    doc_.SyncSkinSelectionChecked = !doc_.SyncSkinSelectionChecked;
    SyncSkinToModelSelection();
}

// ---- selection and undo ------------------------------------------------------------------------

void SkinEditor::SyncSkinToModelSelection() {
    // Copies one way only, from the skin selection to the main one, overwriting what was selected
    // there. The counts are refreshed even when nothing is copied, because the skin selection
    // itself may have changed.
    if (doc_.SyncSkinSelectionChecked) {
        for (auto& t : doc_.Main.Tris)
            t.Selected = t.SkinSelected;
        if (view_->MainSelectionModeIsFaces()) view_->RepaintMain();
    }
    view_->RefreshSelectionCounts();
}

// The caller must take `before` ahead of its change; the state after is read here. With `always`
// unset, a selection that ends as it began adds no undo step.
void SkinEditor::PushSelectRecord(const std::vector<std::uint8_t>& before, bool always) {
    const std::vector<std::uint8_t> after = SkinSelectionFlags(doc_.Main, mode_);
    if (!always && after == before) return;
    PushSkinRecord(std::make_unique<SkinSelectUndoNode>("Select", doc_.Main, mode_, after, before));
}

void SkinEditor::SelectClick(SkinSelectCommand command) {
    if (Dragging()) return;
    // Taken before the command runs, or the undo record would hold the new selection twice.
    const std::vector<std::uint8_t> before = SkinSelectionFlags(doc_.Main, mode_);
    ApplySkinSelectCommand(doc_.Main, mode_, command);
    PushSelectRecord(before, true);
    SyncSkinToModelSelection();
    view_->Repaint();
}

// Works on the given mode, which may differ from the editor's current one. Flags are normalised to
// 0 or 1; elements past the end of a short list become unselected and surplus flags are ignored.
void SkinEditor::SetSelection(SkinElementMode mode, const std::vector<std::uint8_t>& flags) {
    if (Dragging()) return;
    TCompleteModel& m = doc_.Main;
    const std::vector<std::uint8_t> before = SkinSelectionFlags(m, mode);
    auto flag = [&](std::size_t i) {
        return static_cast<std::uint8_t>(i < flags.size() && flags[i] ? 1 : 0);
    };
    if (mode == SkinElementMode::SkinVertices)
        for (std::size_t i = 0; i < m.SkinVerts.size(); ++i)
            m.SkinVerts[i].Selected = flag(i);
    else
        for (std::size_t i = 0; i < m.Tris.size(); ++i)
            m.Tris[i].SkinSelected = flag(i);
    const std::vector<std::uint8_t> after = SkinSelectionFlags(m, mode);
    PushSkinRecord(std::make_unique<SkinSelectUndoNode>("Select", m, mode, after, before));
    SyncSkinToModelSelection();
    view_->Repaint();
}

// Serves both directions: redo is the same call on the Redos list.
void SkinEditor::RunUndo(UndoList& list) {
    if (Dragging()) return;
    // Looked up before Undo runs, because afterwards the newest record may be another one. On an
    // empty list the cast of a null pointer simply gives null.
    const BaseUndoNode* newest = list.Newest();
    const bool selection = dynamic_cast<const SkinSelectUndoNode*>(newest) != nullptr;
    const int width = doc_.Main.Header.SkinWidth, height = doc_.Main.Header.SkinHeight;
    // Going back over a selection does not mark the document as modified; other records do.
    if (list.Undo(Context()) && !selection) SetModified();
    // Undoing or redoing a resize: the texture row tables and the view follow the size.
    if (doc_.Main.Header.SkinWidth != width || doc_.Main.Header.SkinHeight != height) {
        // The view learns the new size first, then the surface is rebuilt, and only then is the
        // camera view redrawn, so that it draws with matching sizes.
        view_->SkinSizeChanged(doc_.Main.Header.SkinWidth, doc_.Main.Header.SkinHeight);
        ReloadSkinImage();
        view_->RedrawCameraView(CameraRedraw::Always);
    }
    view_->RedrawCameraView(CameraRedraw::WhenTextureMapped);
    view_->RepaintPainter();
    view_->Repaint();
}

void SkinEditor::UndoClick() {
    RunUndo(lists_.Skin.Undos);
}

void SkinEditor::RedoClick() {
    RunUndo(lists_.Skin.Redos);
}

} // namespace karst
