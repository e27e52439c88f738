#pragma once
// The bindings of the starter key file shipped in data/ ("KARST.KEY"): the keys that the program's
// own hints name ("Set Pan Views mode On/Off (P)", "Set selection mode to Vertices (V)", "Next Frame
// (+)", "Select Vertex (F5)" ...), and Ctrl+Z and Ctrl+Y for Undo and Redo as the skin painter's
// menu has them. The program itself has no built-in bindings: a user without a key file of their own
// gets these from the installed starter file.
#include "config/CommandList.h"

#include <vector>

namespace karst {

struct StarterBinding {
    CommandId Command;
    KeyChord Chord;
};

// In the file's order.
const std::vector<StarterBinding>& StarterBindings();

// The starter bindings as a list over `table`.
CommandList StarterKeyList(const CommandTable& table);

} // namespace karst
