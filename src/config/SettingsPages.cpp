/*
 * Converts between undo limits and the control values of an undo page, and works out the lists and
 * labels of the keyboard page. The functions keep no state of their own: ShowUndoPage and
 * StoreUndoPage form a pair around the controls, while the keyboard functions only read the
 * command table or the working list they are given.
 */
#include "config/SettingsPages.h"

#include "config/NoCase.h"

#include <algorithm>

namespace karst {

UndoPageControls ShowUndoPage(const UndoLimits& limits, UndoPageControls c) {
    c.MinChecked = limits.MinNodes >= 0;
    c.Selected = UndoPageControls::Maximum::None;
    if (c.MinChecked) c.MinUndo = std::min(limits.MinNodes, kMaxMinUndo);
    if (limits.MaxNodes >= 0) {
        c.MaxUndo = std::min(limits.MaxNodes, kMaxMaxUndo);
        c.Selected = UndoPageControls::Maximum::Nodes;
    }
    // Tested after MaxNodes, so when both maxima are set the size is the one selected, and
    // StoreUndoPage then leaves the node maximum at -1.
    if (limits.MaxSize >= 0) {
        // The limit is in bytes and the box in kilobytes: 1500 shows as 1, which is stored back as
        // 1024.
        c.MaxSizeKb = std::min(limits.MaxSize / 1024, kMaxMaxSizeKb);
        c.Selected = UndoPageControls::Maximum::Size;
    }
    c.LimitChecked = !(limits.MaxNodes == -1 && limits.MinNodes == -1 && limits.MaxSize == -1);
    return c;
}

UndoLimits StoreUndoPage(const UndoPageControls& c) {
    UndoLimits l;
    if (!c.LimitChecked) return l;
    if (c.MinChecked) l.MinNodes = std::clamp(c.MinUndo, 0, kMaxMinUndo);
    // The size below is clamped before it is multiplied, so its largest result, 32767 * 1024 =
    // 33553408, fits an int32.
    if (c.Selected == UndoPageControls::Maximum::Nodes) l.MaxNodes = std::clamp(c.MaxUndo, 0, kMaxMaxUndo);
    if (c.Selected == UndoPageControls::Maximum::Size)
        l.MaxSize = std::clamp(c.MaxSizeKb, 0, kMaxMaxSizeKb) * 1024;
    return l;
}

std::string UndoSizeText(std::int64_t bytes) {
    return std::to_string(bytes / 1024) + " kb";
}

std::string BasePathOnOk(std::string path) {
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

std::string_view KeyboardCategory(int item) {
    switch (item) {
    case 0:
        return kCategoryMain;
    case 1:
        return kCategorySkin;
    default:
        return "SkinP";
    }
}

std::vector<const Action*> KeyboardCommands(const CommandTable& table, std::string_view category) {
    std::vector<const Action*> out;
    const bool main = EqualsNoCase(category, kCategoryMain);
    for (const Action& a : table.Actions())
        if (EqualsNoCase(a.Category, category) || (main && a.Category.empty())) out.push_back(&a);
    // Commands with equal names keep their table order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Action* x, const Action* y) { return x->Name < y->Name; });
    return out;
}

std::string CurrentShortcutLabel(const CommandList& working, const Action& command) {
    const std::string text = MenuShortcutText(working, command);
    return text.empty() ? "< undefined >" : text;
}

std::string UsedByLabel(const CommandList& working, const KeyChord& chord, std::string_view category) {
    const Keystroke* k = working.FindBindingForWindow(chord, category);
    return k ? k->Command->Name : std::string();
}

} // namespace karst
