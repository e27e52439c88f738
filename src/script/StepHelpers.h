#pragma once
// What the runners and tables of the edit steps share (script/EditSteps.cpp, FrameEditSteps.cpp,
// MeshEditSteps.cpp, EditSkinSteps.cpp, EditPaintSteps.cpp): the outcomes a runner answers with and
// the argument specs the tables are written with.
#include "platform/Outcome.h"
#include "script/StepArgs.h"

#include <string>
#include <vector>

namespace karst {

class EditSession;

// The step ran.
inline Outcome Done() {
    return Outcome::Success();
}
// The step is refused with `message` (title "Error"), or, without one, with the editor's own.
Outcome Refuse(std::string message);

// The editor ignores frame changes, effect range changes, Undo, Redo, Apply and mesh edits while a
// move, rotate or scale drag is under way (its frames are fixed at its press): true, with `r` the
// refusal telling so, when one is.
bool DragUnderWay(const EditSession& s, Outcome& r);

// "1 vertex", "3 vertices".
std::string Plural(long long n, const char* one, const char* many);

// Argument specs: the placeholder `name` of the synopsis, the words accepted besides the kind's form.
ArgSpec Choice(std::vector<std::string> words);
ArgSpec IntArg(std::string name, long long lo, long long hi, std::vector<std::string> words = {});
ArgSpec NumbersArg(std::string name, int count, std::vector<std::string> words = {});
ArgSpec IntsArg(std::string name, int count, long long lo, long long hi);
ArgSpec KindArg(ArgKind kind, std::string name, std::vector<std::string> words = {});
ArgSpec FileArg(std::string name, std::vector<std::string> extensions);
ArgSpec PixelArg(); // "X,Y"

} // namespace karst
