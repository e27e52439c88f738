#pragma once
// Key bindings. A Keystroke binds one key chord to one command of the command table; a CommandList
// is an ordered list of them. The main window owns the live list; the settings dialog edits a working
// copy and copies it back on Ok.
//
// Order matters: where two keystrokes have the same chord for commands of the same window (possible
// from a hand-edited key file), the first in list order runs. A keystroke without a command (the key
// file named an unknown command) or without a key is inert: it never dispatches and is not written
// to the key file.
//
// Lists never touch menus. The windows show bindings as text beside their menu items, refreshed from
// the live list alone (RefreshAllShortcuts), so a working copy cannot leave a stale shortcut behind.
// No toolkit shortcut is registered: every key goes through the windows' one key dispatch.
#include "config/CommandTable.h"
#include "config/Keys.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karst {

struct Keystroke : KeyChord {
    const Action* Command = nullptr; // null: inert

    bool Inert() const { return Command == nullptr || Key == 0; }
    const KeyChord& Chord() const { return *this; }

    friend bool operator==(const Keystroke& a, const Keystroke& b) {
        return a.Chord() == b.Chord() && a.Command == b.Command;
    }
};

// The window whose key dispatch serves a category: the main window serves "Main" and the two rows
// without a category, the skin editor "Skin". Other categories are served by no window.
bool SameKeyWindow(std::string_view categoryA, std::string_view categoryB);

class CommandList {
  public:
    explicit CommandList(const CommandTable* table = nullptr) : table_(table) {}

    const CommandTable* Table() const { return table_; }
    void SetTable(const CommandTable* table) { table_ = table; }
    const std::vector<Keystroke>& Keystrokes() const { return keys_; }
    std::size_t Size() const { return keys_.size(); }
    bool Empty() const { return keys_.empty(); }

    // Appends a keystroke bound to FindAction(name, category); inert when no command matches.
    void AddBinding(std::string_view name, std::string_view category, const KeyChord& chord);
    // Appends a keystroke for `command` (may be null: inert).
    void Append(const Action* command, const KeyChord& chord);

    // The first keystroke in list order with exactly this chord whose command's category equals
    // `category` (without regard to case); null when none.
    const Keystroke* FindBindingByKey(const KeyChord& chord, std::string_view category) const;
    // The first keystroke whose command's name and category equal the given texts; null when none.
    const Keystroke* FindBindingByCommand(std::string_view name, std::string_view category) const;
    const Keystroke* FindBindingByCommand(const Action& command) const;
    // The first keystroke with exactly this chord whose command the window serving `category` runs
    // (see SameKeyWindow); what that window's dispatch runs for the chord.
    const Keystroke* FindBindingForWindow(const KeyChord& chord, std::string_view category) const;

    // The settings dialog's Assign: the chord is first taken from whichever command the same window
    // would run for it (that keystroke is removed); then the command's first binding gets the chord,
    // or, when it has none, a new keystroke is appended. Afterwards the chord belongs to this command
    // alone within its window. An unknown command only loses the chord for others.
    void AssignKey(std::string_view name, std::string_view category, const KeyChord& chord);

    // Removes the keystroke at `index` (no effect beyond the end).
    void RemoveAt(std::size_t index);
    // Removes every keystroke of the command; the number removed.
    std::size_t RemoveBindings(std::string_view name, std::string_view category);
    // Removes the inert keystrokes.
    void DropInert();
    void Clear() { keys_.clear(); }

    // Copies the other list's keystrokes and its command-table reference.
    void CopyFrom(const CommandList& other) { *this = other; }

    friend bool operator==(const CommandList& a, const CommandList& b) {
        return a.table_ == b.table_ && a.keys_ == b.keys_;
    }

  private:
    const CommandTable* table_;
    std::vector<Keystroke> keys_;
};

// The text a command's menu item shows beside its caption: the ShortcutText of the command's first
// binding in `list`, or empty.
std::string MenuShortcutText(const CommandList& list, const Action& command);

// Calls `show` once for every command of the list's table that has a menu item, with that item's
// text (empty for commands without a binding), so the window sets every item and clears every stale
// one. The window knows which of its menus holds the item from the command's category ("Skin": the
// skin editor's, otherwise the main window's).
void RefreshAllShortcuts(const CommandList& list,
                         const std::function<void(const Action& command, const std::string& text)>& show);

} // namespace karst
