#pragma once
// How the windows' menus show the bindings, and how a window runs the part of a command that is its
// own.
//
// The commands run in the core (editor/Commands.h): menu items and buttons only run the registry's
// commands. The few rows whose part is a window's own (closing the skin editor, its painter item)
// come back to that window, which triggers the row's menu item: exactly as the user's click; a
// disabled or missing item does nothing (0).
//
// Menus never get toolkit shortcuts: a binding is shown as text after a tab in the item's caption,
// which the menu draws in its shortcut column, and every key reaches the window's one key dispatch.
#include "config/CommandTable.h"

#include <QString>
#include <string>

class QAction;

namespace karst {

// The item is triggered as for a user click: 1, or 0 when it is missing or disabled.
int TriggerMenuItem(QAction* item);

// The item shows `shortcut` in its shortcut column (nothing when empty); its caption stays.
void ShowShortcutText(QAction* item, const std::string& shortcut);
// The item's caption changes (an undo item naming its record); the shortcut shown stays.
void SetCaptionKeepingShortcut(QAction* item, const QString& caption);
// The caption without the shortcut text.
QString CaptionOf(const QAction* item);
// The shortcut text shown, or empty.
QString ShortcutShown(const QAction* item);

} // namespace karst
