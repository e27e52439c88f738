#pragma once
// How a window runs a command-table row through its own components, and how its menus show the
// bindings.
//
// The main window's commands run in the core (editor/Commands.h): its menu items and buttons only
// run the registry's commands. The skin editor's commands still act on its widgets: the registry
// reaches them through the main window (WindowCommands::RunSkinCommand), and the skin editor runs
// the row here with lookups of its menu items and controls by component name. The lookups run each
// time a command runs, so a component wired later is used as it is then. What a row does follows
// its effect (config/CommandTable.h):
//  - MenuItem: the item is triggered, exactly as the user's click; a disabled or missing item does
//    nothing (0).
//  - Click: the button's click action runs as for a user click, even when the button is disabled
//    (its check state flips first when it is a toggle button).
//  - SetDownAndClick: the button is checked, then its click action runs.
//  - ToggleDown: the button's check state is inverted; no click.
//  - ToggleCheck: the check box is clicked (its state flips, its click handler runs).
//  - CycleMenu / CycleClick / CycleSetDown: the item or button after the checked one is run as
//    above (a hidden button is skipped by CycleSetDown); 0 when none is checked.
//  - StepFrame: nothing (the skin editor has none).
//
// Menus never get toolkit shortcuts: a binding is shown as text after a tab in the item's caption,
// which the menu draws in its shortcut column, and every key reaches the window's one key dispatch.
#include "config/CommandTable.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QAction;
class QWidget;

namespace karst {

struct CommandComponents {
    std::function<QAction*(const std::string& name)> MenuItem;
    std::function<QWidget*(const std::string& name)> Control;
};

// What the row does in the window: 1 when it acted, 0 when it found nothing to do.
int RunWindowCommand(const Action& command, const CommandComponents& components);

// The button's click action as for a user click, also when it is disabled.
void ClickButton(QAbstractButton* button);

// The item shows `shortcut` in its shortcut column (nothing when empty); its caption stays.
void ShowShortcutText(QAction* item, const std::string& shortcut);
// The item's caption changes (an undo item naming its record); the shortcut shown stays.
void SetCaptionKeepingShortcut(QAction* item, const QString& caption);
// The caption without the shortcut text.
QString CaptionOf(const QAction* item);
// The shortcut text shown, or empty.
QString ShortcutShown(const QAction* item);

} // namespace karst
