#pragma once
// The preferences as the editor session holds them: what a Preferences record carries over into the
// session at start-up (and at the settings dialog's "Load Now"), and what the session gives back
// before the preferences file is written. Window placements, the side panel's width and the tool
// page are the window's to apply; the colour scheme is the program's one scheme.
#include "config/Preferences.h"
#include "editor/TransformTools.h"
#include "undo/UndoPair.h"

#include <cstdint>

namespace karst {

class Document;
class Editor;

// The recent files (the first RecentCount entries; the others are emptied), the colour scheme, the
// base path, the grid check mark, the ground height and the nine undo limits.
void ApplyPreferences(const Preferences& prefs, Editor& editor);
// The same settings taken back from the session into `prefs` (the recent-file count is kept).
void CollectPreferences(const Editor& editor, Preferences& prefs);

// The limits of the three undo lists (their redo lists have none): those of the preferences, or,
// where no preferences are read (karst-tool, the benchmarks), the defaults (kDefaultMainUndoLimits,
// kDefaultSkinUndoLimits, kDefaultPaintUndoLimits). SetUndoSizeLimit gives all three undo lists the
// same largest total size in bytes (-1: none), keeping their other limits.
void ApplyUndoLimits(const UndoLimits& main, const UndoLimits& skin, const UndoLimits& paint,
                     UndoLists& lists);
void ApplyDefaultUndoLimits(UndoLists& lists);
void SetUndoSizeLimit(UndoLists& lists, std::int32_t maxSize);

// The recent-file list is `count` entries long: entries from `count` on are emptied.
void TrimRecentFiles(Document& doc, int count);

// The stored letter of a tool page and back.
ToolPage ToolPageOfLetter(ToolPageLetter letter);
ToolPageLetter LetterOfToolPage(ToolPage page);

} // namespace karst
