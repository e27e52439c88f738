#pragma once
// The steps of an edit script: a word followed by a fixed number of arguments, run in order on one
// EditSession. `karst-tool edit` reads them from a script file and its command line, the edit fuzzer
// builds them from its bytes, and both run them through RunEditStep.
//
// Every step is one entry of the table EditSteps() returns: its word, the kinds of its arguments
// (which fix their number, their form, the parser and the synopsis of the help), one help line, and
// the function that runs it. How to add a step: write its runner in EditSteps.cpp and add one entry
// to the table; when an argument has a form no kind describes yet, add an ArgKind, its parsing in
// ParseArg, its placeholder text and its generator in the edit fuzzer. The kinds and specs of the
// arguments are in script/StepArgs.h; the runners and the table share script/StepHelpers.h.
//
// Two kinds of failure: a step whose word is unknown or whose arguments have the wrong number or form
// is a usage error, found by parsing before anything runs; a step the editor refuses (it shows an
// error message, or the step names an element or frame the model does not have) is refused when it
// runs, with the text the editor would show.
#include "platform/Outcome.h"
#include "script/EditSession.h"
#include "script/StepArgs.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace karst {

// What running a step comes to is an Outcome: done, or failed when the step is refused. A runner
// refuses with the text the editor would show (script/StepHelpers.h); RunEditStep adds the message
// boxes shown while the step ran, in order, and refuses a step during which the editor showed an
// error (a box titled "Error").

struct EditStepDef {
    std::string Name; // one word, or two when steps share the first ("print frame")
    std::vector<ArgSpec> Args;
    std::string Help; // one line
    Outcome (*Run)(EditSession& session, const std::vector<ArgValue>& args) = nullptr;
    // What the arguments must satisfy together, checked when the step is parsed (a usage error
    // otherwise, with the reason in `error`); null when each argument's form is enough.
    bool (*Check)(const std::vector<ArgValue>& args, std::string& error) = nullptr;

    int ArgCount() const { return static_cast<int>(Args.size()); }
    // "pane W H", "mode vertex|face|bones", "print frame N".
    std::string Synopsis() const;
};

// The frame, copy and paste steps (script/FrameEditSteps.cpp), added to the table by MakeSteps.
void AppendFrameEditSteps(std::vector<EditStepDef>& steps);
// The skin editor's and the skin painter's steps (script/EditSkinSteps.cpp, script/EditPaintSteps.cpp),
// which the table takes last.
void AppendSkinSteps(std::vector<EditStepDef>& steps);
void AppendPaintSteps(std::vector<EditStepDef>& steps);

// Every step, in the order the help lists them.
const std::vector<EditStepDef>& EditSteps();
// The mesh-editing steps (MeshEditSteps.cpp): create-vertex, build-face, delete, delete-isolated,
// mirror, flip, weld, subdivide, extrude; the table takes them after the transform steps.
void AddMeshEditSteps(std::vector<EditStepDef>& table);
// The step of a name ("pane", "print frame"), or null.
const EditStepDef* FindEditStep(std::string_view name);
// The step whose name starts at words[at]: a two-word name ("print counts") before a one-word one.
// nameWords answers how many words the name took.
const EditStepDef* MatchEditStep(const std::vector<std::string>& words, std::size_t at,
                                 std::size_t& nameWords);
// The help: one line per step, its synopsis padded to a column and its help line; with `only`, the
// steps it accepts.
std::string EditStepsHelp(bool (*only)(std::string_view name) = nullptr);

// A step ready to run.
struct EditStep {
    const EditStepDef* Def = nullptr;
    std::vector<ArgValue> Args;
    std::string Where; // for messages: "step 3", "step 1 (edit.txt line 4)"

    // The step as written: its name and arguments.
    std::string Text() const;
};

// Parses one argument by its spec; on a wrong form answers false with the reason in `error`.
bool ParseArg(const ArgSpec& spec, const std::string& text, ArgValue& value, std::string& error);
// Parses one step from exactly its words: its name, then its arguments.
bool ParseEditStep(const std::vector<std::string>& words, EditStep& step, std::string& error);
// Splits a run of words (a command line) into steps, each name taking its fixed number of following
// arguments. The steps are numbered from firstNumber ("step N").
bool ParseEditStepWords(const std::vector<std::string>& words, int firstNumber, std::vector<EditStep>& steps,
                        std::string& error);
// A script: one step per line; a word starting with "#" starts a comment that runs to the end of the
// line; blank lines are ignored. A word starting with a double quote runs to the next double quote
// (blanks included, the quotes left out), so a step's argument may hold blanks. The steps are numbered from
// firstNumber; `name` names the script in messages ("step N (NAME line L)").
bool ParseEditScript(const std::string& text, const std::string& name, int firstNumber,
                     std::vector<EditStep>& steps, std::string& error);

// Runs one step on the session (with the session's host answering its dialogs, the panes repainted as
// the window would after it).
Outcome RunEditStep(EditSession& session, const EditStep& step);
// Why a refused step was refused: the first of its messages titled "Error" (the runner's own reason,
// else the editor's first error box), or "The editor refused the step.".
std::string RefusalText(const Outcome& step);

// "0-3,7,9-10" for the marked positions of a flag array, "-" for none.
std::string CompactIndexList(const std::vector<std::uint8_t>& flags);

} // namespace karst
