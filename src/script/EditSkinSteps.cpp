/*
 * Runs the skin editor's steps of an edit script by calling the handlers its window would call.
 * Each table entry ties a step name and its argument forms to a runner; the arguments arrive
 * parsed, in the order the table gives them. A runner whose command opens a dialog sets the host's
 * waiting answers aside, queues its own and lets the old ones return when it ends. The pointer
 * steps share the session's skin pointer, which has to be updated before a mouse event is built
 * from it. Commands the editor would ignore during a drag are refused beforehand, so that the
 * script hears of it.
 */
#include "script/EditSkinSteps.h"

#include "script/StepHelpers.h"
#include "skins/SkinImages.h"

#include <cctype>
#include <cstdio>

namespace karst {
namespace {

// Limit for a skin number while parsing. It is below 2147483647, so the casts to int in the
// runners keep the value; the model's own count is compared when the step runs.
constexpr long long kMaxIndex = 1000000000;
constexpr long long kMaxSide = 1000000; // the skin editor itself refuses sides beyond 16384

// Nine significant digits are enough to read a 32-bit float back unchanged: 0.1f prints as
// 0.100000001. A long result such as -1.17549435e-38 has 15 characters, well within the buffer.
std::string G9(float f) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

SkinEditor& Skins(EditSession& s) {
    return s.Ed().SkinEdit;
}

// The skin editor's commands that change the selection, the mode or the mapping do nothing while
// one of its drags is under way; a script asking for one is told so.
bool SkinDragUnderWay(EditSession& s, Outcome& r) {
    // Idle is the one state that lets a step go on. In another state r receives the refusal for
    // the caller to return; when the result is false, r is left as it was.
    if (Skins(s).State() == SkinState::Idle) return false;
    r = Refuse("The skin editor ignores this while a skin press is held (skin-release first).");
    return true;
}

// A pixel of the skin view (its top-left 0,0) in the skin editor window's client coordinates.
MouseInput SkinPointerInput(EditSession& s, MouseButton changed) {
    // The event is a copy of the stored pointer, so callers change SkinPointer before they call
    // this: a press then shows its button as held and a release shows it as up. `changed` names
    // the button that caused the event, None for a move.
    const ScriptedPointer& p = s.SkinPointer;
    MouseInput in;
    in.Button = changed;
    in.Left = p.LeftHeld;
    in.Right = p.RightHeld;
    in.Shift = p.Shift;
    in.Ctrl = p.Ctrl;
    in.Alt = p.Alt;
    // X is shifted by the width of the panel beside the view and Y is passed unchanged. With a
    // panel 150 wide, pixel 20 of the view becomes client X 170.
    in.X = Skins(s).Metrics().PanelWidth + p.X;
    in.Y = p.Y;
    return in;
}

// The dialog answers and message-box answers a step queues are its own: whatever it did not use is
// dropped when it ends, so no later step meets a stale answer.
class QueuedAnswers {
  public:
    // Has to be constructed before the step pushes its answers, or those would be set aside with
    // the rest and the dialog would not find them. The queues are cleared after the moves because
    // a moved-from deque is valid but not guaranteed to be empty.
    explicit QueuedAnswers(ScriptedHost& h)
        : h_(h), answers_(std::move(h.answers)), opens_(std::move(h.openAnswers)),
          saves_(std::move(h.saveAnswers)), positions_(std::move(h.getPositionAnswers)),
          adds_(std::move(h.addSkinAnswers)), resizes_(std::move(h.resizeAnswers)) {
        Clear();
    }
    // Runs on every way out of the runner. The assignments replace whatever the step left in the
    // queues by the answers that were waiting before it.
    ~QueuedAnswers() {
        h_.answers = std::move(answers_);
        h_.openAnswers = std::move(opens_);
        h_.saveAnswers = std::move(saves_);
        h_.getPositionAnswers = std::move(positions_);
        h_.addSkinAnswers = std::move(adds_);
        h_.resizeAnswers = std::move(resizes_);
    }
    // A copy would write the saved queues back a second time, at the end of its own life.
    QueuedAnswers(const QueuedAnswers&) = delete;
    QueuedAnswers& operator=(const QueuedAnswers&) = delete;

  private:
    void Clear() {
        h_.answers.clear();
        h_.openAnswers.clear();
        h_.saveAnswers.clear();
        h_.getPositionAnswers.clear();
        h_.addSkinAnswers.clear();
        h_.resizeAnswers.clear();
    }
    // A reference, so the host has to outlive this object; the runners keep it as a local variable
    // around a single command.
    ScriptedHost& h_;
    std::deque<MsgResult> answers_;
    std::deque<std::vector<std::string>> opens_;
    std::deque<std::optional<std::string>> saves_;
    std::deque<std::optional<GetPositionAnswer>> positions_;
    std::deque<std::optional<AddNewSkinAnswer>> adds_;
    std::deque<std::optional<SkinResizeAnswer>> resizes_;
};

// Gives the script a reason in words before a dialog answer is queued or a command is sent.
Outcome NeedSkins(EditSession& s) {
    if (s.Ed().Doc.Main.Skins.empty()) return Refuse("The model has no skins.");
    return Done();
}

Outcome RunSkin(EditSession& s, const std::vector<ArgValue>& a) {
    const long long count = static_cast<long long>(s.Ed().Doc.Main.Skins.size());
    // Skins are numbered from 0: a model with 3 skins takes 0 to 2 and refuses 3. The table's
    // argument form starts at 0, so no lower bound is tested.
    if (a[0].Int >= count)
        return Refuse("There is no skin " + std::to_string(a[0].Int) + ": the model has " +
                      Plural(count, "skin", "skins") + ".");
    Skins(s).SetCurrentSkin(static_cast<int>(a[0].Int));
    return Done();
}

Outcome RunSkinMode(EditSession& s, const std::vector<ArgValue>& a) {
    // SkinDragUnderWay fills r exactly when it returns true, so this one statement both tests for
    // a drag and hands back the refusal.
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    if (a[0].Choice == "vertex")
        Skins(s).SelectVertexButClick();
    else
        Skins(s).SelectFaceButClick();
    return Done();
}

Outcome RunSkinTool(EditSession& s, const std::vector<ArgValue>& a) {
    const std::string& w = a[0].Choice;
    // Scale is what remains after three comparisons, as the table admits no fifth word. This is a
    // click on the button, so naming the current tool goes back to the previous one.
    Skins(s).ToolClick(w == "select"   ? SkinTool::Select
                       : w == "move"   ? SkinTool::Move
                       : w == "rotate" ? SkinTool::Rotate
                                       : SkinTool::Scale);
    return Done();
}

Outcome RunSkinAxes(EditSession& s, const std::vector<ArgValue>& a) {
    const std::string& w = a[0].Choice;
    SkinEditor& k = Skins(s);
    // The word is searched for its letters: "xy" sets both flags, and "-", which holds neither
    // letter, clears both.
    const bool x = w.find('x') != std::string::npos, y = w.find('y') != std::string::npos;
    // The handlers act as toggles, so a button is clicked only when its state differs from the one
    // asked for. With X and Y both down, the word "x" clicks Y alone.
    if (k.XBut != x) k.XButClick();
    if (k.YBut != y) k.YButClick();
    return Done();
}

Outcome RunSkinZoom(EditSession& s, const std::vector<ArgValue>& a) {
    // A number that would round to 0 as a float was refused while parsing, so the zoom passed here
    // is above 0.
    Skins(s).SetZoom(static_cast<float>(a[0].Numbers[0]));
    return Done();
}

Outcome RunSkinPress(EditSession& s, const std::vector<ArgValue>& a) {
    const MouseButton button = a[1].Choice == "left" ? MouseButton::Left : MouseButton::Right;
    // The pointer has to record the held button and the keys first, because SkinPointerInput reads
    // them from there. Later skin-pointer and skin-release steps send the same keys again.
    s.SkinPointer.Press(button, static_cast<int>(a[0].Numbers[0]), static_cast<int>(a[0].Numbers[1]),
                        a[2].Shift, a[2].Ctrl, a[2].Alt);
    Skins(s).FormMouseDown(SkinPointerInput(s, button));
    return Done();
}

Outcome RunSkinPointer(EditSession& s, const std::vector<ArgValue>& a) {
    // The new position is stored before the event is built. No button changes in a move, hence
    // None; one still held since skin-press shows in the event's Left or Right.
    s.SkinPointer.X = static_cast<int>(a[0].Numbers[0]);
    s.SkinPointer.Y = static_cast<int>(a[0].Numbers[1]);
    Skins(s).FormMouseMove(SkinPointerInput(s, MouseButton::None));
    return Done();
}

Outcome RunSkinRelease(EditSession& s, const std::vector<ArgValue>&) {
    // Clearing the held flag first makes the event report the button as up while still naming it
    // as the one that changed. Release leaves Button, the keys and the position alone, so the
    // event happens where the pointer last was.
    s.SkinPointer.Release();
    Skins(s).FormMouseUp(SkinPointerInput(s, s.SkinPointer.Button));
    return Done();
}

Outcome RunSkinSelect(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    const std::string& w = a[0].Choice;
    Skins(s).SelectClick(w == "all"         ? SkinSelectCommand::All
                         : w == "none"      ? SkinSelectCommand::None
                         : w == "inverse"   ? SkinSelectCommand::Inverse
                         : w == "connected" ? SkinSelectCommand::Connected
                                            : SkinSelectCommand::Touching);
    return Done();
}

// Replaces the selection of one kind by the listed elements. The list becomes one byte per
// element, 1 for selected, and goes to the editor in one call; "-" has no ranges, leaves the bytes
// at 0 and so selects nothing. An index that is too high is refused before SetSelection, so the
// selection then stays as it was.
Outcome SelectList(EditSession& s, const ArgValue& list, SkinElementMode mode) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    const TCompleteModel& m = s.Ed().Doc.Main;
    const bool verts = mode == SkinElementMode::SkinVertices;
    const long long count = static_cast<long long>(verts ? m.SkinVerts.size() : m.Tris.size());
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(count), 0);
    // Both ends belong to a range, so "2-4" fills bytes 2, 3 and 4 and the end iterator is last +
    // 1. Testing `last` alone keeps the fill inside the array, because parsing ensures first <=
    // last.
    for (const auto& [first, last] : list.Ranges) {
        if (last >= count)
            return Refuse(
                "There is no " + std::string(verts ? "skin vertex " : "face ") + std::to_string(last) +
                ": the model has " +
                (verts ? Plural(count, "skin vertex", "skin vertices") : Plural(count, "face", "faces")) +
                ".");
        std::fill(flags.begin() + first, flags.begin() + last + 1, std::uint8_t{1});
    }
    Skins(s).SetSelection(mode, flags);
    return Done();
}

Outcome RunSkinSelectVerts(EditSession& s, const std::vector<ArgValue>& a) {
    return SelectList(s, a[0], SkinElementMode::SkinVertices);
}

Outcome RunSkinSelectFaces(EditSession& s, const std::vector<ArgValue>& a) {
    return SelectList(s, a[0], SkinElementMode::SkinFaces);
}

Outcome RunGetPosition(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    // Asked before an answer is queued, so a command the editor has disabled comes back as a
    // refusal with its condition and not as a step that ran.
    if (!Skins(s).GetPositionEnabled())
        return Refuse("Get Position from Model needs the main editor in face mode with faces selected.");
    static const std::pair<const char*, ProjectionSide> kSides[] = {
        {"front", ProjectionSide::Front}, {"back", ProjectionSide::Back}, {"left", ProjectionSide::Left},
        {"right", ProjectionSide::Right}, {"top", ProjectionSide::Top},   {"bottom", ProjectionSide::Bottom}};
    GetPositionAnswer answer;
    // The words are the same six the table offers, so one entry matches and sets the side.
    for (const auto& [word, side] : kSides)
        if (a[0].Choice == word) answer.side = side;
    answer.toleranceDegrees = static_cast<int>(a[1].Int);
    answer.mirrorReverseSide = a[2].Choice == "on";
    QueuedAnswers own(s.DialogHost());
    s.DialogHost().getPositionAnswers.push_back(answer);
    Skins(s).GetPositionFromModelClick();
    return Done();
}

// Common path of the four Modify panel steps: the button's handler comes in as a member pointer
// and is called on the session's skin editor once the drag check has passed.
Outcome RunModify(EditSession& s, void (SkinEditor::*click)()) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    (Skins(s).*click)();
    return Done();
}

Outcome RunSkinMirror(EditSession& s, const std::vector<ArgValue>&) {
    return RunModify(s, &SkinEditor::MirrorButClick);
}
Outcome RunSkinWeld(EditSession& s, const std::vector<ArgValue>&) {
    return RunModify(s, &SkinEditor::WeldVerticesButClick);
}
Outcome RunSkinDetach(EditSession& s, const std::vector<ArgValue>&) {
    return RunModify(s, &SkinEditor::DetachButClick);
}
Outcome RunSkinDelete(EditSession& s, const std::vector<ArgValue>&) {
    return RunModify(s, &SkinEditor::DeleteSelectedButClick);
}

Outcome RunSkinAdd(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    AddNewSkinAnswer answer;
    // "first" and "last" arrive in Choice. A number leaves Choice empty and arrives in Int, which
    // the last branch reads.
    if (a[0].Choice == "first")
        answer.place = SkinInsertPlace::BeforeFirst;
    else if (a[0].Choice == "last")
        answer.place = SkinInsertPlace::AfterLast;
    else {
        const long long count = static_cast<long long>(s.Ed().Doc.Main.Skins.size());
        // When there are skins, N has to name one of them, 0 to 2 for 3 skins. A model without
        // skins skips the test, since no number could pass it.
        if (count > 0 && a[0].Int >= count)
            return Refuse("There is no skin " + std::to_string(a[0].Int) + ": the model has " +
                          Plural(count, "skin", "skins") + ".");
        answer.place = SkinInsertPlace::AfterSkin;
        answer.skinNumber = static_cast<int>(a[0].Int);
    }
    QueuedAnswers own(s.DialogHost());
    s.DialogHost().addSkinAnswers.push_back(answer);
    Skins(s).AddNewSkinClick();
    return Done();
}

Outcome RunSkinDeleteCurrent(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    if (Outcome r = NeedSkins(s); !r.Ok()) return r;
    QueuedAnswers own(s.DialogHost());
    // Message boxes draw on their own queue, separate from the queues of the dialogs with fields.
    s.DialogHost().answers.push_back(MsgResult::Yes);
    Skins(s).DeleteCurrentSkinClick();
    return Done();
}

Outcome RunSkinClear(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    if (Outcome r = NeedSkins(s); !r.Ok()) return r;
    Skins(s).ClearCurrentSkinClick();
    return Done();
}

Outcome RunSkinResize(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    QueuedAnswers own(s.DialogHost());
    // The dialog's fields are text, so the words go in as typed; parsing has already held them to
    // whole numbers from 0 to kMaxSide.
    s.DialogHost().resizeAnswers.push_back(SkinResizeAnswer{a[0].Text, a[1].Text});
    s.DialogHost().answers.push_back(MsgResult::Yes); // "Resizing clears every skin picture ..."
    Skins(s).ResizeSkinClick();
    return Done();
}

// Serves the three forms of skin-import. The plain form and the one with --remap both ask for
// Remap; --keep-indices asks for KeepIndices.
Outcome ImportImage(EditSession& s, const std::vector<ArgValue>& a, SkinImportColours colours) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    QueuedAnswers own(s.DialogHost());
    // The answer to an open dialog is a list of file names, here with a single entry.
    s.DialogHost().openAnswers.push_back({a[0].Text});
    s.DialogHost().answers.push_back(MsgResult::Ok); // the size question, when it is asked
    Skins(s).ImportSkinImage(colours);
    return Done();
}

Outcome RunSkinImport(EditSession& s, const std::vector<ArgValue>& a) {
    return ImportImage(s, a, SkinImportColours::Remap);
}
Outcome RunSkinImportKeep(EditSession& s, const std::vector<ArgValue>& a) {
    return ImportImage(s, a, SkinImportColours::KeepIndices);
}

Outcome RunSkinExport(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r = NeedSkins(s); !r.Ok()) return r;
    // A lowered copy decides the format, so "SKIN.BMP" counts as .bmp, while the save dialog gets
    // the name as typed. The cast to unsigned char is needed because tolower is undefined for
    // negative char values.
    std::string lower = a[0].Text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Png needs no test of its own: the table admits names ending in .bmp, .pcx or .png and no
    // others.
    const SkinImageFormat format = lower.ends_with(".bmp")   ? SkinImageFormat::Bmp
                                   : lower.ends_with(".pcx") ? SkinImageFormat::Pcx
                                                             : SkinImageFormat::Png;
    QueuedAnswers own(s.DialogHost());
    s.DialogHost().saveAnswers.push_back(a[0].Text);
    Skins(s).ExportImageClick(format);
    return Done();
}

Outcome RunSkinMeshImport(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    QueuedAnswers own(s.DialogHost());
    s.DialogHost().openAnswers.push_back({a[0].Text});
    Skins(s).SkinMeshFromAscClick();
    return Done();
}

Outcome RunSkinMeshExport(EditSession& s, const std::vector<ArgValue>& a) {
    QueuedAnswers own(s.DialogHost());
    s.DialogHost().saveAnswers.push_back(a[0].Text);
    Skins(s).SkinMeshToAscClick();
    return Done();
}

Outcome RunSkinUndo(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    Skins(s).UndoClick();
    return Done();
}

Outcome RunSkinRedo(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r; SkinDragUnderWay(s, r)) return r;
    Skins(s).RedoClick();
    return Done();
}

Outcome RunPrintSkinVerts(EditSession& s, const std::vector<ArgValue>&) {
    const TCompleteModel& m = s.Ed().Doc.Main;
    // The text is put together first and written in one go, a line reading for example "0 12.5 40
    // 1". A model without skin vertices prints nothing.
    std::string text;
    for (std::size_t i = 0; i < m.SkinVerts.size(); ++i)
        text += std::to_string(i) + " " + G9(m.SkinVerts[i].S) + " " + G9(m.SkinVerts[i].T) + " " +
                (m.SkinVerts[i].Selected ? "1" : "0") + "\n";
    s.Out() << text;
    return Done();
}

Outcome RunPrintUsage(EditSession& s, const std::vector<ArgValue>&) {
    // The label is read after the click, so the printed line is the read-out as that command
    // leaves it.
    Skins(s).SkinCoverageClick();
    s.Out() << Skins(s).SpaceLabel << "\n";
    return Done();
}

// Declared ahead for the two functions below; the body comes last. The unnamed namespace blocks of
// one source file are the same namespace, so the later definition belongs to this declaration.
void AddSkinSteps(std::vector<EditStepDef>& t);

} // namespace

// Gives the step table's builder access to the entries, which otherwise stay private to this
// source file. They keep their order, and the help text lists them in it.
void AppendSkinSteps(std::vector<EditStepDef>& t) {
    AddSkinSteps(t);
}

bool IsSkinStepFlag(std::string_view word) {
    return word == kRemapFlag || word == kKeepIndicesFlag;
}

bool IsSkinStep(std::string_view name) {
    // Built on the first call by the function that also fills the full table, so a step added
    // there is recognised here without a second list to maintain. A two-word name has to be given
    // whole: "print usage" matches, "print" does not.
    static const std::vector<EditStepDef> own = [] {
        std::vector<EditStepDef> t;
        AddSkinSteps(t);
        return t;
    }();
    for (const auto& s : own)
        if (s.Name == name) return true;
    return false;
}

namespace {

void AddSkinSteps(std::vector<EditStepDef>& t) {
    t.push_back({"skin", {IntArg("N", 0, kMaxIndex)}, "the skin editor's current skin", RunSkin});
    t.push_back({"skin-mode", {Choice({"vertex", "face"})}, "the skin editor's mode buttons", RunSkinMode});
    t.push_back({"skin-tool",
                 {Choice({"select", "move", "rotate", "scale"})},
                 "click that skin tool button (on the current one: back to the previous)",
                 RunSkinTool});
    t.push_back({"skin-axes",
                 {Choice({"xy", "x", "y", "-"})},
                 "the skin X/Y buttons down exactly as given",
                 RunSkinAxes});
    t.push_back({"skin-zoom",
                 {KindArg(ArgKind::Positive, "Z")},
                 "the skin zoom (kept within 1/32 ... 64; the view starts at its top-left)",
                 RunSkinZoom});
    // The runner reads these forms by position: a[0] the pixel, a[1] the button, a[2] the keys.
    // Reordering them means changing RunSkinPress too.
    t.push_back({"skin-press",
                 {PixelArg(), Choice({"left", "right"}), KindArg(ArgKind::Keys, "KEYS")},
                 "press at pixel X,Y of the skin view (0,0 top-left), KEYS - or shift+ctrl+alt",
                 RunSkinPress});
    t.push_back({"skin-pointer",
                 {PixelArg()},
                 "skin pointer to X,Y of the skin view, buttons and keys as pressed",
                 RunSkinPointer});
    t.push_back({"skin-release", {}, "the button of the last skin press goes up", RunSkinRelease});
    t.push_back({"skin-select",
                 {Choice({"all", "none", "inverse", "connected", "touching"})},
                 "the skin editor's selection commands",
                 RunSkinSelect});
    t.push_back({"skin-select-verts",
                 {KindArg(ArgKind::Indices, "LIST")},
                 "skin-vertex selection := LIST (N, A-B joined by commas; - none), a record",
                 RunSkinSelectVerts});
    t.push_back({"skin-select-faces",
                 {KindArg(ArgKind::Indices, "LIST")},
                 "skin face selection := LIST, a record",
                 RunSkinSelectFaces});
    t.push_back({"get-position",
                 {Choice({"front", "back", "left", "right", "top", "bottom"}), IntArg("TOLERANCE", 0, 180),
                  Choice({"on", "off"})},
                 "Get Position from Model: side, tolerance in degrees, Mirror Reverse Side",
                 RunGetPosition});
    t.push_back({"skin-mirror", {}, "Mirror of the skin editor's Modify panel", RunSkinMirror});
    t.push_back({"skin-weld", {}, "Weld Verts", RunSkinWeld});
    t.push_back({"skin-detach", {}, "Detach", RunSkinDetach});
    t.push_back({"skin-delete", {}, "Delete Sel.", RunSkinDelete});
    t.push_back({"skin-add",
                 {IntArg("N", 0, kMaxIndex, {"first", "last"})},
                 "Add New Skin: before the first, after the last or after skin N",
                 RunSkinAdd});
    t.push_back({"skin-delete-current", {}, "Delete Current Skin (answering Yes)", RunSkinDeleteCurrent});
    t.push_back({"skin-clear", {}, "Clear Current Skin", RunSkinClear});
    t.push_back({"skin-resize",
                 {IntArg("W", 0, kMaxSide), IntArg("H", 0, kMaxSide)},
                 "Resize Skin to W x H (Yes to the question: every skin blanked, skin vertices scaled)",
                 RunSkinResize});
    // Written in lower case on purpose: the check lowers the file name but not these, so an entry
    // in capitals would match nothing.
    const std::vector<std::string> images = {".pcx", ".png", ".tga", ".bmp", ".jpg", ".jpeg"};
    t.push_back({"skin-import",
                 {FileArg("FILE.pcx|.png|.tga|.bmp|.jpg", images)},
                 "Skin Image: FILE into the current skin (Ok to the size question; a PCX in another "
                 "palette remapped to the nearest colours)",
                 RunSkinImport});
    // The flag is part of the step's name, after one space, and not an argument. Two-word names
    // are tried before single words, so "skin-import --remap FILE" finds this entry and the flag
    // is not taken for the file.
    t.push_back(
        {std::string("skin-import ") + kRemapFlag, {FileArg("FILE", images)}, "the same", RunSkinImport});
    t.push_back({std::string("skin-import ") + kKeepIndicesFlag,
                 {FileArg("FILE", images)},
                 "the same, keeping a PCX file's pixel values whatever its palette",
                 RunSkinImportKeep});
    t.push_back({"skin-export",
                 {FileArg("FILE.bmp|.pcx|.png", {".bmp", ".pcx", ".png"})},
                 "the skin with the mesh over it, as the skin editor shows it",
                 RunSkinExport});
    t.push_back(
        {"skin-mesh-import", {FileArg("FILE.asc", {".asc"})}, "Skin Mesh from ASC", RunSkinMeshImport});
    t.push_back({"skin-mesh-export", {FileArg("FILE.asc", {".asc"})}, "Skin Mesh to ASC", RunSkinMeshExport});
    t.push_back({"skin-undo", {}, "Undo of the skin undo list", RunSkinUndo});
    t.push_back({"skin-redo", {}, "Redo of the skin undo list", RunSkinRedo});
    t.push_back(
        {"print skin-verts", {}, "one line per skin vertex: index, s, t, selected", RunPrintSkinVerts});
    t.push_back(
        {"print usage", {}, "the skin's unused space in percent, as the read-out shows it", RunPrintUsage});
}

} // namespace

} // namespace karst
