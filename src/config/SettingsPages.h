#pragma once
// The rules of the settings dialog's pages that do not need a window: the undo pages, the base path
// on Ok, and the Keyboard page's lists and labels. The dialog keeps its controls in step with these.
//
// How the dialog uses the bindings: it edits a working copy of the live CommandList (CopyFrom when
// shown), assigns on the copy only, and on Ok copies it back and refreshes the menu texts from the
// live list (RefreshAllShortcuts). A working copy never touches a menu, so Cancel has nothing to
// undo.
#include "config/CommandList.h"
#include "config/Preferences.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karst {

// The controls of one undo page ("Options" page, group " Undo ").
struct UndoPageControls {
    // The radio buttons "Maximum Undo's" and "Maximum Undo List Size", or neither.
    enum class Maximum { None, Nodes, Size };

    bool LimitChecked = true; // "Limit Undo List Size"
    bool MinChecked = false;  // "Minimum Number of Undo's"
    int MinUndo = 0;          // MinUndoEdit, 0 ... 999
    Maximum Selected = Maximum::Size;
    int MaxUndo = 0;       // MaxUndoEdit, 0 ... 32767
    int MaxSizeKb = 16384; // MaxUndoSizeEdit, 0 ... kMaxMaxSizeKb in steps of 512, in kb
};

constexpr int kMaxMinUndo = 999;
constexpr int kMaxMaxUndo = 32767;
// Every size a list's limit holds (a signed 32-bit byte count), so the default limits and any stored
// one show as they are and Ok keeps them.
constexpr int kMaxMaxSizeKb = 2147483647 / 1024;

// Shows `limits` on the controls: a limit that is set (>= 0) goes into its box (clamped to the box's
// range) and checks or selects it; boxes of limits that are not set keep their values. Neither
// radio button is selected when neither maximum is set, so showing a page and storing it again never
// adds a limit, whatever the page shown before had selected. "Limit Undo List Size" is checked
// unless all three are -1.
UndoPageControls ShowUndoPage(const UndoLimits& limits, UndoPageControls controls);
// The limits the controls stand for: all -1 unless "Limit Undo List Size" is checked; then the
// minimum when its box is checked and the selected maximum, if any.
UndoLimits StoreUndoPage(const UndoPageControls& controls);

// "Current Size of Undo Buffer :" read-out: whole kilobytes followed by " kb".
std::string UndoSizeText(std::int64_t bytes);

// The base path as Ok stores it: a separator is appended unless the path already ends in "/" or "\"
// (an empty path stays empty).
std::string BasePathOnOk(std::string path);

// The category the Keyboard page's category box item stands for: 0 "Main", 1 "Skin", 2 "SkinP" (the
// skin painter, which has no commands).
std::string_view KeyboardCategory(int item);

// The commands the Keyboard page lists for a category, sorted by name. "Main" also lists the two
// commands without a category, which the main window runs.
std::vector<const Action*> KeyboardCommands(const CommandTable& table, std::string_view category);

// "Current Shortcut:" for a command: the ShortcutText of its first binding, or "< undefined >".
std::string CurrentShortcutLabel(const CommandList& working, const Action& command);

// "Shortcut Already used by:" for a captured chord: the name of the command that the same window
// runs for it, or empty.
std::string UsedByLabel(const CommandList& working, const KeyChord& chord, std::string_view category);

} // namespace karst
