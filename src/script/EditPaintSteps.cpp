/*
 * Turns script steps into the calls that controls and the mouse would make on the session's skin
 * painter. AddPaintSteps pairs each step name with its argument declarations and a handler;
 * handlers read arguments by position, so a row and its handler have to change together. The
 * pointer steps share s.PaintPointer, which carries position, held buttons and keys from a press
 * through the moves to the release.
 */
#include "script/EditPaintSteps.h"

#include "script/StepHelpers.h"
#include "skins/SkinPainter.h"

namespace karst {
namespace {

constexpr long long kMaxSide = 16384;

// Needs EditSession::Start to have run, since that is where s.Painter is pointed at the editor's
// painter.
SkinPainter& Painter(EditSession& s) {
    return *s.Painter;
}

// Snapshots the stored pointer into one event, so callers update s.PaintPointer first. The stored
// position is in view pixels and is converted to client coordinates for each event.
MouseInput PaintPointerInput(EditSession& s, MouseButton changed) {
    const ScriptedPointer& p = s.PaintPointer;
    MouseInput in;
    in.Button = changed;
    in.Left = p.LeftHeld;
    in.Right = p.RightHeld;
    in.Shift = p.Shift;
    in.Ctrl = p.Ctrl;
    in.Alt = p.Alt;
    in.X = Painter(s).ViewToClientX(p.X);
    in.Y = Painter(s).ViewToClientY(p.Y);
    return in;
}

Outcome RunPainter(EditSession& s, const std::vector<ArgValue>& a) {
    Painter(s).SetViewSize(static_cast<int>(a[0].Int), static_cast<int>(a[1].Int));
    return Done();
}

Outcome RunFore(EditSession& s, const std::vector<ArgValue>& a) {
    Painter(s).SetForeColour(static_cast<int>(a[0].Int));
    return Done();
}

Outcome RunBack(EditSession& s, const std::vector<ArgValue>& a) {
    Painter(s).SetBackColour(static_cast<int>(a[0].Int));
    return Done();
}

Outcome RunBrush(EditSession& s, const std::vector<ArgValue>& a) {
    Painter(s).SetBrushSize(static_cast<int>(a[0].Int));
    return Done();
}

Outcome RunOpacity(EditSession& s, const std::vector<ArgValue>& a) {
    Painter(s).OpacityTrackChange(static_cast<int>(a[0].Int));
    return Done();
}

Outcome RunFade(EditSession& s, const std::vector<ArgValue>& a) {
    Painter(s).FadeTrackChange(static_cast<int>(a[0].Int));
    const std::string& to = a[1].Choice;
    // Item index in the order of the step's choices: transparent 0, background 1, and both falls
    // through to 2.
    Painter(s).FadeToComboChange(to == "transparent" ? 0 : to == "background" ? 1 : 2);
    return Done();
}

Outcome RunEffect(EditSession& s, const std::vector<ArgValue>& a) {
    Painter(s).DrawEffectComboChange(a[0].Choice == "normal" ? 0 : 1);
    return Done();
}

Outcome RunCompound(EditSession& s, const std::vector<ArgValue>& a) {
    // The click is sent only when the wanted state differs from the current one: with Compound
    // already true, "on" compares true with true and no click follows.
    if (Painter(s).Compound != (a[0].Choice == "on")) Painter(s).CompoundCheckClick();
    return Done();
}

Outcome RunPaintPress(EditSession& s, const std::vector<ArgValue>& a) {
    const MouseButton button = a[1].Choice == "left" ? MouseButton::Left : MouseButton::Right;
    // Recorded before the event is built, because PaintPointerInput reads buttons, keys and
    // position from this record.
    s.PaintPointer.Press(button, static_cast<int>(a[0].Numbers[0]), static_cast<int>(a[0].Numbers[1]),
                         a[2].Shift, a[2].Ctrl, a[2].Alt);
    Painter(s).FormMouseDown(PaintPointerInput(s, button));
    return Done();
}

Outcome RunPaintPointer(EditSession& s, const std::vector<ArgValue>& a) {
    s.PaintPointer.X = static_cast<int>(a[0].Numbers[0]);
    s.PaintPointer.Y = static_cast<int>(a[0].Numbers[1]);
    // None says that no button changed; those held since the press still travel in Left and Right.
    Painter(s).FormMouseMove(PaintPointerInput(s, MouseButton::None));
    return Done();
}

Outcome RunPaintRelease(EditSession& s, const std::vector<ArgValue>&) {
    // Released first so that the event shows the state after the button went up. Button is read
    // afterwards to name that button, so Release has to leave it set.
    s.PaintPointer.Release();
    Painter(s).FormMouseUp(PaintPointerInput(s, s.PaintPointer.Button));
    return Done();
}

Outcome RunReplaceColours(EditSession& s, const std::vector<ArgValue>& a) {
    Painter(s).ReplaceColourRange(static_cast<int>(a[0].Int),
                                  a[1].Choice == "normal" ? DrawEffect::Normal : DrawEffect::Color,
                                  static_cast<int>(a[2].Int));
    return Done();
}

Outcome RunPaintUndo(EditSession& s, const std::vector<ArgValue>&) {
    Painter(s).UndoClick();
    return Done();
}

Outcome RunPaintRedo(EditSession& s, const std::vector<ArgValue>&) {
    Painter(s).RedoClick();
    return Done();
}

Outcome RunPrintTexel(EditSession& s, const std::vector<ArgValue>& a) {
    const auto t = Painter(s).TexelAt(static_cast<int>(a[0].Numbers[0]), static_cast<int>(a[0].Numbers[1]));
    // An empty result prints a lone dash, so the step writes one line either way. The cast makes
    // the index print as a number: a byte of 65 would otherwise come out as the letter A.
    if (t)
        s.Out() << t->S << " " << t->T << " " << static_cast<int>(t->Index) << "\n";
    else
        s.Out() << "-\n";
    return Done();
}

void AddPaintSteps(std::vector<EditStepDef>& t) {
    t.push_back({"painter",
                 {IntArg("W", 1, kMaxSide), IntArg("H", 1, kMaxSide)},
                 "the skin painter's view size in pixels (400 x 300 at the start)",
                 RunPainter});
    t.push_back({"fore", {IntArg("N", 0, 255)}, "the painter's foreground colour", RunFore});
    t.push_back({"back", {IntArg("N", 0, 255)}, "the painter's background colour", RunBack});
    t.push_back({"brush", {IntArg("N", 0, 1000)}, "the brush size (kept within 1 ... 8)", RunBrush});
    t.push_back({"opacity", {IntArg("P", 0, 100)}, "the painting opacity in percent", RunOpacity});
    t.push_back({"fade",
                 {IntArg("N", 0, 1000000), Choice({"transparent", "background", "both"})},
                 "the fade length and what the stroke fades to",
                 RunFade});
    t.push_back({"effect", {Choice({"normal", "color"})}, "the draw effect", RunEffect});
    t.push_back({"compound", {Choice({"on", "off"})}, "Compund Effect", RunCompound});
    t.push_back({"paint-press",
                 {KindArg(ArgKind::Pixel, "X,Y"), Choice({"left", "right"}), KindArg(ArgKind::Keys, "KEYS")},
                 "press at pixel X,Y of the painter's view (0,0 top-left), KEYS - or shift+ctrl+alt",
                 RunPaintPress});
    t.push_back({"paint-pointer",
                 {KindArg(ArgKind::Pixel, "X,Y")},
                 "painter pointer to X,Y of its view, buttons and keys as pressed",
                 RunPaintPointer});
    t.push_back({"paint-release", {}, "the button of the last paint press goes up", RunPaintRelease});
    t.push_back({"replace-colours",
                 {IntArg("COLOUR", 0, 255), Choice({"normal", "color"}), IntArg("OPACITY", 0, 100)},
                 "Replace Color Range from fore to back with COLOUR in EFFECT at OPACITY percent",
                 RunReplaceColours});
    t.push_back({"paint-undo", {}, "Undo of the paint undo list", RunPaintUndo});
    t.push_back({"paint-redo", {}, "Redo of the paint undo list", RunPaintRedo});
    t.push_back({"print texel",
                 {KindArg(ArgKind::Pixel, "X,Y")},
                 "the texel column and row under painter pixel X,Y and its palette index, or -",
                 RunPrintTexel});
}

} // namespace

void AppendPaintSteps(std::vector<EditStepDef>& t) {
    AddPaintSteps(t);
}

// Compares whole names, so "print texel" matches and "print" alone does not. The private table is
// built once, on the first call, from the same rows as the step table, so a step added to
// AddPaintSteps is recognised here too.
bool IsPaintStep(std::string_view name) {
    static const std::vector<EditStepDef> own = [] {
        std::vector<EditStepDef> t;
        AddPaintSteps(t);
        return t;
    }();
    for (const auto& s : own)
        if (s.Name == name) return true;
    return false;
}

} // namespace karst
