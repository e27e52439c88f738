#pragma once
// What a key press runs in the main window and in the skin editor, decided from the key, the live
// bindings and a little window state. The windows translate the toolkit's key event into KeyInput
// once and register no toolkit shortcuts, so each press reaches exactly one dispatch and runs a
// command at most once.
//
// Main window, in this order (the steps are independent: a key bound in step 2 still takes part in
// steps 3 and 4):
//   1. When a control of the window holds the input focus (an edit box of a tool panel), nothing
//      happens at all, not even the key-code read-out.
//   2. The first binding in list order with exactly this key and these modifiers whose command the
//      main window serves (category "Main", or no category) runs.
//   3. Only with none of Shift, Alt and Ctrl held: Enter while creating vertices appends a vertex at
//      the last press point; F9 appends a line of coordinates to the memo window.
//   4. Ctrl+F (with Ctrl held) while the selection mode is Face clicks FlipNormalBut.
// Step 3 and 4 look at the window state as the bound command left it: the window evaluates
// FixedMainKeys after running the command of MainKeyCommand.
//
// Skin editor: the first binding of category "Skin" for the chord runs; there are no fixed keys. The
// skin painter does not consult the bindings.
#include "config/CommandList.h"
#include "document/InputEvent.h"

namespace karst {

// Step 2: the command the main window runs for the key, or null.
const Action* MainKeyCommand(const KeyInput& key, const CommandList& live);

struct MainWindowKeyState {
    bool CreatingVertex = false; // the interaction state is vertex creation
    bool FaceMode = false;       // the selection mode is Face
};

// Steps 3 and 4.
struct FixedKeyEffects {
    bool AppendVertex = false;   // Enter while creating vertices
    bool AppendMemoLine = false; // F9
    bool FlipNormals = false;    // Ctrl+F in face mode
};
FixedKeyEffects FixedMainKeys(const KeyInput& key, const MainWindowKeyState& state);

// The whole main-window dispatch for a press, with the state taken before the command runs (for
// callers that do not need the order of the steps).
struct MainKeyOutcome {
    bool Ignored = false;            // a control had the focus: nothing happens
    const Action* Command = nullptr; // step 2
    FixedKeyEffects Fixed;           // steps 3 and 4
};
MainKeyOutcome DispatchMainKey(const KeyInput& key, const CommandList& live, bool controlHasFocus,
                               const MainWindowKeyState& state);

// The command the skin editor runs for the key, or null.
const Action* SkinKeyCommand(const KeyInput& key, const CommandList& live);

} // namespace karst
