/*
 * Keeps key bindings in one ordered vector and answers each lookup by scanning it from the front,
 * so the earliest match wins. Keystrokes hold pointers to the attached table's commands, so that
 * table must outlive the list. Edits change this vector alone; the menu functions at the end only
 * read it and turn its keystrokes into shortcut text.
 */
#include "config/CommandList.h"

#include "config/NoCase.h"

#include <algorithm>

namespace karst {

namespace {

// Maps an empty category to "Main", so a chord on a row without a category competes with the main
// window's chords.
std::string_view WindowOf(std::string_view category) {
    return category.empty() ? kCategoryMain : category;
}

} // namespace

bool SameKeyWindow(std::string_view a, std::string_view b) {
    return EqualsNoCase(WindowOf(a), WindowOf(b));
}

// Without a table or a matching row the keystroke is still appended, with a null command;
// AssignKey appends nothing in that case.
void CommandList::AddBinding(std::string_view name, std::string_view category, const KeyChord& chord) {
    Append(table_ ? table_->FindAction(name, category) : nullptr, chord);
}

void CommandList::Append(const Action* command, const KeyChord& chord) {
    Keystroke k;
    static_cast<KeyChord&>(k) = chord;
    k.Command = command;
    keys_.push_back(k);
}

// Inert() is tested first because it rules out a null Command before Category is read. The result
// points into the vector, so adding or removing keystrokes can invalidate it.
const Keystroke* CommandList::FindBindingByKey(const KeyChord& chord, std::string_view category) const {
    for (const Keystroke& k : keys_)
        if (!k.Inert() && k.Chord() == chord && EqualsNoCase(k.Command->Category, category)) return &k;
    return nullptr;
}

const Keystroke* CommandList::FindBindingByCommand(std::string_view name, std::string_view category) const {
    for (const Keystroke& k : keys_)
        if (k.Command && EqualsNoCase(k.Command->Name, name) && EqualsNoCase(k.Command->Category, category))
            return &k;
    return nullptr;
}

// Compares addresses, so the argument must be the table's own Action, not a copy.
const Keystroke* CommandList::FindBindingByCommand(const Action& command) const {
    for (const Keystroke& k : keys_)
        if (k.Command == &command) return &k;
    return nullptr;
}

const Keystroke* CommandList::FindBindingForWindow(const KeyChord& chord, std::string_view category) const {
    for (const Keystroke& k : keys_)
        if (!k.Inert() && k.Chord() == chord && SameKeyWindow(k.Command->Category, category)) return &k;
    return nullptr;
}

void CommandList::AssignKey(std::string_view name, std::string_view category, const KeyChord& chord) {
    if (chord.Key != 0) {
        // Eviction must precede the assignment; run afterwards, it would also erase the keystroke
        // that just received the chord.
        keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                                   [&](const Keystroke& k) {
                                       return !k.Inert() && k.Chord() == chord &&
                                              SameKeyWindow(k.Command->Category, category);
                                   }),
                    keys_.end());
    }
    for (Keystroke& k : keys_) {
        if (k.Command && EqualsNoCase(k.Command->Name, name) && EqualsNoCase(k.Command->Category, category)) {
            // Only the chord part is overwritten; a chord with key 0 leaves the keystroke listed
            // but inert.
            static_cast<KeyChord&>(k) = chord;
            return;
        }
    }
    const Action* command = table_ ? table_->FindAction(name, category) : nullptr;
    if (command) Append(command, chord);
}

void CommandList::RemoveAt(std::size_t index) {
    if (index < keys_.size()) keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t CommandList::RemoveBindings(std::string_view name, std::string_view category) {
    const std::size_t before = keys_.size();
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                               [&](const Keystroke& k) {
                                   return k.Command && EqualsNoCase(k.Command->Name, name) &&
                                          EqualsNoCase(k.Command->Category, category);
                               }),
                keys_.end());
    return before - keys_.size();
}

void CommandList::DropInert() {
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), [](const Keystroke& k) { return k.Inert(); }),
                keys_.end());
}

// Keyless bindings are passed over: if the command's first keystroke has no key and its second has
// one, the second supplies the text.
std::string MenuShortcutText(const CommandList& list, const Action& command) {
    for (const Keystroke& k : list.Keystrokes())
        if (k.Command == &command && !k.Inert()) return ShortcutText(k);
    return {};
}

void RefreshAllShortcuts(const CommandList& list,
                         const std::function<void(const Action& command, const std::string& text)>& show) {
    if (!list.Table()) return;
    for (const Action& a : list.Table()->Actions())
        if (!a.MenuItem().empty()) show(a, MenuShortcutText(list, a));
}

} // namespace karst
