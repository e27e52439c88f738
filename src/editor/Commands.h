#pragma once
// The command registry: one entry per row of the command table (config/CommandTable.h), in the
// table's order, with everything a command is: its id (and through it its key-file name, category and
// components), its caption, whether it is enabled and checked for a session, what it does (Run) and
// whether it needs the window. Menus, buttons, key bindings, the `command` step of `karst-tool edit`
// and the tests all run a command through RunCommand; the windows only map ids to their widgets and
// show the entries' state.
//
// The registry is immutable data: nothing is bound to it at run time. A command talks to the user
// through the session's Host (Document::Dialogs). A command that needs a window (the skin editor,
// the settings dialog, help, the memo...) reaches it through the session's WindowCommands, which the
// main window implements; a session without a window (karst-tool edit, the tests) has none, and those
// commands are refused there as "needs the window".
//
// Adding a command: a row at the end of the command table (a new id and a new key-file name), then
// one entry at the end of the registry (editor/Commands.cpp) with its Run; the window gives the row's
// component (menu item or button) and nothing else.
#include "config/CommandTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace karst {

class Editor;
class MeshCommandView;

// The parts of a command that only a window can do. The main window implements it and hands it to
// its session (Editor::Window); headless sessions have none.
class WindowCommands {
  public:
    virtual ~WindowCommands() = default;
    virtual void ShowSkinEditor() = 0;
    virtual void ShowSkinPainter() = 0;
    virtual void ShowModelProperties() = 0;
    virtual void ShowMemo() = 0;
    // Appends lines to the memo window and shows it.
    virtual void AppendMemo(const std::vector<std::string>& lines) = 0;
    virtual void ShowSettings() = 0;
    virtual void ShowHelpContents() = 0;
    virtual void ShowHelpKeywordSearch() = 0;
    virtual void ShowAbout() = 0;
    // File > Exit: the main window closes (its close handler asks about unsaved work).
    virtual void CloseMainWindow() = 0;
    // The window side of the mesh interchange commands (export naming, progress, the memo).
    virtual MeshCommandView& MeshView() = 0;
    // The part of a skin editor command that only its window does (closing it, its painter item):
    // 1 when it acted, 0 when it found nothing to do.
    virtual int RunSkinCommand(const Action& command) = 0;
};

// What a command needs to run:
//  - Session: runs on the session alone, exactly as from the window.
//  - Window: needs the window (a dialog of its own, a window to open, the skin editor's widgets).
//  - Unavailable: the program has no such command yet; the row is inert everywhere.
enum class CommandNeeds : std::uint8_t { Session, Window, Unavailable };

struct Command {
    CommandId Id{};
    const char* Caption = ""; // the menu item's or button's caption; empty: the key-file name
    CommandNeeds Needs = CommandNeeds::Window;
    // Whether a failure of memory part way leaves the model as it was only because the registry
    // restores it: the command edits the model, the current frame or the undo lists.
    bool EditsModel = false;
    // An edit that leaves the frame arrays and the skins alone (selection, hiding, face flags, frame
    // names): the registry keeps only the rest of the model aside while it runs, which costs the
    // vertices and triangles once rather than every frame.
    bool KeepsFrames = false;
    // An edit that is itself strongly exception-safe: everything it allocates (its new arrays, its
    // undo record, the undo list's slot) is allocated before the model changes, and the change is
    // made with steps that cannot fail. The registry keeps nothing of the model aside for it, only
    // the current frame, the modified flag and the undo mark.
    bool InPlace = false;
    bool (*Enabled)(const Editor&) = nullptr; // null: always enabled
    bool (*Checked)(const Editor&) = nullptr; // null: never checked
    // 1 when it acted, 0 when it found nothing to do.
    int (*Run)(Editor&) = nullptr;

    const Action& Row() const { return TheCommandTable().Get(Id); }
    std::string_view Name() const { return Row().Name; }
    std::string_view ShownCaption() const { return *Caption ? std::string_view(Caption) : Name(); }
    bool IsEnabled(const Editor& e) const {
        return Needs != CommandNeeds::Unavailable && (!Enabled || Enabled(e));
    }
    bool IsChecked(const Editor& e) const { return Checked && Checked(e); }
};

// The registry, one entry per command-table row in the table's order (entry i is row i + 1).
const std::vector<Command>& Commands();
const Command& CommandFor(CommandId id);

// How a run ended.
enum class CommandResult : std::uint8_t {
    Acted,       // it ran and acted
    NothingToDo, // it ran and found nothing to do (a cycle with nothing checked, a cancelled dialog)
    Disabled,    // not enabled for the session: nothing ran
    NeedsWindow, // the session has no window: nothing ran
    Unavailable, // the program has no such command
    OutOfMemory, // memory ran out: the command was refused, the model is as it was
};

// Runs a command on the session: the one place every command passes, whoever asks (menu, button,
// key, script, test). A command that runs out of memory (std::bad_alloc) is refused with one message
// "Not enough memory for NAME." (NAME its key-file name) through the session's host; for a command
// that edits the model (EditsModel), the model, the current frame, the modified flag and the undo
// lists are left as they were. Memory that runs out only after the edit was recorded in the undo list
// (while the panes and read-outs follow it) refuses nothing: the edit stands, complete and undoable,
// and the registry brings the read-outs and panes in step.
CommandResult RunCommand(Editor& editor, CommandId id);
// 1 when the command acted, else 0.
inline int Ran(CommandResult r) {
    return r == CommandResult::Acted ? 1 : 0;
}

// The command's need (Session commands run headless).
CommandNeeds WhatCommandNeeds(CommandId id);
// "runs without the window" / "needs the window" / "is not available", for messages about commands.
std::string_view CommandNeedsText(CommandNeeds needs);

// "Not enough memory for NAME.": the refusal of a command that ran out of memory.
std::string CommandOutOfMemoryText(std::string_view name);

} // namespace karst
