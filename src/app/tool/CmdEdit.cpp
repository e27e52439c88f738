// karst-tool edit: the editor's commands in a batch. The steps are parsed completely before the model
// is loaded, so a usage error never leaves work half done; they then run in one headless editor
// session (script/EditSession.h, script/EditSteps.h) and the result is written as convert writes.
// karst-tool skin runs the same way with the skin editor's steps only.
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "config/SupportPaths.h"
#include "config/Preferences.h"
#include "editor/Commands.h"
#include "formats/ModelFile.h"
#include "formats/Pak.h"
#include "image/Palette.h"
#include "platform/FileAccess.h"
#include "platform/Host.h"
#include "script/EditSkinSteps.h"
#include "script/EditSteps.h"

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

namespace karst::tool {
namespace {

// 16 * 1048576 = 16777216 bytes, passed to both ways of reading a script. The message in
// ReadScript spells out "16 MiB" and has to change with it.
constexpr std::uint64_t kMaxScriptBytes = 16 * 1024 * 1024;
// --undo-limit MB: whole mebibytes, as many as a list's size limit (a signed 32-bit byte count) holds.
constexpr std::int32_t kMaxUndoLimitMb = 2047;

// The command running the steps, and the steps it takes (null: every step).
struct StepsCommand {
    // Used in messages and in the hint to --help, so it has to be the name the user typed as the
    // command.
    const char* name;
    // Given the step's name from its definition; false makes RunSteps end with a usage error
    // before the model is loaded.
    bool (*allowed)(std::string_view step);
};

// Returns the exit status so that a caller can print and leave in one statement. ScanArgs uses it
// for the message alone and reports failure through an empty optional.
int Usage(const StepsCommand& c, const std::string& message) {
    std::cerr << "karst-tool " << c.name << ": " << message << " (see karst-tool " << c.name << " --help)\n";
    return kExitUsage;
}

// The optionals keep "not given" apart from "given but empty". RunSteps depends on that: a missing
// palette file, for one, is an error only if the option was given.
struct EditArgs {
    std::string in, out;
    std::optional<std::string> basePath, palette, script, undoLimit;
    std::vector<std::string> words; // the steps of the command line
};

// Options may stand anywhere; every other argument is IN, OUT or a step's word. Step arguments never
// start with "--", so "-", "-5,3" and the like stay arguments; the words of skin-import's choice
// ("--keep-indices") are a step's words too.
std::optional<EditArgs> ScanArgs(const StepsCommand& c, const std::vector<std::string>& args) {
    EditArgs r;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A bare "--" has size 2 and counts as positional, as do the flags that belong to a skin
        // step. What is left must be one of the four options below.
        if (a.rfind("--", 0) != 0 || a.size() == 2 || IsSkinStepFlag(a)) {
            positional.push_back(a);
            continue;
        }
        // Only the first '=' splits, so "--script=a=b" has the value "a=b". Without one, eq is
        // npos and substr returns the whole argument as the name.
        const std::size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        // Points at the member of r that takes the value, so both spellings below share one
        // assignment. An option given twice keeps its last value.
        std::optional<std::string>* slot = name == "--base-path"    ? &r.basePath
                                           : name == "--palette"    ? &r.palette
                                           : name == "--script"     ? &r.script
                                           : name == "--undo-limit" ? &r.undoLimit
                                                                    : nullptr;
        if (!slot) {
            Usage(c, "unknown option '" + name + "'");
            return std::nullopt;
        }
        // With the blank-separated form the next argument is taken whatever it looks like, which
        // is what lets "--undo-limit -1" work. ++i steps over it so that it is not scanned again
        // as a positional.
        if (eq != std::string::npos)
            *slot = a.substr(eq + 1);
        else if (i + 1 < args.size())
            *slot = args[++i];
        else {
            Usage(c, "option '" + name + "' needs a value");
            return std::nullopt;
        }
    }
    if (positional.size() < 2) {
        Usage(c, "missing argument: IN and OUT come first");
        return std::nullopt;
    }
    r.in = positional[0];
    r.out = positional[1];
    // May be empty: the steps can come from the script alone, and with no steps at all IN is
    // loaded and written straight to OUT.
    r.words.assign(positional.begin() + 2, positional.end());
    return r;
}

// The size limit in bytes of "--undo-limit MB" (-1: no limit), or nothing for a value that is not a
// whole number from -1 to kMaxUndoLimitMb.
std::optional<std::int32_t> UndoLimitBytes(const std::string& text) {
    // Handled ahead of the digit test, which would refuse the minus sign.
    if (text == "-1") return -1;
    // Four digits are enough for 2047 and keep stoi far from overflowing. "0005" passes as 5,
    // while "00005" and "+5" are refused.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int mb = std::stoi(text);
    if (mb > kMaxUndoLimitMb) return std::nullopt;
    // The largest value, 2047 * 1048576 = 2146435072, still fits a signed 32-bit integer; 2048
    // would give 2147483648, one more than fits. The test above must therefore come before the
    // product.
    return mb * kMiB;
}

// Fills text only on success. On failure it has printed the reason itself, so the caller just
// returns its status.
bool ReadScript(const StepsCommand& c, const std::string& name, std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (SplitArchivePath(name)) { // ARCHIVE.pak:ENTRY
        const Outcome read = ReadInputFile(name, bytes, kMaxScriptBytes);
        if (!read.Ok()) {
            // The message list is tested for being empty first, since front() on an empty list is
            // undefined.
            std::cerr << "karst-tool " << c.name << ": cannot read the script '" << name << "'"
                      << (read.Messages().empty() ? "" : ": " + read.Messages().front().text) << "\n";
            return false;
        }
        text.assign(bytes.begin(), bytes.end());
        return true;
    }
    InputFile file(name);
    // The file is asked a second time in the message below, so that the note about the size is
    // added only when the file could be opened.
    if (!file.IsOpen() || !file.ReadAll(bytes, kMaxScriptBytes)) {
        std::cerr << "karst-tool " << c.name << ": cannot read the script '" << name << "'"
                  << (file.IsOpen() ? " (larger than 16 MiB)" : "") << "\n";
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Shared by both commands; c supplies the name for messages and the filter of steps. Arguments,
// script, steps and palette are dealt with before the model is loaded, and OUT is written only
// after the last step has succeeded.
int RunSteps(const StepsCommand& c, const std::vector<std::string>& args, ToolHost& host) {
    const auto parsed = ScanArgs(c, args);
    if (!parsed) return kExitUsage;
    const EditArgs& a = *parsed;
    std::optional<std::int32_t> undoLimit;
    if (a.undoLimit) {
        undoLimit = UndoLimitBytes(*a.undoLimit);
        // An empty result here means a bad value, as the option is known to be given; "no limit"
        // is the valid result -1.
        if (!undoLimit)
            return Usage(c, "--undo-limit takes a whole number of MB from 0 to " +
                                std::to_string(kMaxUndoLimitMb) + " (or -1 for no limit), not '" +
                                *a.undoLimit + "'");
    }
    if (ModelFileKindOf(a.in) == ModelFileKind::Unknown)
        return Usage(c,
                     "'" + a.in + "' has no model file extension (.kst, .md2, .mdl, .asc, .3ds, .lwo, .sqf)");
    // "-" as OUT has no extension to test and means that nothing is saved.
    if (a.out != "-" && ModelFileKindOf(a.out) == ModelFileKind::Unknown)
        return Usage(c, "'" + a.out +
                            "' has no model file extension (.kst, .md2, .mdl, .asc, .3ds, .lwo, .sqf)");

    // Script and command line append to this one list, so its order is the order of execution.
    std::vector<EditStep> steps;
    std::string error;
    if (a.script) {
        std::string text;
        if (!ReadScript(c, *a.script, text)) return kExitFailure;
        if (!ParseEditScript(text, *a.script, 1, steps, error)) return Usage(c, error);
    }
    // Numbering goes on where the script ended: after a script of 3 steps the first step of the
    // command line is number 4. Without a script it starts at 1.
    if (!ParseEditStepWords(a.words, static_cast<int>(steps.size()) + 1, steps, error))
        return Usage(c, error);
    // Runs over the complete list, so a step from the script is filtered like one from the command
    // line.
    if (c.allowed)
        for (const EditStep& step : steps)
            if (!c.allowed(step.Def->Name))
                return Usage(c, step.Where + ": '" + step.Def->Name + "' is a step of karst-tool edit only");

    // The session's palette: it colours the panes and the skin exports, and skin images are read into
    // it; nothing the steps print depends on it, so a missing default palette is no reason to stop,
    // while a palette named on the command line must be there.
    PaletteBytes palette{};
    const std::string paletteFile = a.palette.value_or(
        SupportFileReadPath(StandardSupportDirectories(host.ProgramDirectory()), "QUAKE2.PAL"));
    // The read stands first in the condition, so it happens for the default palette too. When that
    // one is missing the run goes on with the zero-initialised bytes.
    if (ReadPaletteInput(paletteFile, palette) == TableFileStatus::Missing && a.palette) {
        std::cerr << "karst-tool " << c.name << ": cannot open the palette '" << paletteFile << "'\n";
        return kExitFailure;
    }

    ModelIoOptions io;
    // Points at the local palette, which is declared before io and stays alive through both the
    // load and the save below.
    io.palette = &palette;
    io.basePath = a.basePath.value_or("");
    AskThrough(host, io);
    TCompleteModel model;
    if (!Reported(host, LoadModelFile(a.in, model, io))) return kExitFailure;

    EditSession session(std::cout);
    // Set before the first step runs, so the limit applies from the first record. Without the
    // option the session keeps its own default.
    if (undoLimit) session.SetUndoSizeLimit(*undoLimit);
    session.SetPalette(palette.data());
    // Assigned only when given, so that the document's own value is not replaced by an empty path.
    if (a.basePath) session.Ed().Doc.BasePath = *a.basePath;
    session.Ed().Doc.ModelPath = a.in;
    session.Start(model);
    // The steps build on each other in one session: a selection made by one is there for the next.
    // The first refusal ends the run.
    for (const EditStep& step : steps) {
        const Outcome r = RunEditStep(session, step);
        // Messages of a step that succeeded are shown too. Those titled "Error" are passed over
        // here, as a refusal is reported through RefusalText below.
        for (const UserMessage& m : r.Messages())
            if (m.title != "Error")
                std::cerr << "karst-tool " << c.name << ": " << step.Where << ": "
                          << (m.title.empty() ? "" : m.title + ": ") << m.text << "\n";
        if (!r.Ok()) {
            // Flushed before the refusal is written, so that the output of earlier steps comes
            // ahead of it when both streams go to the same place.
            std::cout.flush();
            std::cerr << "karst-tool " << c.name << ": " << step.Where << " (" << step.Text()
                      << ") refused: " << RefusalText(r) << "\n";
            // Leaves before the save, so an existing OUT stays as it was even if earlier steps
            // succeeded.
            return kExitFailure;
        }
    }
    // Comes before the save because the save reads Doc.Main. It is also done when OUT is "-".
    session.CommitWork();
    std::cout.flush();
    if (a.out != "-" && !Reported(host, SaveModelFile(a.out, session.Ed().Doc.Main, io))) return kExitFailure;
    return kExitOk;
}

// The commands the `command` step runs, by category, wrapped; the others need the window.
std::string CommandStepHelp() {
    std::string text =
        "The command step runs a command of the command table by its name, as its key would in\n"
        "the window (quote names with blanks: command main \"Select All\"). These commands run\n"
        "here; any other is a usage error (status 2), as it needs the window (a dialog, another\n"
        "window, the skin editor) or is not available:\n";
    // One pass over the command table for each heading; "-" stands for the commands whose category
    // is empty.
    for (const char* category : {"main", "-"}) {
        std::string line = std::string("  ") + category + ":";
        for (const Action& a : TheCommandTable().Actions()) {
            if (WhatCommandNeeds(a.Id) != CommandNeeds::Session) continue;
            // Skips a command when its category is empty in the "main" pass or filled in the "-"
            // pass, so each command is listed under one heading only.
            if ((a.Category.empty()) != (std::string(category) == "-")) continue;
            const std::string item = " \"" + a.Name + "\",";
            // Breaks before the item that would take the line past 100 characters. The new line
            // starts with three blanks, and the blank in front of the item makes the indent four.
            if (line.size() + item.size() > 100) {
                text += line + "\n";
                line = "   ";
            }
            line += item;
        }
        // Each item brings its own comma, so only the last one under a heading has to lose it;
        // wrapped lines above keep theirs.
        line.pop_back(); // the last comma
        text += line + "\n";
    }
    return text;
}

// The step list and the command list are generated when this is called, so they follow the tables
// they come from. The options and the default sizes are plain text and have to be kept in line
// with ScanArgs and the session by hand.
std::string EditUsage() {
    return "Usage: karst-tool edit IN OUT [--base-path DIR] [--palette FILE] [--script FILE]\n"
           "                       [--undo-limit MB] [STEP ARG...]...\n\n"
           "Loads IN as convert does, runs the steps in order in one editor session without a display,\n"
           "then writes the edited model to OUT by its extension as convert does (OUT '-': nothing is\n"
           "written). The steps come from the script FILE (one step per line; '#' starts a comment,\n"
           "blank lines are ignored), then from the command line; a step is its name followed by a fixed\n"
           "number of arguments, and the steps are numbered in that order in messages. Every step is\n"
           "parsed before IN is loaded.\n\n"
           "The session starts as the editor is after opening IN: frame 0 current, vertex mode, the\n"
           "Select tool current and Pan Views the previous tool, X, Y and Z down, axis mode View, effect\n"
           "range off, every pane 400 x 300 pixels, the flat views after Fit All for panes of that size,\n"
           "the camera at its start values. The camera pane is drawn whenever the window would draw it,\n"
           "so presses in it pick what the last drawing showed. The undo lists keep what the editor keeps\n"
           "without preferences: at most 256 MB of records (64 MB for the skin editor's and the skin\n"
           "painter's), the oldest discarded first and the newest always kept (--undo-limit).\n\n"
           "Options:\n"
           "  --base-path DIR  the game's base directory, where MD2 skin names are looked up and written\n"
           "  --palette FILE   768-byte palette of the panes (default QUAKE2.PAL as the editor finds it)\n"
           "  --script FILE    run the steps of FILE before those of the command line\n"
           "  --undo-limit MB  the largest total size of each undo list, in MB (1 MB = 1048576 bytes;\n"
           "                   0 keeps the newest record only, -1 sets no limit)\n"
           "  --help           show this text\n\n"
           "Steps:\n" +
           EditStepsHelp() + "\n" + CommandStepHelp() +
           "\nA step the editor refuses (its message goes to stderr with the step's number) stops the run\n"
           "with status 1 and OUT is not written; an unknown step or an argument of the wrong number or\n"
           "form is a usage error (status 2) and nothing is loaded.\n";
}

// The steps karst-tool skin takes: the skin editor's, and the main editor's choice of mode, faces
// and frame that Get Position from Model works from.
bool SkinCommandStep(std::string_view name) {
    // Serves as the filter in RunSteps and as the selector for the help text, so what is listed
    // and what is accepted stay the same. The three extra names are also spelled out in SkinUsage.
    return IsSkinStep(name) || name == "mode" || name == "select-faces" || name == "frame";
}

std::string SkinUsage() {
    return "Usage: karst-tool skin IN OUT [--base-path DIR] [--palette FILE] [--script FILE]\n"
           "                       [--undo-limit MB] [STEP ARG...]...\n\n"
           "The skin editor in a batch: as karst-tool edit, with the skin editor's steps and the three\n"
           "main-editor steps Get Position from Model depends on (mode, select-faces, frame). IN is\n"
           "loaded, the steps run in order on the session's skin editor, and the model is written to\n"
           "OUT by its extension (OUT '-': nothing is written).\n\n"
           "The skin editor starts as the window opens: skin 0, zoom 1 with the view at the skin's\n"
           "top-left, vertex mode, the Select tool current and Move the previous one, X and Y down. Pixels\n"
           "of skin-press and skin-pointer count from the view's top-left, so at zoom Z pixel (X, Y) is\n"
           "the skin point (X / Z, Y / Z). Dialogs are answered by the steps' arguments; Delete Current\n"
           "Skin and Resize Skin answer Yes, Skin Image answers Ok to the size question. The undo lists\n"
           "are limited as in karst-tool edit.\n\n"
           "Options:\n"
           "  --base-path DIR  the game's base directory, where MD2 skin names are looked up and written\n"
           "  --palette FILE   768-byte palette of the exported pictures (default QUAKE2.PAL as the\n"
           "                   editor finds it)\n"
           "  --script FILE    run the steps of FILE before those of the command line\n"
           "  --undo-limit MB  the largest total size of each undo list, in MB (1 MB = 1048576 bytes;\n"
           "                   0 keeps the newest record only, -1 sets no limit)\n"
           "  --help           show this text\n\n"
           "Steps:\n" +
           EditStepsHelp(SkinCommandStep) +
           "\nA step the skin editor refuses (its message goes to stderr with the step's number) stops the\n"
           "run with status 1 and OUT is not written; an unknown step, a step of karst-tool edit only or an\n"
           "argument of the wrong number or form is a usage error (status 2) and nothing is loaded.\n";
}

} // namespace

// A null filter lets every step through. The lambda captures nothing; it only binds the command's
// name and filter to the shared RunSteps, and the temporary StepsCommand lives until that call
// returns.
ToolCommand EditCommand() {
    return {"edit", "run editor steps (select, move, rotate, scale, undo ...) on a model and save it",
            EditUsage(), [](const std::vector<std::string>& args, ToolHost& host) {
                return RunSteps(StepsCommand{"edit", nullptr}, args, host);
            }};
}

// Differs from EditCommand in the filter and the texts alone; loading, running and saving take the
// same path.
ToolCommand SkinCommand() {
    return {"skin", "run skin editor steps (skins, skin mapping, Get Position ...) on a model and save it",
            SkinUsage(), [](const std::vector<std::string>& args, ToolHost& host) {
                return RunSteps(StepsCommand{"skin", SkinCommandStep}, args, host);
            }};
}

} // namespace karst::tool
