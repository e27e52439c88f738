/*
 * Carries the user's settings between a Preferences record and the running editor, and translates
 * tool pages to their stored letters and back. ApplyPreferences and CollectPreferences mirror each
 * other, so a setting added to one needs its line in the other. The undo limits pass through
 * SetLimits on the way in and LimitsOf on the way out.
 */
#include "editor/EditorSettings.h"

#include "editor/Editor.h"

#include <algorithm>

namespace karst {

namespace {

// Only the three limits are written; nodes already in the list are not dropped here.
void SetLimits(UndoList& list, const UndoLimits& limits) {
    list.MaxNodes = limits.MaxNodes;
    list.MinNodes = limits.MinNodes;
    list.MaxSize = limits.MaxSize;
}

// The values are matched by position, so their order must follow the members of UndoLimits.
UndoLimits LimitsOf(const UndoList& list) {
    return {list.MaxNodes, list.MinNodes, list.MaxSize};
}

} // namespace

// The count is clamped before the cast, because a negative number turned into size_t would be huge
// and clear nothing. A count of -3 acts as 0 and empties the whole list.
void TrimRecentFiles(Document& doc, int count) {
    for (std::size_t i = static_cast<std::size_t>(std::clamp(count, 0, Document::kRecentCount));
         i < doc.RecentFiles.size(); ++i)
        doc.RecentFiles[i].clear();
}

void ApplyPreferences(const Preferences& prefs, Editor& editor) {
    Document& doc = editor.Doc;
    for (std::size_t i = 0; i < doc.RecentFiles.size() && i < prefs.RecentFiles.size(); ++i)
        doc.RecentFiles[i] = prefs.RecentFiles[i];
    // Must follow the copy, which also brings over entries past the count. With a count of 4,
    // entries 0 to 3 stay.
    TrimRecentFiles(doc, prefs.RecentCount);
    editor.Res().colours = prefs.Colours;
    doc.BasePath = prefs.BasePath;
    editor.Display.ShowGrid = prefs.Grid;
    editor.View.GroundHeight = prefs.GroundHeight;
    ApplyUndoLimits(prefs.MainUndo, prefs.SkinUndo, prefs.PaintUndo, editor.Undo);
}

void ApplyUndoLimits(const UndoLimits& main, const UndoLimits& skin, const UndoLimits& paint,
                     UndoLists& lists) {
    SetLimits(lists.Main.Undos, main);
    SetLimits(lists.Skin.Undos, skin);
    SetLimits(lists.Paint.Undos, paint);
}

void ApplyDefaultUndoLimits(UndoLists& lists) {
    ApplyUndoLimits(kDefaultMainUndoLimits, kDefaultSkinUndoLimits, kDefaultPaintUndoLimits, lists);
}

// Any negative size is stored as -1, so -20 becomes -1, while 0 is kept as a real limit of 0.
void SetUndoSizeLimit(UndoLists& lists, std::int32_t maxSize) {
    for (UndoPair* pair : {&lists.Main, &lists.Skin, &lists.Paint})
        pair->Undos.MaxSize = maxSize < 0 ? -1 : maxSize;
}

// The limits are read from the live lists, so a size set through SetUndoSizeLimit ends up in the
// preferences too.
void CollectPreferences(const Editor& editor, Preferences& prefs) {
    const Document& doc = editor.Doc;
    for (std::size_t i = 0; i < doc.RecentFiles.size() && i < prefs.RecentFiles.size(); ++i)
        prefs.RecentFiles[i] = doc.RecentFiles[i];
    prefs.Colours = editor.Res().colours;
    prefs.BasePath = doc.BasePath;
    prefs.Grid = editor.Display.ShowGrid;
    prefs.GroundHeight = editor.View.GroundHeight;
    prefs.MainUndo = LimitsOf(editor.Undo.Main.Undos);
    prefs.SkinUndo = LimitsOf(editor.Undo.Skin.Undos);
    prefs.PaintUndo = LimitsOf(editor.Undo.Paint.Undos);
}

// Modify leaves the switch instead of returning, so a value outside the enumeration also ends at
// the Modify page.
ToolPage ToolPageOfLetter(ToolPageLetter letter) {
    switch (letter) {
    case ToolPageLetter::Create:
        return ToolPage::Create;
    case ToolPageLetter::Bones:
        return ToolPage::Bones;
    case ToolPageLetter::View:
        return ToolPage::View;
    case ToolPageLetter::Modify:
        break;
    }
    return ToolPage::Modify;
}

// Inverse of ToolPageOfLetter for the four pages, with the same fallback to Modify.
ToolPageLetter LetterOfToolPage(ToolPage page) {
    switch (page) {
    case ToolPage::Create:
        return ToolPageLetter::Create;
    case ToolPage::Bones:
        return ToolPageLetter::Bones;
    case ToolPage::View:
        return ToolPageLetter::View;
    case ToolPage::Modify:
        break;
    }
    return ToolPageLetter::Modify;
}

} // namespace karst
