#pragma once
// The commands of the command table that act on the editor session alone, run without a window.
// `karst-tool edit` runs them by name (its `command` step), and the main window uses them for the
// rows that change session state without a component of their own to click: the "set down" and
// "inverted, no click" rows, the cycles over the selection modes and tools, and the frame steps.
//
// Every row is one of three kinds:
//  - Session: runs here, on the session, exactly as the window's command does.
//  - Window: opens a window or a dialog (file dialogs, the skin editor, the settings dialog, help),
//    closes the main window, or belongs to the skin editor's window; only the window runs it.
//  - Unavailable: the program has no such command yet; the row is inert everywhere.
#include "config/CommandTable.h"

#include <optional>
#include <string_view>

namespace karst {

class Editor;

enum class CommandNeeds : std::uint8_t { Session, Window, Unavailable };

CommandNeeds WhatCommandNeeds(CommandId id);

// Runs a Session command: 1 when it acted, 0 when it found nothing to do (a cycle with nothing
// checked or down). Nothing for a command of the other kinds.
std::optional<int> RunSessionCommand(Editor& editor, CommandId id);

// "needs the window" / "is not available", for messages about commands that do not run headless.
std::string_view CommandNeedsText(CommandNeeds needs);

} // namespace karst
