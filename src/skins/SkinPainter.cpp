// The skin painter: window life, the view, the pointer, the controls, the menus and Replace Color
// Range.
#include "skins/SkinPainter.h"

#include "document/SupportFiles.h"
#include "platform/Host.h"
#include "platform/NumberText.h"
#include "render/ColourScheme.h"
#include "skins/SkinEditor.h"
#include "undo/UndoContext.h"

#include <algorithm>
#include <cctype>

namespace karst {

namespace {

// Folds case one byte at a time. The cast to unsigned char is needed because std::tolower is
// undefined for a negative char, which a byte above 127 can be.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Takes the answers by position, in the order the fields are listed in the request. All three are
// checked before the form's handlers run, so a rejected answer leaves the form as FormShow set it.
// Out-of-range numbers are refused rather than clamped: an opacity of 101 drops the whole request.
void SkinPainterView::ShowReplaceColours(ReplaceColoursForm& form, SkinPainter& painter) {
    form.FormShow();
    ParameterDialogRequest request;
    request.name = "ReplaceColorsForm";
    request.caption = "Replace Color Range";
    request.fields = {{"Replacement Color", std::to_string(form.ReplacementIndex())},
                      {"Perform what operation:", form.Effect == DrawEffect::Color ? "Color" : "Normal"},
                      {"Opacity", form.OpacityText}};
    const auto answer = painter.Dialogs().AskParameters(request);
    if (!answer || answer->size() != 3) return;
    const std::optional<int> colour = ParseWholeNumber((*answer)[0]);
    const std::string effect = Lower((*answer)[1]);
    const std::optional<int> opacity = ParseWholeNumber((*answer)[2]);
    if (!colour || *colour < 0 || *colour > 255 || !opacity || *opacity < 0 || *opacity > 100) return;
    if (effect != "normal" && effect != "color") return;
    // The values pass through the form's own handlers and are read back from the form for the
    // replacement, so the form holds what was last applied.
    form.ColorListBoxClick(*colour);
    form.DrawEffectComboChange(effect == "color" ? 1 : 0);
    form.OpacityUpDownChange(*opacity);
    painter.ReplaceColourRange(form.ReplacementIndex(), form.Effect, form.Opacity);
}

// view_ is never null: without a window it points at the painter's own defaultView_, so calls
// through it need no check. SetViewSize ends in a render, so the context and the skin editor must
// already be able to answer when the painter is constructed.
SkinPainter::SkinPainter(SkinPainterContext& context, SkinEditor& skins, SkinPainterView* view)
    : context_(context), skins_(skins), view_(view ? view : &defaultView_) {
    SetViewSize(kDefaultViewWidth, kDefaultViewHeight);
}

// Nothing is sent to the new view here; it learns the painter's state from the calls that follow.
void SkinPainter::SetView(SkinPainterView* view) {
    view_ = view ? view : &defaultView_;
}

// Alt changes the cursor only while the Draw tool is active; with Pan, Spray and Fill it has no
// effect here.
PainterCursor SkinPainter::CursorFor(bool alt) const {
    switch (Tool) {
    case PainterTool::Pan:
        return PainterCursor::Pan;
    case PainterTool::Draw:
        return alt ? PainterCursor::Dropper : PainterCursor::Draw;
    case PainterTool::Spray:
    case PainterTool::Fill:
        break;
    }
    return PainterCursor::Norm;
}

// Runs on every mouse move and key event, so the view is told only when the shape really changes.
void SkinPainter::SetCursor(PainterCursor c) {
    if (c == Cursor) return;
    Cursor = c;
    view_->SetCursor(c);
}

// ---- window life --------------------------------------------------------------------------------

void SkinPainter::Notify(Notification message) {
    switch (message) {
    case Notification::LoadPaintTable: {
        Host& host = context_.PaintedDocument().Dialogs();
        LoadPaintingTable(host.ProgramDirectory(), ReadSupportFileNames(host).PaintFile);
        break;
    }
    // Render reads the skin's pixels afresh, so a rebuilt skin needs nothing beyond a repaint.
    case Notification::SkinRebuild:
    case Notification::Repaint:
        Repaint();
        break;
    default:
        break;
    }
}

Host& SkinPainter::Dialogs() const {
    return context_.PaintedDocument().Dialogs();
}

// The surface and the mixer must hold the same palette, or the colours mixed for a dab would not
// match the ones shown.
void SkinPainter::SetPalette(const std::uint8_t* palette768) {
    if (!palette768) return;
    surface_.SetPalette(palette768);
    mixer_.SetPalette(palette768);
}

void SkinPainter::LoadPaintingTable(const std::string& directory, const std::string& fileName) {
    const PaletteBytes& palette = context_.PaintedDocument().Palette();
    SetPalette(palette.data());
    // The karst:: prefix is needed: inside the class the bare name finds this member function and
    // hides the free one that fills the mixer's table.
    ShowMessages(context_.PaintedDocument().Dialogs(),
                 karst::LoadPaintingTable(mixer_.Table(), palette, directory, fileName));
    ResetControls();
}

// The three setters each notify the view while later fields still hold their old values, so the
// closing ControlsChanged is the one that reports the complete state. The fore and back colours
// and the list selection are left as they are.
void SkinPainter::ResetControls() {
    Tool = PainterTool::Draw;
    SetBrushSize(1);
    OpacityTrackChange(100);
    FadeTrackChange(0);
    FadeToItem = FadeTo::Transparent;
    Effect = DrawEffect::Normal;
    Compound = false;
    UpdateMainView = true;
    ULabel = VLabel = "-";
    ControlsChanged();
}

// Renders unconditionally, because a Repaint that arrived while hidden only dropped the render
// key.
void SkinPainter::FormShow() {
    visible_ = true;
    Render();
    view_->Show(surface_.Whole());
}

void SkinPainter::FormHide() {
    visible_ = false;
}

// With a client area of 596 x 328 and panels of 196 and 28 the view becomes 400 x 300. A client
// area smaller than its panels still gives a view of 1 x 1. The view is rendered whether or not
// the window is visible, and once the document is closing not even the layout is stored.
void SkinPainter::FormResize(const PainterLayout& layout) {
    if (context_.PaintedDocument().Closing) return;
    layout_ = layout;
    const int w = std::max(1, layout.ClientWidth - layout.SidePanelWidth);
    const int h = std::max(1, layout.ClientHeight - layout.BottomPanelHeight);
    surface_.SetSize(w, h);
    rendered_.reset();
    Render();
    view_->Show(surface_.Whole());
}

// The reverse of FormResize: it adds the panels to the wanted view size and lets FormResize
// subtract them again, so both routes share one path.
void SkinPainter::SetViewSize(int w, int h) {
    w = std::clamp(w, 1, PainterSurface::kMaxSide);
    h = std::clamp(h, 1, PainterSurface::kMaxSide);
    // A client side of 0 means no layout has been given yet, so the default panel size is used.
    // Later calls keep the panel sizes of the last layout, even a panel of size 0.
    const int side = layout_.ClientWidth == 0 ? kSidePanelWidth : layout_.SidePanelWidth;
    const int bottom = layout_.ClientHeight == 0 ? kBottomPanelHeight : layout_.BottomPanelHeight;
    FormResize({side + w, bottom + h, side, bottom});
}

// ---- the view ------------------------------------------------------------------------------------

CameraOptions SkinPainter::Camera() const {
    CameraOptions o;
    SetCameraView(o, context_.PainterCamera());
    o.cullBackFaces = context_.PainterDisplay().Draw3DBackfaces ? 0 : 1;
    o.origin = context_.PainterDisplay().ShowOrigin ? 1 : 0;
    o.skin = skins_.CurrentSkin();
    return o;
}

// Returns the default PainterSkin when anything is inconsistent. The texel pointer refers straight
// into the model's buffer, so it must be fetched again after anything that may replace the skins
// and not be kept.
PainterSkin SkinPainter::CurrentSkin() const {
    const TCompleteModel& m = context_.PaintedDocument().Main;
    PainterSkin s;
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
    // A negative skin number turns into a huge unsigned value here and is caught by the range test
    // below.
    const std::size_t i = static_cast<std::size_t>(skins_.CurrentSkin());
    if (m.Skins.empty() || i >= m.Skins.size() || w <= 0 || h <= 0) return s;
    // The buffer must match the header's size exactly; this is what keeps T * Width + S inside it
    // for every texel within the skin.
    if (m.Skins[i].size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return s;
    s.Texels = m.Skins[i].data();
    s.Width = w;
    s.Height = h;
    return s;
}

// The writable counterpart of CurrentSkin. It relies on the same checks, so the index is in range
// whenever the result is not null.
std::vector<std::uint8_t>* SkinPainter::SkinPixels() {
    TCompleteModel& m = context_.PaintedDocument().Main;
    if (!CurrentSkin().Valid()) return nullptr;
    return &m.Skins[static_cast<std::size_t>(skins_.CurrentSkin())];
}

// Gathers what a pointer event compares to decide whether the last render still holds. The skin
// enters by address and size and the mesh by its counts, so texels or vertices edited in place do
// not change the key; such edits need a Repaint or a Retexture.
SkinPainter::RenderKey SkinPainter::CurrentKey() const {
    const TCompleteModel& m = context_.PaintedDocument().Main;
    const PainterSkin skin = CurrentSkin();
    const ViewParams& v = context_.PainterCamera();
    RenderKey k;
    k.Skin = skin.Valid() ? skins_.CurrentSkin() : -1;
    k.Width = skin.Width;
    k.Height = skin.Height;
    k.Skins = static_cast<int>(m.Skins.size());
    k.Texels = skin.Texels;
    k.Verts = static_cast<int>(m.WorkVerts.size());
    k.Tris = static_cast<int>(m.Tris.size());
    k.ViewWidth = surface_.Width();
    k.ViewHeight = surface_.Height();
    const float camera[7] = {v.PanX,        v.PanY,        v.PanZ,          v.CameraYaw,
                             v.CameraPitch, v.CameraScale, v.CameraDistance};
    std::copy(std::begin(camera), std::end(camera), k.Camera);
    k.Backfaces = context_.PainterDisplay().Draw3DBackfaces;
    k.Origin = context_.PainterDisplay().ShowOrigin;
    return k;
}

// Does not look at visible_; callers decide. Storing the key right after the render is what lets
// EnsureFresh skip the next one.
void SkinPainter::Render() {
    if (context_.PaintedDocument().Closing) return;
    surface_.Render(context_.PaintedDocument().Main, CurrentSkin(), Camera(), skins_.Colours());
    rendered_ = CurrentKey();
}

// Called before a pointer event reads the surface's texel arrays. The whole view is shown because
// a changed camera or size can alter pixels anywhere.
void SkinPainter::EnsureFresh() {
    if (context_.PaintedDocument().Closing) return;
    if (!rendered_ || !(*rendered_ == CurrentKey())) {
        Render();
        view_->Show(surface_.Whole());
    }
}

void SkinPainter::RequestMainRedraw(const RedrawRequest& r) {
    // The session repaints the painter with every camera redraw; this one the painter has just drawn.
    const bool was = requesting_;
    // The earlier value is restored rather than false, so a nested request does not end the outer
    // one's protection.
    requesting_ = true;
    context_.RedrawMain(r);
    requesting_ = was;
}

void SkinPainter::Repaint() {
    if (requesting_) return;
    if (!visible_ || context_.PaintedDocument().Closing) {
        rendered_.reset(); // rendered when next shown or used
        return;
    }
    Render();
    view_->Show(surface_.Changed());
}

// Answers from the arrays of the last render without refreshing them, so pointer handlers call
// EnsureFresh first. Texels are stored row by row: in a skin 64 wide, S = 3 and T = 2 is byte 2 *
// 64 + 3 = 131.
std::optional<PainterTexel> SkinPainter::TexelAt(int x, int y) const {
    const PainterSkin skin = CurrentSkin();
    if (!skin.Valid()) return std::nullopt;
    const std::optional<SkinTexel> t = surface_.TexelAt(x, y, skin.Width, skin.Height);
    if (!t) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(t->T) * static_cast<std::size_t>(skin.Width) +
                           static_cast<std::size_t>(t->S);
    return PainterTexel{t->S, t->T, skin.Texels[at]};
}

// Takes client coordinates, with the right and bottom edges excluded: for a 596 x 328 client area
// with panels of 196 and 28, x runs from 196 to 595 and y from 0 to 299.
bool SkinPainter::OverView(int x, int y) const {
    return x >= layout_.SidePanelWidth && x < layout_.ClientWidth && y >= 0 &&
           y < layout_.ClientHeight - layout_.BottomPanelHeight;
}

// Does not notify the view; FormMouseMove compares the labels before and after and does so once.
void SkinPainter::UpdateTexelLabels(int viewX, int viewY) {
    const std::optional<PainterTexel> t = TexelAt(viewX, viewY);
    ULabel = t ? std::to_string(t->S) : "-";
    VLabel = t ? std::to_string(t->T) : "-";
}

// ---- the pointer ---------------------------------------------------------------------------------

void SkinPainter::FormMouseDown(const MouseInput& in) {
    if (state_ != PainterState::Idle) return; // one stroke or drag at a time
    if (in.Button != MouseButton::Left && in.Button != MouseButton::Right) return;
    // Alt is tested before the tool, so an Alt press picks colours whichever tool is active.
    if (in.Alt)
        state_ = PainterState::Picking;
    else if (Tool == PainterTool::Pan)
        state_ = PainterState::CameraDrag;
    else if (Tool == PainterTool::Draw)
        state_ = PainterState::Painting;
    else
        return; // Spray and Fill do nothing
    EnsureFresh();
    pressButton_ = in.Button;
    prevX_ = in.X;
    prevY_ = in.Y;

    // Clears what an earlier stroke may have left, so this press starts without a record unless
    // the current skin is valid.
    stroke_.End();
    record_.reset();
    strokeSkin_ = -1;
    const PainterSkin skin = CurrentSkin();
    if (skin.Valid()) {
        strokeSkin_ = skins_.CurrentSkin();
        // The record copies the skin, so it has to exist before the first dab, which the
        // FormMouseMove call below may already make. Camera drags and picks create one too; the
        // release discards it.
        record_ = std::make_unique<SkinPaintUndoNode>("Paint", context_.PaintedDocument().Main, strokeSkin_);
    }

    swapped_ = false;
    // The stroke always paints with fore_, so a right-button press swaps the two colours until the
    // release. An Alt press does not swap, since picking has to write to the real fore or back
    // colour.
    if (!in.Alt && in.Button == MouseButton::Right) {
        std::swap(fore_, back_);
        swapped_ = true;
    }
    StrokeSettings settings;
    settings.OpacityPercent = Opacity;
    settings.FadeLength = FadeLength;
    settings.Fade = FadeToItem;
    settings.Effect = Effect;
    settings.Compound = Compound;
    const std::size_t texels =
        skin.Valid() ? static_cast<std::size_t>(skin.Width) * static_cast<std::size_t>(skin.Height) : 0;
    // Has to come after the swap, because the stroke is given both colours here.
    stroke_.Begin(settings, fore_, back_, texels, mixer_);
    if (swapped_) ControlsChanged();
    // The press counts as a first move of distance zero, so a click without movement still paints
    // or picks. The previous position was set to this point above, which also satisfies the test
    // that both ends lie in the view.
    FormMouseMove(in);
}

// Paints one view pixel and answers whether a texel really took a new value. Brush offsets may
// fall outside the view, so the bounds are checked before the surface is read.
bool SkinPainter::DabAt(int x, int y, Rgb paint) {
    if (x < 0 || y < 0 || x >= surface_.Width() || y >= surface_.Height()) return false;
    if (!surface_.Extent().Contains(x, y)) return false;
    const PainterSkin skin = CurrentSkin();
    if (!skin.Valid() || skins_.CurrentSkin() != strokeSkin_) return false;
    const std::optional<SkinTexel> t = surface_.TexelAt(x, y, skin.Width, skin.Height);
    if (!t) return false;
    // Cannot be null here, since CurrentSkin was found valid just above.
    std::vector<std::uint8_t>& pixels = *SkinPixels();
    const std::size_t at = static_cast<std::size_t>(t->T) * static_cast<std::size_t>(skin.Width) +
                           static_cast<std::size_t>(t->S);
    const std::optional<std::uint8_t> n = stroke_.Dab(at, pixels[at], paint, mixer_);
    // An equal index does not count as a change, so a dab without effect neither marks the
    // document modified nor causes a redraw.
    if (!n || *n == pixels[at]) return false;
    pixels[at] = *n;
    return true;
}

// One colour is fetched per event and shared by every pixel of the brush. EventColour and
// FinishEvent frame each event, even one that paints nothing.
bool SkinPainter::PaintEvent(int viewX, int viewY) {
    const std::uint8_t colour = stroke_.EventColour(fore_, mixer_);
    const Rgb paint = mixer_.Colour(colour);
    bool changed = false;
    // DabAt stands before the || on purpose: with changed first, short-circuiting would skip all
    // dabs after the first that succeeded.
    if (record_ && strokeSkin_ == skins_.CurrentSkin())
        for (const BrushOffset& o : BrushShape(BrushSize))
            changed = DabAt(viewX + o.Dx, viewY + o.Dy, paint) || changed;
    stroke_.FinishEvent();
    return changed;
}

void SkinPainter::FormMouseMove(const MouseInput& in) {
    SetCursor(CursorFor(in.Alt));
    EnsureFresh();
    const int viewX = in.X - layout_.SidePanelWidth, viewY = in.Y;
    const bool over = OverView(in.X, in.Y);
    bool cameraMoved = false, painted = false;

    // A camera drag continues outside the view, whereas picking and painting need the pointer over
    // it.
    if (state_ == PainterState::CameraDrag) {
        const RedrawRequest r = context_.PanCamera(in, in.X - prevX_, in.Y - prevY_);
        cameraMoved = r.Repaint;
    } else if (in.Alt && over && state_ == PainterState::Picking) {
        if (const std::optional<PainterTexel> t = TexelAt(viewX, viewY)) {
            if (in.Left)
                fore_ = t->Index;
            else if (in.Right)
                back_ = t->Index;
            // The list selection follows the fore colour, also after a right-button pick that
            // changed only the back colour.
            ColourListIndex = fore_;
            ControlsChanged();
        }
        // A pick alters neither skin nor camera, so the label update and the redraws below are
        // skipped.
        prevX_ = in.X;
        prevY_ = in.Y;
        return;
    } else if (state_ == PainterState::Painting && over && OverView(prevX_, prevY_)) {
        // Both this and the previous position must lie in the view: a stroke re-entering from a
        // panel paints nothing on its first move and resumes on the second.
        painted = PaintEvent(viewX, viewY);
        if (painted) context_.PaintedDocument().Modified = 1;
    }

    // The old labels are kept so the view is notified only when the read-out changes, not on every
    // move.
    const std::string u = ULabel, v = VLabel;
    UpdateTexelLabels(viewX, viewY);
    if (!over) ULabel = VLabel = "-";
    if (u != ULabel || v != VLabel) ControlsChanged();

    if (cameraMoved || painted) {
        // A dab changes texel values but no geometry, so recolouring the rendered pixels is
        // enough; a moved camera needs a full render. The pixel buffer is edited in place, so the
        // stored render key stays valid.
        if (painted) {
            surface_.Retexture(CurrentSkin());
            view_->Show(surface_.Extent().Union(surface_.PriorExtent()));
        } else {
            Render();
            view_->Show(surface_.Whole());
        }
        if (UpdateMainView) RequestMainRedraw(RedrawRequest::CameraOnly());
        skins_.Notify(Notification::Repaint);
    }
    prevX_ = in.X;
    prevY_ = in.Y;
}

// Paints nothing itself. The colours are swapped back for any right-button press that swapped
// them, camera drags included.
void SkinPainter::FormMouseUp(const MouseInput& in) {
    if (state_ == PainterState::Idle || in.Button != pressButton_) return;
    if (swapped_) {
        std::swap(fore_, back_);
        swapped_ = false;
        ControlsChanged();
    }
    if (state_ == PainterState::Painting && record_) {
        TCompleteModel& m = context_.PaintedDocument().Main;
        // Pushed only while it still describes the skin it copied.
        if (strokeSkin_ == skins_.CurrentSkin() && CurrentSkin().Valid())
            context_.PaintUndo().Undos.Push(std::move(record_), m);
    }
    // Null already if the record was pushed; otherwise this drops the copy made for a pick, a drag
    // or a stroke whose skin is no longer current.
    record_.reset();
    strokeSkin_ = -1;
    state_ = PainterState::Idle;
    pressButton_ = MouseButton::None;
}

bool SkinPainter::FormKeyDown(const KeyInput& key) {
    SetCursor(CursorFor(key.Alt));
    switch (key.Key) {
    case kKeyPanView:
        PanButClick();
        return true;
    case kKeyDraw:
        DrawButClick();
        return true;
    case kKeyPrevColour:
        // At the ends of the list, 0 here and 255 below, the key does nothing but is still
        // reported as handled.
        if (ColourListIndex > 0) ColourListClick(ColourListIndex - 1);
        return true;
    case kKeyNextColour:
        if (ColourListIndex < 255) ColourListClick(ColourListIndex + 1);
        return true;
    default:
        return false;
    }
}

// ---- controls ------------------------------------------------------------------------------------

void SkinPainter::ToolClick(PainterTool tool) {
    if (tool == PainterTool::Spray || tool == PainterTool::Fill) return;
    Tool = tool;
    ControlsChanged();
}

// Rewrites the text from the clamped number, whereas DrawBrushSizeEditChange leaves the text as
// typed.
void SkinPainter::SetBrushSize(int size) {
    BrushSize = std::clamp(size, 1, kMaxBrushSize);
    BrushSizeText = std::to_string(BrushSize);
    ControlsChanged();
}

// The text and the number may differ: typing 250 keeps "250" in the edit but paints with size 100.
// The opacity and fade edits work the same way with their own limits.
void SkinPainter::DrawBrushSizeEditChange(const std::string& text) {
    BrushSizeText = text;
    const std::optional<int> n = ParseWholeNumber(text);
    BrushSize = std::clamp(n.value_or(1), 1, kMaxBrushSize);
    ControlsChanged();
}

void SkinPainter::OpacityTrackChange(int position) {
    Opacity = std::clamp(position, 0, 100);
    OpacityText = std::to_string(Opacity);
    ControlsChanged();
}

void SkinPainter::OpacityEditChange(const std::string& text) {
    OpacityText = text;
    Opacity = std::clamp(ParseWholeNumber(text).value_or(100), 0, 100);
    ControlsChanged();
}

void SkinPainter::FadeTrackChange(int position) {
    FadeLength = std::clamp(position, 0, 100);
    FadeText = std::to_string(FadeLength);
    ControlsChanged();
}

void SkinPainter::FadeEditChange(const std::string& text) {
    FadeText = text;
    FadeLength = std::clamp(ParseWholeNumber(text).value_or(0), 0, 100);
    ControlsChanged();
}

void SkinPainter::FadeToComboChange(int index) {
    // The range test guards the cast to the enumeration. An index outside it keeps the old choice,
    // but the view is still notified.
    if (index >= 0 && index <= 2) FadeToItem = static_cast<FadeTo>(index);
    ControlsChanged();
}

void SkinPainter::DrawEffectComboChange(int index) {
    if (index == 0 || index == 1) Effect = static_cast<DrawEffect>(index);
    ControlsChanged();
}

void SkinPainter::ColourListClick(int index) {
    if (index < 0 || index > 255) return;
    ColourListIndex = index;
    fore_ = static_cast<std::uint8_t>(index);
    ControlsChanged();
}

void SkinPainter::ColourListRightPress(int index) {
    if (index < 0 || index > 255) return;
    back_ = static_cast<std::uint8_t>(index);
    ControlsChanged();
}

int SkinPainter::ColourCellAt(int x, int y, int cellWidth, int topIndex) {
    if (x < 0 || y < 0 || cellWidth <= 0) return -1;
    const int column = x / cellWidth;
    if (column >= kColourColumns) return -1;
    // For cells 12 wide with topIndex 17, the point (30, 25) is column 2 of row 2 and gives 17 + 2
    // * 17 + 2 = 53. The sum is formed in long long because a large y times the column count could
    // overflow int. With topIndex 0, the last row holds only index 255, so its other columns give
    // -1.
    const long long index = static_cast<long long>(topIndex) +
                            static_cast<long long>(y / kColourItemHeight) * kColourColumns + column;
    return index >= 0 && index <= 255 ? static_cast<int>(index) : -1;
}

// Unlike ColourListClick this leaves the list selection alone, so the "-" and "=" keys continue
// from the old selection.
void SkinPainter::SetForeColour(int index) {
    if (index < 0 || index > 255) return;
    fore_ = static_cast<std::uint8_t>(index);
    ControlsChanged();
}

void SkinPainter::SetBackColour(int index) {
    if (index < 0 || index > 255) return;
    back_ = static_cast<std::uint8_t>(index);
    ControlsChanged();
}

// ---- menus ---------------------------------------------------------------------------------------

void SkinPainter::RunUndo(bool redo) {
    if (state_ != PainterState::Idle) return;
    UndoPair& lists = context_.PaintUndo();
    const UndoContext ctx{context_.PaintedDocument().Main, context_.PaintedDocument().ShownReference,
                          context_.PaintedDocument().CurrentFrame};
    // Redo is also a call of Undo, made on the redo list. Only a step really taken marks the
    // document modified; the redraws below happen either way.
    if ((redo ? lists.Redos : lists.Undos).Undo(ctx)) context_.PaintedDocument().Modified = 1;
    skins_.Notify(Notification::Repaint);
    RequestMainRedraw(RedrawRequest::AllPanes());
    // Needed as a separate call, because a Repaint arriving during RequestMainRedraw is ignored.
    Repaint();
}

void SkinPainter::UndoClick() {
    RunUndo(false);
}

void SkinPainter::RedoClick() {
    RunUndo(true);
}

void SkinPainter::ReplaceColorRangeClick() {
    if (state_ != PainterState::Idle) return;
    view_->ShowReplaceColours(replaceForm_, *this);
    // Passes the stored layout back in, which renders the view again at its present size;
    // FormResize then merely assigns layout_ to itself.
    FormResize(layout_);
}

void SkinPainter::ThreeDEditorClick() {
    view_->BringMainToFront();
}

void SkinPainter::SkinsClick() {
    view_->BringSkinEditorToFront();
}

void SkinPainter::CloseClick() {
    view_->ClosePainter();
}

bool SkinPainter::ReplaceColourRange(int replacement, DrawEffect effect, int opacityPercent) {
    if (state_ != PainterState::Idle) return false;
    std::vector<std::uint8_t>* pixels = SkinPixels();
    if (!pixels) return false;
    TCompleteModel& m = context_.PaintedDocument().Main;
    // Built before any texel is touched, since it copies the skin as it is now.
    auto record = std::make_unique<SkinPaintUndoNode>("Colour Replace", m, skins_.CurrentSkin());
    // Turns percent into a fraction: 50 becomes 0.5.
    const double o = std::clamp(opacityPercent, 0, 100) * 0.01;
    const Rgb colour = mixer_.Colour(static_cast<std::uint8_t>(std::clamp(replacement, 0, 255)));
    // karst:: selects the free function, which the member of the same name would otherwise hide.
    // Its answer affects only the modified flag; the record is pushed regardless.
    if (karst::ReplaceColourRange(*pixels, fore_, back_, colour, effect, o, mixer_))
        context_.PaintedDocument().Modified = 1;
    context_.PaintUndo().Undos.Push(std::move(record), m);
    skins_.Notify(Notification::SkinRebuild);
    skins_.Notify(Notification::Repaint);
    // The main camera view shows the recoloured skin as it shows a stroke.
    if (UpdateMainView) RequestMainRedraw(RedrawRequest::CameraOnly());
    Repaint();
    return true;
}

// The skin editor is served first, because the painter asks it for the current skin when it
// repaints. Other messages for the editor stay with it, and other receivers are ignored.
void DeliverSkinNotification(Receiver to, Notification message, SkinEditor& skins, SkinPainter& painter) {
    if (to == Receiver::SkinEditor) {
        skins.Notify(message);
        if (message == Notification::SkinRebuild || message == Notification::Repaint) painter.Notify(message);
    } else if (to == Receiver::SkinPainter) {
        painter.Notify(message);
    }
}

void SkinPainter::ClearUndoLists() {
    context_.PaintUndo().Clear();
    Repaint();
}

} // namespace karst
