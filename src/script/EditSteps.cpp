/*
 * Turns the words of an edit script or a command line into steps and runs them on a session. One
 * table, built at first use, holds the name, argument forms, help and runner of each step;
 * parsing, help and error texts all draw on it. Parsing finds the entry, converts each word to an
 * ArgValue and applies the entry's own check if it has one, so a runner gets arguments of the
 * right form but still has to compare indices with the model. A step runs between the session's
 * Begin and End, and an error box shown in between counts as a refusal. Parsed steps point into
 * the table, which therefore must not change once built.
 */
#include "script/EditSteps.h"

#include "config/NoCase.h"
#include "editor/Commands.h"
#include "platform/NumberText.h"
#include "script/StepHelpers.h"
#include "undo/BaseUndoNode.h"
#include "undo/UndoContext.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace karst {
namespace {

constexpr long long kMaxPaneSide = 4096;
// Allowed on both sides of 0, so a scripted pointer can leave its pane. Values of this size pass
// through a double and back to int exactly.
constexpr long long kMaxPixel = 1000000;
// Below 2147483647, so an index that passed parsing can be cast to int without loss. Whether the
// element exists is decided when the step runs.
constexpr long long kMaxIndex = 1000000000;

// ---- Forms of the arguments ---------------------------------------------------------------------

std::vector<std::string> Split(const std::string& text, char sep) {
    // Empty parts are kept: "1,,3" gives "1", "" and "3", and an empty text gives one empty part.
    // A forgotten number therefore fails to parse as a number and does not shift the ones after
    // it.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// `value` is written only on success; on failure it keeps what the caller put there.
bool WholeNumber(const std::string& text, long long lo, long long hi, long long& value) {
    WholeNumberForm form;
    form.Plus = false;
    form.Min = lo;
    form.Max = hi;
    const auto v = ParseWholeNumberText(text, form);
    if (v) value = *v;
    return v.has_value();
}

// A decimal number: digits with an optional sign, point and exponent; no "inf", "nan" or hex form.
// It must be finite as a 32-bit float.
bool DecimalNumber(const std::string& text, double& value) {
    // strtod alone would also take "inf", "nan", "0x10" and leading blanks, so the characters are
    // limited first. The next test asks for at least one digit, which rules out texts such as "-"
    // or "e".
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    if (text.find_first_of("0123456789") == std::string::npos) return false;
    // strtod reports overflow through errno and does not reset it on success, so an old value has
    // to be cleared. `end` has to reach the end of the text: "1.5-2" stops after 1.5 and is
    // refused.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return false;
    // 1e39 is a finite double but lies above FLT_MAX, about 3.4e38, and would not fit when a
    // runner casts it to float.
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(FLT_MAX);
}

std::string ChoiceList(const ArgSpec& spec) {
    std::string s;
    for (const auto& c : spec.Choices)
        s += (s.empty() ? "" : ", ") + c;
    return s;
}

// The result completes the sentence "'...' is not" in ParseArg, so each text is a noun phrase. It
// describes what ParseKind accepts; the two have to be changed together.
std::string FormText(const ArgSpec& spec) {
    switch (spec.Kind) {
    case ArgKind::Choice:
        return "one of " + ChoiceList(spec);
    case ArgKind::Int:
        return "a whole number from " + std::to_string(spec.Min) + " to " + std::to_string(spec.Max);
    case ArgKind::Numbers:
        return std::to_string(spec.Count) + " decimal numbers joined by commas";
    case ArgKind::Positive:
        return "a decimal number above 0";
    case ArgKind::Pixel:
        return "X,Y in whole pixels";
    case ArgKind::Keys:
        return "'-' or keys joined by '+' (shift, ctrl, alt)";
    case ArgKind::Axes:
        return "'-' or letters of x, y, z";
    case ArgKind::Indices:
        return "'-' or indices and ranges A-B joined by commas";
    case ArgKind::Span:
        return "a frame range A-B";
    case ArgKind::Word:
        return "a word";
    case ArgKind::Ints:
        return std::to_string(spec.Count) + " whole numbers from " + std::to_string(spec.Min) + " to " +
               std::to_string(spec.Max) + " joined by commas";
    case ArgKind::File: {
        std::string list;
        // Puts commas between the entries and "or" before the last: ".bmp, .pcx or .png". A single
        // extension stands alone.
        for (std::size_t i = 0; i < spec.Extensions.size(); ++i)
            list += (i == 0 ? "" : i + 1 == spec.Extensions.size() ? " or " : ", ") + spec.Extensions[i];
        return "a file name ending in " + list;
    }
    }
    return "?";
}

// Reads one item of a list: "7" gives a = b = 7, "3-5" gives 3 and 5, and "5-3" is refused. Code
// that fills ranges relies on a <= b. On failure a may already be set, so the pair is meaningful
// only after true.
bool ParseRange(const std::string& item, long long& a, long long& b) {
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
        if (!WholeNumber(item, 0, kMaxIndex, a)) return false;
        b = a;
        return true;
    }
    return WholeNumber(item.substr(0, dash), 0, kMaxIndex, a) &&
           WholeNumber(item.substr(dash + 1), 0, kMaxIndex, b) && a <= b;
}

// Fills the fields of v that belong to the form and stops at the first part that does not fit. v
// can then be half filled; ParseArg resets it.
bool ParseKind(const ArgSpec& spec, const std::string& text, ArgValue& v) {
    switch (spec.Kind) {
    case ArgKind::Choice:
        // ParseArg has already compared the text with the choices, so a Choice argument that gets
        // here is a wrong word.
        return false;
    case ArgKind::Int:
        return WholeNumber(text, spec.Min, spec.Max, v.Int);
    case ArgKind::Numbers: {
        // Parts keeps each number's text beside its value, because the origin and type-in steps
        // put the text itself into edit fields.
        v.Parts = Split(text, ',');
        if (static_cast<int>(v.Parts.size()) != spec.Count) return false;
        for (const auto& p : v.Parts) {
            double d = 0;
            if (!DecimalNumber(p, d)) return false;
            v.Numbers.push_back(d);
        }
        return true;
    }
    case ArgKind::Positive: {
        double d = 0;
        // Tested after the cast, as the runners store a float: 1e-60 is above 0 as a double but
        // becomes 0 as a float.
        if (!DecimalNumber(text, d) || !(static_cast<float>(d) > 0.0f)) return false;
        v.Numbers.push_back(d);
        return true;
    }
    case ArgKind::Pixel: {
        const auto parts = Split(text, ',');
        if (parts.size() != 2) return false;
        for (const auto& p : parts) {
            long long n = 0;
            if (!WholeNumber(p, -kMaxPixel, kMaxPixel, n)) return false;
            v.Numbers.push_back(static_cast<double>(n));
        }
        return true;
    }
    case ArgKind::Keys: {
        if (text == "-") return true;
        for (const auto& k : Split(text, '+')) {
            bool* flag = k == "shift" ? &v.Shift : k == "ctrl" ? &v.Ctrl : k == "alt" ? &v.Alt : nullptr;
            // Refuses both an unknown key and a key named twice: at the second "shift" of
            // "shift+shift" the flag is already set. A trailing '+' leaves an empty word, which
            // fails as unknown.
            if (!flag || *flag) return false;
            *flag = true;
        }
        return true;
    }
    case ArgKind::Axes: {
        if (text == "-") return true;
        // The loop would accept an empty text without having seen a letter; no axes at all is
        // written '-'.
        if (text.empty()) return false;
        for (char c : text) {
            bool* flag = c == 'x' ? &v.X : c == 'y' ? &v.Y : c == 'z' ? &v.Z : nullptr;
            if (!flag || *flag) return false;
            *flag = true;
        }
        return true;
    }
    case ArgKind::Indices: {
        if (text == "-") return true;
        // Ranges are stored as given, both ends included: "0-2,5" becomes (0,2) and (5,5). They
        // may overlap or come in any order, and the runner compares them with the model.
        for (const auto& item : Split(text, ',')) {
            long long a = 0, b = 0;
            if (!ParseRange(item, a, b)) return false;
            v.Ranges.emplace_back(a, b);
        }
        return true;
    }
    case ArgKind::Span: {
        long long a = 0, b = 0;
        // ParseRange would accept a lone number, so the dash is asked for separately. A range of
        // one frame is written "4-4".
        if (text.find('-') == std::string::npos || !ParseRange(text, a, b)) return false;
        v.Ranges.emplace_back(a, b);
        return true;
    }
    case ArgKind::Word:
        return !text.empty();
    case ArgKind::Ints: {
        const auto parts = Split(text, ',');
        if (static_cast<int>(parts.size()) != spec.Count) return false;
        for (const auto& p : parts) {
            long long n = 0;
            if (!WholeNumber(p, spec.Min, spec.Max, n)) return false;
            v.Numbers.push_back(static_cast<double>(n));
        }
        return true;
    }
    case ArgKind::File: {
        // The lowered copy serves the comparison alone; the runner gets the name as typed through
        // Text.
        std::string lower = text;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The name has to be longer than the extension, so ".pcx" by itself is refused.
        for (const auto& ext : spec.Extensions)
            if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
                return true;
        return false;
    }
    }
    return false;
}

// ---- Runners -------------------------------------------------------------------------------------

float F(double d) {
    return static_cast<float>(d);
}

Outcome RunPane(EditSession& s, const std::vector<ArgValue>& a) {
    s.Ed().SetPaneSizes(static_cast<int>(a[0].Int), static_cast<int>(a[1].Int));
    s.AskRepaint();
    return Done();
}

Outcome RunZoom(EditSession& s, const std::vector<ArgValue>& a) {
    s.Ed().View.Zoom = F(a[0].Numbers[0]);
    s.AskRepaint();
    return Done();
}

Outcome RunPan(EditSession& s, const std::vector<ArgValue>& a) {
    ViewParams& v = s.Ed().View;
    // The three numbers are stored without a change of sign, so centring the views on Z = 10 takes
    // -10 as the third.
    v.PanX = F(a[0].Numbers[0]);
    v.PanY = F(a[0].Numbers[1]);
    v.PanZ = F(a[0].Numbers[2]);
    s.AskRepaint();
    return Done();
}

Outcome RunCamera(EditSession& s, const std::vector<ArgValue>& a) {
    ViewParams& v = s.Ed().View;
    // The values go straight into the view, past the editor's own commands, so the repaint has to
    // be asked for here. Without it a later pick in the camera pane would work on the render from
    // before the change.
    v.CameraYaw = F(a[0].Numbers[0]);
    v.CameraPitch = F(a[0].Numbers[1]);
    v.CameraDistance = F(a[0].Numbers[2]);
    v.CameraScale = F(a[0].Numbers[3]);
    s.AskRepaint();
    return Done();
}

Outcome RunFit(EditSession& s, const std::vector<ArgValue>& a) {
    if (a[0].Choice == "all")
        s.Ed().FitButClick();
    else
        s.Ed().FitSelectedButClick();
    return Done();
}

Outcome CheckFrame(const EditSession& s, long long frame) {
    // Read afresh on each call, since earlier steps may have changed the number of frames. Frames
    // count from 0: with 10 frames, 9 is the last one accepted.
    const int frames = s.Ed().Doc.Main.Header.NumFrames;
    if (frame >= frames)
        return Refuse("There is no frame " + std::to_string(frame) + ": the model has " +
                      Plural(frames, "frame", "frames") + ".");
    return Done();
}

Outcome RunFrame(EditSession& s, const std::vector<ArgValue>& a) {
    // The frame is tested first. If it exists, DragUnderWay puts its own refusal into the same r
    // when it returns true, so one return serves both cases.
    if (Outcome r = CheckFrame(s, a[0].Int); !r.Ok() || DragUnderWay(s, r)) return r;
    s.Ed().JumpToFrame(static_cast<int>(a[0].Int));
    return Done();
}

Outcome RunMode(EditSession& s, const std::vector<ArgValue>& a) {
    Editor& e = s.Ed();
    if (a[0].Choice == "vertex")
        e.SelectVertexButClick();
    else if (a[0].Choice == "face")
        e.SelectFaceButClick();
    else
        e.SelectBonesButClick();
    return Done();
}

// The table offers five words, so what is left after four comparisons is "pan".
ToolButton ToolOf(const std::string& word) {
    if (word == "select") return ToolButton::Select;
    if (word == "move") return ToolButton::Move;
    if (word == "rotate") return ToolButton::Rotate;
    if (word == "scale") return ToolButton::Scale;
    return ToolButton::PanViews;
}

Outcome RunTool(EditSession& s, const std::vector<ArgValue>& a) {
    // A click and not MakeToolCurrent: naming the tool that is already current goes back to the
    // previous one, as the button does.
    s.Ed().ToolButtonClick(ToolOf(a[0].Choice));
    return Done();
}

Outcome RunAxes(EditSession& s, const std::vector<ArgValue>& a) {
    Editor& e = s.Ed();
    // Each button is clicked only when its state differs from the letter's flag. With X, Y and Z
    // down, "xz" clicks Y alone; "-" leaves the three flags false, so whatever is down goes up.
    if (e.Axes.X != a[0].X) e.XButClick();
    if (e.Axes.Y != a[0].Y) e.YButClick();
    if (e.Axes.Z != a[0].Z) e.ZButClick();
    return Done();
}

Outcome RunAxisMode(EditSession& s, const std::vector<ArgValue>& a) {
    // The argument is the entry's index in the axis combo box: 0 for view, 1 for local.
    s.Ed().AxisComboChange(a[0].Choice == "view" ? 0 : 1);
    return Done();
}

Outcome RunObject(EditSession& s, const std::vector<ArgValue>& a) {
    Editor& e = s.Ed();
    // Compared first because the handler flips the state; "object on" given twice clicks at most
    // once.
    if (e.ObjectBut != (a[0].Choice == "on")) e.ObjectButClick();
    return Done();
}

// The camera pane is the remaining case, as the table offers four words.
int PaneOf(const std::string& word) {
    if (word == "xy") return kPaneXY;
    if (word == "xz") return kPaneXZ;
    if (word == "zy") return kPaneZY;
    return kPaneCamera;
}

Outcome RunPress(EditSession& s, const std::vector<ArgValue>& a) {
    // The pixels are whole numbers held in doubles, so the casts drop nothing. The session
    // remembers the pane, button and keys for the pointer and release steps that follow.
    s.Press(PaneOf(a[0].Choice), static_cast<int>(a[1].Numbers[0]), static_cast<int>(a[1].Numbers[1]),
            a[2].Choice == "left" ? MouseButton::Left : MouseButton::Right, a[3].Shift, a[3].Ctrl, a[3].Alt);
    return Done();
}

Outcome RunPointer(EditSession& s, const std::vector<ArgValue>& a) {
    s.PointerTo(static_cast<int>(a[0].Numbers[0]), static_cast<int>(a[0].Numbers[1]));
    return Done();
}

Outcome RunRelease(EditSession& s, const std::vector<ArgValue>&) {
    s.Release();
    return Done();
}

Outcome RunSelect(EditSession& s, const std::vector<ArgValue>& a) {
    Editor& e = s.Ed();
    const std::string& w = a[0].Choice;
    if (w == "all")
        e.SelectAllClick();
    else if (w == "none")
        e.SelectNoneClick();
    else if (w == "inverse")
        e.SelectInverseClick();
    else if (w == "connected")
        e.SelectConnectedClick();
    else
        e.SelectTouchingClick();
    return Done();
}

// Builds the complete selection of one kind and hands it over in a single call, so the list
// replaces the old selection and does not add to it. A list of "-" has no ranges and clears it.
Outcome SelectList(EditSession& s, const ArgValue& list, ElementMode mode) {
    const TCompleteModel& m = s.Ed().Doc.Main;
    const long long count = mode == ElementMode::Vertices ? m.Header.NumVerts : m.Header.NumTris;
    // The count comes from the model's header. The max keeps a negative count from turning into a
    // huge size when it is converted to size_t.
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(std::max(0LL, count)), 0);
    for (const auto& [first, last] : list.Ranges) {
        // Tested before the range is written: with 8 vertices, "5-8" is refused because there is
        // no vertex 8. The return comes before SetSelection, so a refused list leaves the
        // selection as it was.
        if (last >= count)
            return Refuse("There is no " + std::string(mode == ElementMode::Vertices ? "vertex " : "face ") +
                          std::to_string(last) + ": the model has " +
                          (mode == ElementMode::Vertices ? Plural(count, "vertex", "vertices")
                                                         : Plural(count, "face", "faces")) +
                          ".");
        // `last` belongs to the range, hence + 1: "0-2" sets bytes 0, 1 and 2. Overlapping ranges
        // just write 1 again.
        std::fill(flags.begin() + first, flags.begin() + last + 1, std::uint8_t{1});
    }
    s.Ed().SetSelection(mode, flags);
    return Done();
}

Outcome RunSelectVerts(EditSession& s, const std::vector<ArgValue>& a) {
    return SelectList(s, a[0], ElementMode::Vertices);
}

Outcome RunSelectFaces(EditSession& s, const std::vector<ArgValue>& a) {
    return SelectList(s, a[0], ElementMode::Faces);
}

Outcome RunHide(EditSession& s, const std::vector<ArgValue>& a) {
    if (a[0].Choice == "selected")
        s.Ed().HideSelectedButClick();
    else
        s.Ed().HideUnselectedButClick();
    return Done();
}

Outcome RunUnhide(EditSession& s, const std::vector<ArgValue>&) {
    s.Ed().UnhideAllButClick();
    return Done();
}

Outcome RunRange(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r; DragUnderWay(s, r)) return r;
    // "off" has to be handled first: it arrives as a Choice with Ranges empty, so reading
    // Ranges[0] for it would be out of bounds.
    if (a[0].Choice == "off") {
        s.Ed().EffectRangeOff();
        return Done();
    }
    const auto [first, last] = a[0].Ranges[0];
    constexpr long long kBig = 1 << 30;
    // The frames are not compared with the model's frame count here; the editor gets the range as
    // typed.
    s.Ed().SetEffectRange(static_cast<int>(std::min(first, kBig)), static_cast<int>(std::min(last, kBig)));
    return Done();
}

// The check box "Use Centre of Selection" becomes `checked`: a click when it is not.
void SetCentreCheck(Editor& e, bool checked) {
    if (e.TypeIn.SelectionCentreCheck != checked) e.SelectionCentreCheckClick();
}

Outcome RunOrigin(EditSession& s, const std::vector<ArgValue>& a) {
    Editor& e = s.Ed();
    // "centre" leaves Parts empty, so it returns before the three fields are read from there.
    if (a[0].Choice == "centre") {
        SetCentreCheck(e, true);
        return Done();
    }
    // The check box is cleared before the fields are filled. They take the text as written, not
    // the parsed numbers, like a user's typing.
    SetCentreCheck(e, false);
    e.TypeIn.OXEdit = a[0].Parts[0];
    e.TypeIn.OYEdit = a[0].Parts[1];
    e.TypeIn.OZEdit = a[0].Parts[2];
    return Done();
}

// That tool current, the values typed into the type-in, Apply.
Outcome TypeIn(EditSession& s, const ArgValue& values, ToolButton tool) {
    Editor& e = s.Ed();
    // The tool comes before the values because it decides what Apply does with them.
    // MakeToolCurrent is used since a click on the tool already current would switch away from it.
    // The result is tested next, or the numbers could be applied with a different tool.
    e.MakeToolCurrent(tool);
    if (e.Tools.Current != tool) return Refuse("The tool could not be chosen.");
    if (Outcome r; DragUnderWay(s, r)) return r;
    // Clicked only while the type-in is hidden; once open it stays open after the step.
    if (!e.TypeIn.Visible) e.NumericTypeInClick();
    e.TypeIn.XEdit = values.Parts[0];
    e.TypeIn.YEdit = values.Parts[1];
    e.TypeIn.ZEdit = values.Parts[2];
    // The empty text gives no reason of its own. RunEditStep adds the message boxes shown during
    // the step, and RefusalText falls back on a general sentence when none of them is titled
    // "Error".
    if (!e.ApplyButClick()) return Refuse("");
    return Done();
}

Outcome RunMove(EditSession& s, const std::vector<ArgValue>& a) {
    return TypeIn(s, a[0], ToolButton::Move);
}
Outcome RunRotate(EditSession& s, const std::vector<ArgValue>& a) {
    return TypeIn(s, a[0], ToolButton::Rotate);
}
Outcome RunScale(EditSession& s, const std::vector<ArgValue>& a) {
    return TypeIn(s, a[0], ToolButton::Scale);
}

// A record the editor refuses (its result would not be finite) comes back as its error message.
Outcome UndoListStep(EditSession& s, void (Editor::*click)()) {
    // Tested here so that undo and redo pass it both as steps of their own and through the command
    // step.
    if (Outcome r; DragUnderWay(s, r)) return r;
    (s.Ed().*click)();
    return Done();
}

Outcome RunUndo(EditSession& s, const std::vector<ArgValue>&) {
    return UndoListStep(s, &Editor::UndoClick);
}

Outcome RunRedo(EditSession& s, const std::vector<ArgValue>&) {
    return UndoListStep(s, &Editor::RedoClick);
}

// ---- Commands of the command table ----------------------------------------------------------------

// CATEGORY is "main", "skin", or "-" for the two commands without a category; it and NAME compare as
// FindAction compares, without regard to case.
const Action* CommandOf(const std::vector<ArgValue>& a) {
    // Commands without a category are looked up with an empty one. A script writes '-' for it
    // because a Word argument may not be empty.
    const std::string category = a[0].Text == "-" ? std::string() : a[0].Text;
    return TheCommandTable().FindAction(a[1].Text, category);
}

// Runs during parsing, once both words are known to be non-empty. The category is tested first, so
// that a misspelt one gets its own message and not "there is no command". RunCommand depends on
// this check, as it uses the command it finds without a test for null.
bool CheckCommand(const std::vector<ArgValue>& a, std::string& error) {
    if (a[0].Text != "-" && !EqualsNoCase(a[0].Text, kCategoryMain) &&
        !EqualsNoCase(a[0].Text, kCategorySkin)) {
        error = "'" + a[0].Text + "' is not a category: main, skin or - (none)";
        return false;
    }
    const Action* c = CommandOf(a);
    if (!c) {
        error = "there is no command '" + a[1].Text + "' in the category " + a[0].Text;
        return false;
    }
    // A command can exist in the table and still need more than a session offers. It is then
    // refused with a text that says what it needs.
    const CommandNeeds needs = WhatCommandNeeds(c->Id);
    if (needs == CommandNeeds::Session) return true;
    error = "the command '" + c->Name + "' " + std::string(CommandNeedsText(needs)) +
            " (karst-tool edit --help lists the commands that run here)";
    return false;
}

Outcome RunCommand(EditSession& s, const std::vector<ArgValue>& a) {
    // A parsed step keeps its words, not the command, so it is looked up again. CheckCommand found
    // it by the same two words, hence no test for null.
    const Action* c = CommandOf(a);
    switch (c->Id) {
    case CommandId::Undo:
        // Undo and redo return through the runners of their own steps, which brings in the drag
        // check and leaves the request for a repaint below aside.
        return RunUndo(s, {});
    case CommandId::Redo:
        return RunRedo(s, {});
    case CommandId::NextFrame:
    case CommandId::PreviousFrame:
    case CommandId::ToggleEffectFrameRange:
        // These three are refused during a drag, as the frame and range steps are.
        if (Outcome r; DragUnderWay(s, r)) return r;
        break;
    default:
        break;
    }
    // The qualified name reaches the command registry's function, which takes the editor and a
    // command id; the runner around this line has the same name.
    if (karst::RunCommand(s.Ed(), c->Id) == CommandResult::OutOfMemory) {
        // The refusal is the step's; the registry's message box is not shown a second time.
        const std::string text = CommandOutOfMemoryText(c->Name);
        std::vector<RecordedMessage>& shown = s.DialogHost().messages;
        if (!shown.empty() && shown.back().text == text) shown.pop_back();
        return Refuse(text);
    }
    // Toggles of button states ask for no redraw of their own; the panes show them all the same.
    s.AskRepaint();
    return Done();
}

std::vector<std::uint8_t> VertexFlags(const TCompleteModel& m) {
    // One byte per working vertex in model order, so a position in the result is the vertex index
    // that gets printed.
    std::vector<std::uint8_t> f;
    f.reserve(m.WorkVerts.size());
    for (const auto& v : m.WorkVerts)
        f.push_back(v.Selected);
    return f;
}

std::vector<std::uint8_t> FaceFlags(const TCompleteModel& m) {
    std::vector<std::uint8_t> f;
    f.reserve(m.Tris.size());
    for (const auto& t : m.Tris)
        f.push_back(t.Selected);
    return f;
}

long long Marked(const std::vector<std::uint8_t>& flags) {
    // Counts the bytes that are not zero and does not add them up, so a flag with a value other
    // than 1 still counts once.
    return std::count_if(flags.begin(), flags.end(), [](std::uint8_t f) { return f != 0; });
}

// Nine digits bring a 32-bit float back unchanged when read again: a third prints as 0.333333343.
std::string G9(float f) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

Outcome RunPrintSelection(EditSession& s, const std::vector<ArgValue>&) {
    const TCompleteModel& m = s.Ed().Doc.Main;
    // The lists use the notation of the LIST argument, "-" for none included, so printed text can
    // be given back to select-verts or select-faces.
    s.Out() << "verts: " << CompactIndexList(VertexFlags(m)) << "\n"
            << "faces: " << CompactIndexList(FaceFlags(m)) << "\n";
    return Done();
}

Outcome RunPrintCounts(EditSession& s, const std::vector<ArgValue>&) {
    const TCompleteModel& m = s.Ed().Doc.Main;
    // The totals are the header's numbers, while the selected counts come from the flags of the
    // vertices and faces themselves.
    s.Out() << "vertices " << m.Header.NumVerts << " faces " << m.Header.NumTris << " frames "
            << m.Header.NumFrames << " selected-vertices " << Marked(VertexFlags(m)) << " selected-faces "
            << Marked(FaceFlags(m)) << "\n";
    return Done();
}

Outcome RunPrintFrame(EditSession& s, const std::vector<ArgValue>& a) {
    // Needed before the frame number is used as an index into Frames below.
    if (Outcome r = CheckFrame(s, a[0].Int); !r.Ok()) return r;
    const Editor& e = s.Ed();
    const TCompleteModel& m = e.Doc.Main;
    const int frame = static_cast<int>(a[0].Int);
    // The current frame as it will be written: its working positions, edits not yet committed included.
    const auto& verts = frame == e.Doc.CurrentFrame ? m.WorkVerts : m.Frames[static_cast<std::size_t>(frame)];
    std::string text;
    for (std::size_t i = 0; i < verts.size(); ++i)
        text += std::to_string(i) + " " + G9(verts[i].X) + " " + G9(verts[i].Y) + " " + G9(verts[i].Z) + "\n";
    s.Out() << text;
    return Done();
}

// ---- The table ----------------------------------------------------------------------------------

std::vector<EditStepDef> MakeSteps() {
    // Shared by the pan, move, rotate and scale entries, each of which takes a copy.
    const ArgSpec xyz = NumbersArg("X,Y,Z", 3);
    // The order here is the order of the help text. A lookup returns the first entry with the
    // name, so a second entry of the same name would not be reached.
    std::vector<EditStepDef> t;
    t.push_back({"pane",
                 {IntArg("W", 1, kMaxPaneSide), IntArg("H", 1, kMaxPaneSide)},
                 "every pane becomes W x H pixels (nothing is refitted)",
                 RunPane});
    t.push_back({"zoom", {KindArg(ArgKind::Positive, "Z")}, "Zoom of the flat views", RunZoom});
    t.push_back({"pan", {xyz}, "PanX, PanY, PanZ as stored (PanZ is minus the centre's Z)", RunPan});
    t.push_back({"camera",
                 {NumbersArg("YAW,PITCH,DISTANCE,SCALE", 4)},
                 "the four camera values (radians; start 5.1,1.8,80,200)",
                 RunCamera});
    t.push_back({"fit", {Choice({"all", "selected"})}, "Fit All / Fit Selected", RunFit});
    t.push_back({"frame",
                 {IntArg("N", 0, kMaxIndex)},
                 "go to frame N as the frame controls do (edits committed first)",
                 RunFrame});
    t.push_back({"mode", {Choice({"vertex", "face", "bones"})}, "the selection mode buttons", RunMode});
    t.push_back({"tool",
                 {Choice({"select", "move", "rotate", "scale", "pan"})},
                 "click that tool button (on the current one: back to the previous)",
                 RunTool});
    t.push_back({"axes",
                 {KindArg(ArgKind::Axes, "LETTERS")},
                 "X/Y/Z buttons down exactly for LETTERS (xz, y ...; - none)",
                 RunAxes});
    t.push_back({"axis-mode", {Choice({"view", "local"})}, "the axis mode", RunAxisMode});
    t.push_back(
        {"object", {Choice({"on", "off"})}, "the O button: picks grow to connected pieces", RunObject});
    t.push_back({"press",
                 {Choice({"xy", "xz", "zy", "camera"}), KindArg(ArgKind::Pixel, "X,Y"),
                  Choice({"left", "right"}), KindArg(ArgKind::Keys, "KEYS")},
                 "press at pixel X,Y of the pane (0,0 top-left), KEYS - or shift+ctrl+alt",
                 RunPress});
    t.push_back({"pointer",
                 {KindArg(ArgKind::Pixel, "X,Y")},
                 "pointer to X,Y of the last press's pane, buttons and keys as pressed",
                 RunPointer});
    t.push_back({"release", {}, "the button of the last press goes up", RunRelease});
    t.push_back({"select",
                 {Choice({"all", "none", "inverse", "connected", "touching"})},
                 "the Edit menu's selection commands",
                 RunSelect});
    t.push_back({"select-verts",
                 {KindArg(ArgKind::Indices, "LIST")},
                 "vertex selection := LIST (N, A-B joined by commas; - none), a record",
                 RunSelectVerts});
    t.push_back({"select-faces",
                 {KindArg(ArgKind::Indices, "LIST")},
                 "face selection := LIST, a record",
                 RunSelectFaces});
    t.push_back({"hide", {Choice({"selected", "unselected"})}, "Hide Selected / Hide UnSel", RunHide});
    t.push_back({"unhide", {}, "UnHide All", RunUnhide});
    // The word in braces is accepted beside the form: "range off" fills Choice, "range 2-5" fills
    // Ranges.
    t.push_back({"range",
                 {KindArg(ArgKind::Span, "A-B", {"off"})},
                 "the effect range on from frame A to frame B, or off",
                 RunRange});
    t.push_back({"origin",
                 {NumbersArg("X,Y,Z", 3, {"centre"})},
                 "the type-in's origin, or \"Use Centre of Selection\"",
                 RunOrigin});
    t.push_back({"move", {xyz}, "the Move tool current, the type-in's values set, Apply", RunMove});
    t.push_back({"rotate", {xyz}, "the Rotate tool current, the angles (degrees) set, Apply", RunRotate});
    t.push_back({"scale", {xyz}, "the Scale tool current, the factors (percent) set, Apply", RunScale});
    AddMeshEditSteps(t);
    t.push_back({"undo", {}, "Undo of the main undo list", RunUndo});
    t.push_back({"redo", {}, "Redo of the main undo list", RunRedo});
    AppendFrameEditSteps(t);
    t.push_back({"print selection",
                 {},
                 "\"verts: LIST\" and \"faces: LIST\" of the selection (- none)",
                 RunPrintSelection});
    t.push_back({"print counts",
                 {},
                 "vertices N faces N frames N selected-vertices N selected-faces N",
                 RunPrintCounts});
    t.push_back({"print frame",
                 {IntArg("N", 0, kMaxIndex)},
                 "one line per vertex of frame N: index, x, y, z",
                 RunPrintFrame});
    // The fifth field is a check applied at parsing, so an unknown or unsuitable command is
    // reported before the step runs.
    t.push_back({"command",
                 {KindArg(ArgKind::Word, "CATEGORY"), KindArg(ArgKind::Word, "NAME")},
                 "the command NAME of the command table, as its key runs it (see below)",
                 RunCommand,
                 CheckCommand});
    AppendSkinSteps(t);
    AppendPaintSteps(t);
    return t;
}

} // namespace

// ---- Public interface ---------------------------------------------------------------------------

std::string EditStepDef::Synopsis() const {
    // A Choice argument shows its words, another form its placeholder followed by any extra words:
    // "hide selected|unselected", "range A-B|off". The same text serves the help and the error
    // messages.
    std::string s = Name;
    for (const auto& a : Args) {
        s += " ";
        if (a.Kind == ArgKind::Choice) {
            for (std::size_t i = 0; i < a.Choices.size(); ++i)
                s += (i ? "|" : "") + a.Choices[i];
        } else {
            s += a.Placeholder;
            for (const auto& c : a.Choices)
                s += "|" + c;
        }
    }
    return s;
}

const std::vector<EditStepDef>& EditSteps() {
    // Built on the first call and kept until the program ends. FindEditStep and parsed steps hold
    // pointers to its entries, so nothing may be added later: growing a vector can move its
    // elements.
    static const std::vector<EditStepDef> steps = MakeSteps();
    return steps;
}

const EditStepDef* FindEditStep(std::string_view name) {
    for (const auto& s : EditSteps())
        if (s.Name == name) return &s;
    return nullptr;
}

// Tries two words before one, because a single word can be a step as well: for "skin-import
// --keep-indices a.pcx" the shorter match would take the flag as the file name. nameWords tells
// the caller how many words the name used up: 2, 1, or 0 when nothing matched.
const EditStepDef* MatchEditStep(const std::vector<std::string>& words, std::size_t at,
                                 std::size_t& nameWords) {
    nameWords = 0;
    if (at >= words.size()) return nullptr;
    if (at + 1 < words.size())
        if (const EditStepDef* two = FindEditStep(words[at] + " " + words[at + 1])) {
            nameWords = 2;
            return two;
        }
    const EditStepDef* one = FindEditStep(words[at]);
    if (one) nameWords = 1;
    return one;
}

std::string EditStepsHelp(bool (*only)(std::string_view name)) {
    std::string text;
    for (const auto& s : EditSteps()) {
        // A null `only` lists the whole table.
        if (only && !only(s.Name)) continue;
        std::string syn = s.Synopsis();
        // The help begins after 36 characters: two blanks and a synopsis padded to 34. "zoom Z" is
        // padded. "press xy|xz|zy|camera X,Y left|right KEYS" has 41 characters, so its help goes
        // to the next line, indented by 36. A synopsis of exactly 34 wraps too, since no blank
        // would be left between the two.
        if (syn.size() < 34)
            syn.resize(34, ' ');
        else
            syn += "\n" + std::string(36, ' ');
        text += "  " + syn + s.Help + "\n";
    }
    return text;
}

std::string EditStep::Text() const {
    // A step that has no definition yet shows as "?". The arguments follow as they were typed,
    // joined by blanks.
    std::string s = Def ? Def->Name : std::string("?");
    for (const auto& a : Args)
        s += " " + a.Text;
    return s;
}

bool ParseArg(const ArgSpec& spec, const std::string& text, ArgValue& value, std::string& error) {
    value = ArgValue{};
    value.Text = text;
    // Fixed words are tried before the form, which is how "off" passes where a range is expected.
    // Only Text and Choice are then set, so a runner can tell by Choice which of the two it got.
    if (std::find(spec.Choices.begin(), spec.Choices.end(), text) != spec.Choices.end()) {
        value.Choice = text;
        return true;
    }
    if (ParseKind(spec, text, value)) return true;
    // Drops what ParseKind stored before it failed; "1,2,x" for three numbers leaves two of them
    // behind.
    value = ArgValue{};
    error = "'" + text + "' is not " + FormText(spec);
    // The extra words would have been accepted too, so the message names them: "'5' is not a frame
    // range A-B or off".
    if (spec.Kind != ArgKind::Choice && !spec.Choices.empty()) error += " or " + ChoiceList(spec);
    return false;
}

namespace {

// Names the steps a word begins when it is the first of two-word names ("print").
std::string UnknownStep(const std::string& word) {
    // rfind with position 0 tests for a prefix. The blank after the word matters: it keeps names
    // that merely start with the same letters out of the list.
    std::string known;
    for (const auto& st : EditSteps())
        if (st.Name.rfind(word + " ", 0) == 0) known += (known.empty() ? "" : ", ") + st.Synopsis();
    return "unknown step '" + word + "'" + (known.empty() ? "" : " (" + known + ")");
}

std::string CountError(const EditStepDef& def, std::size_t given) {
    return "'" + def.Name + "' takes " + Plural(def.ArgCount(), "argument", "arguments") + " (" +
           def.Synopsis() + "), not " + std::to_string(given);
}

// The caller has to make sure that enough words follow `first`; both callers compare the counts
// beforehand. The step is filled in place, so it is complete only when the result is true.
bool ParseArgs(const EditStepDef& def, const std::vector<std::string>& words, std::size_t first,
               EditStep& step, std::string& error) {
    step.Def = &def;
    step.Args.assign(static_cast<std::size_t>(def.ArgCount()), ArgValue{});
    for (std::size_t i = 0; i < step.Args.size(); ++i) {
        std::string why;
        if (!ParseArg(def.Args[i], words[first + i], step.Args[i], why)) {
            error = "'" + def.Name + "' (" + def.Synopsis() + "): " + why;
            return false;
        }
    }
    // Comes after the loop, so a check can rely on all arguments having been parsed. Most useful
    // for rules that involve more than one argument, as the category and name of a command.
    if (std::string why; def.Check && !def.Check(step.Args, why)) {
        error = "'" + def.Name + "': " + why;
        return false;
    }
    return true;
}

} // namespace

bool ParseEditStep(const std::vector<std::string>& words, EditStep& step, std::string& error) {
    std::size_t nameWords = 0;
    const EditStepDef* def = MatchEditStep(words, 0, nameWords);
    if (!def) {
        error = UnknownStep(words.empty() ? std::string() : words[0]);
        return false;
    }
    // One step has to use up its words exactly; a surplus word is an error here, whereas in
    // ParseEditStepWords it begins the next step.
    if (words.size() - nameWords != def->Args.size()) {
        error = CountError(*def, words.size() - nameWords);
        return false;
    }
    return ParseArgs(*def, words, nameWords, step, error);
}

bool ParseEditStepWords(const std::vector<std::string>& words, int firstNumber, std::vector<EditStep>& steps,
                        std::string& error) {
    int number = firstNumber;
    // Nothing separates the steps, so the argument count of each entry decides where the next one
    // starts: "zoom 2 fit all" is zoom with words 0 and 1, then fit with words 2 and 3. On an
    // error the steps parsed before it remain in `steps`.
    for (std::size_t i = 0; i < words.size(); ++number) {
        const std::string where = "step " + std::to_string(number);
        std::size_t nameWords = 0;
        const EditStepDef* def = MatchEditStep(words, i, nameWords);
        if (!def) {
            error = where + ": " + UnknownStep(words[i]);
            return false;
        }
        const std::size_t first = i + nameWords;
        // Tested before ParseArgs, which indexes the words without looking at their number. The
        // message gives how many words were left after the name.
        if (first + def->Args.size() > words.size()) {
            error = where + ": " + CountError(*def, words.size() - first);
            return false;
        }
        EditStep step;
        std::string why;
        if (!ParseArgs(*def, words, first, step, why)) {
            error = where + ": " + why;
            return false;
        }
        step.Where = where;
        steps.push_back(std::move(step));
        i = first + def->Args.size();
    }
    return true;
}

namespace {

// The words of one script line up to a comment; a quoted word runs to its closing quote. False when
// a quote is not closed.
bool ScriptWords(const std::string& line, std::vector<std::string>& words) {
    // '\r' counts as a blank so that a line ending in CR LF does not carry the CR into its last
    // word; getline removes the LF alone.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && blank(line[i]))
            ++i;
        // '#' starts a comment only where a word could begin, so "a#b" stays one word.
        if (i >= line.size() || line[i] == '#') return true;
        // A quote also counts only at the start of a word. Between quotes blanks and '#' are plain
        // text, and "" gives an empty word; a quote cannot itself stand inside a quoted word.
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i]))
            ++i;
        words.push_back(line.substr(start, i - start));
    }
}

} // namespace

bool ParseEditScript(const std::string& text, const std::string& name, int firstNumber,
                     std::vector<EditStep>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = firstNumber;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        std::vector<std::string> w;
        const bool quotesClosed = ScriptWords(line, w);
        // A line whose only word has an unclosed quote leaves w empty too; it has to be reported
        // below and not skipped as blank.
        if (w.empty() && quotesClosed) continue;
        const std::string where =
            "step " + std::to_string(number++) + " (" + name + " line " + std::to_string(lineNumber) + ")";
        if (!quotesClosed) {
            error = where + ": a double quote is not closed";
            return false;
        }
        EditStep step;
        std::string why;
        if (!ParseEditStep(w, step, why)) {
            error = where + ": " + why;
            return false;
        }
        step.Where = where;
        steps.push_back(std::move(step));
    }
    return true;
}

Outcome RunEditStep(EditSession& session, const EditStep& step) {
    // End is reached whether or not the runner refused, so notifications posted by a refused step
    // are still delivered and its messages still collected.
    session.Begin();
    Outcome r = step.Def->Run(session, step.Args);
    // A message box titled "Error" is the editor refusing the step.
    bool refused = !r.Ok();
    for (const RecordedMessage& m : session.End()) {
        refused = refused || m.title == "Error";
        r.Note(UserMessage{m.text, m.title, m.title == "Error" ? MsgIcon::Error : MsgIcon::None});
    }
    // Called once, after the messages have been noted in the order they were shown. The text is
    // empty because the reasons, if any, are already among them.
    if (refused) r.Fail(std::string());
    return r;
}

std::string RefusalText(const Outcome& step) {
    // The first message titled "Error" gives the reason; the general sentence covers a refusal
    // that came without one.
    for (const UserMessage& m : step.Messages())
        if (m.title == "Error") return m.text;
    return "The editor refused the step.";
}

std::string CompactIndexList(const std::vector<std::uint8_t>& flags) {
    std::string s;
    // Each turn either skips a 0 or takes a whole run: j moves to the last marked index and i
    // continues after it. Flags 1,1,0,1 give "0-1", then "3", joined as "0-1,3". The test of j + 1
    // keeps a run that reaches the last flag inside the array.
    for (std::size_t i = 0; i < flags.size();) {
        if (!flags[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < flags.size() && flags[j + 1])
            ++j;
        if (!s.empty()) s += ",";
        s += std::to_string(i);
        if (j > i) s += "-" + std::to_string(j);
        i = j + 1;
    }
    return s.empty() ? "-" : s;
}

} // namespace karst
