#pragma once
// An undo list and its redo list, each the other's partner, with the caption prefixes "Undo " and
// "Redo ". The program keeps three: the main editor's, the skin editor's and the skin painter's
// (UndoLists). Redo is Undo run on Redos.
#include "undo/UndoList.h"

namespace karst {

struct UndoPair {
    UndoList Undos{"Undo "};
    UndoList Redos{"Redo "};

    UndoPair();
    UndoPair(const UndoPair&) = delete;
    UndoPair& operator=(const UndoPair&) = delete;

    // Empties both lists (File > New does this for the main and skin pairs).
    void Clear();
};

// The six lists of the program. They are made without limits; the limits of each Undos list come
// from the preferences, or where none are read from their defaults (editor/EditorSettings.h,
// ApplyUndoLimits); the Redos lists have none.
struct UndoLists {
    UndoPair Main;  // main window: pushed by selection, transform and mesh edits
    UndoPair Skin;  // skin editor
    UndoPair Paint; // skin painter: strokes and colour range replacement
};

} // namespace karst
