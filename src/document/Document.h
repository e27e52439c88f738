#pragma once
// The document of the main window: the main and reference models, the document name and modified
// flag, the base path, the recent-file list, the shown reference and the current frame, with the
// document commands (New, Open, Save, Save As, Merge, recent files, dropped files, the command line,
// the reference model, the close sequence).
//
// The document decides; the windows around it are reached through DocumentView (notifications
// sent at once or posted behind the running command, and a few direct requests), the user through
// the Host it was given, and model files through ModelFileIo. The readers and writers say nothing
// themselves: the document shows each result once.
#include "formats/GamePaths.h"
#include "image/Palette.h"
#include "model/Model.h"
#include "platform/Host.h"
#include "platform/Outcome.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace karst {

// The requests the document and the editor send between the windows (DocumentView::Send, Post).
enum class Notification {
    SkinRebuild,    // skin editor rebuilds its view from the model
    FrameLabels,    // NameLabel := name of frame 0, FrameLabel := current frame
    Caption,        // caption := "Karst - " + document name
    Repaint,        // repaint the receiving window
    StopPlayback,   // stop playback and release PlayBut
    SelectionSync,  // skin selection sync, skin editor repaint, counters
    FrameRanges,    // frame-range controls, then as SelectionSync
    ControlsOnly,   // no own effect: the receiving window mirrors its controls
    PlayRangeReset, // play range := the whole model
    CommitWork,     // commit the working vertices
    LoadPaintTable, // skin painter loads its painting table
};

enum class Receiver { Main, SkinEditor, SkinPainter };

// What the document asks of the windows around it. Every request has a harmless default so the
// document runs without windows (tests, tools).
class DocumentView {
  public:
    virtual ~DocumentView() = default;
    // Delivered at once.
    virtual void Send(Receiver /*to*/, Notification /*message*/) {}
    // Delivered after the running command has returned.
    virtual void Post(Receiver /*to*/, Notification /*message*/) {}
    virtual void SetBusy(bool /*busy*/) {}
    virtual bool PlaybackRunning() { return false; }
    virtual void StopPlayback() {} // as a click on "Play Cam."
    virtual void RefreshFrameRanges() {}
    virtual void RecomputeLayout() {}
    virtual void EnableFrameButtons() {}
    virtual void FitAll() {} // as a click on "Fit All"
    virtual void RecentFilesChanged() {}
    virtual void SetMd2ExportName(const std::string& /*name*/) {}
    virtual void SkinSizeChanged(int /*width*/, int /*height*/) {}
    virtual void ClearUndoLists() {} // main editor and skin editor, undo and redo
    virtual void WriteKeyBindings() {}
    // The "Save Progress" window of the exports: shown around a write, told before each frame.
    virtual void ShowSaveProgress(bool /*shown*/) {}
    virtual void SaveProgressStep(int /*done*/, int /*total*/, const std::string& /*frameName*/) {}
    // An open through assimp tells this before each frame it bakes (frames done, frames in all);
    // false cancels the open, which then leaves the document as it was and shows nothing. The
    // window shows its progress window, with Cancel, once the import takes a while.
    virtual bool ImportProgress(std::size_t /*done*/, std::size_t /*total*/) { return true; }
    // The import has ended (read, refused or cancelled): the progress window goes.
    virtual void ImportEnded() {}
    virtual void SaveConfiguration() {}
};

// Model file access. read and merge dispatch on the extension themselves; the document only passes
// names whose extension is one of ".KST", ".MD2", ".MDL" (any other, or a missing function, fails
// with "Error Loading file: " + name). read and merge change the target only on success; on failure
// their result is one message: "Cannot read file: " + name + " (no such file)" (or another reason)
// for a file that cannot be read, else "Error Loading file: " + name with the reader's reasons on
// the lines below. writeNative fails without a message
// of its own when the file cannot be written: the document then reports "Could not write file: " +
// name.
// The palette is the document's: skins that are not palette images are quantised to it.
struct ModelFileIo {
    std::function<Outcome(const std::string& name, TCompleteModel& target, const std::string& basePath,
                           const PaletteBytes& palette)>
        read;
    std::function<Outcome(const std::string& name, TCompleteModel& target, const std::string& basePath,
                           const PaletteBytes& palette)>
        merge;
    std::function<Outcome(const std::string& name, const TCompleteModel& model)> writeNative;
    // As read, telling `progress` before each frame of a file read through assimp; progress
    // returning false cancels (the result is cancelled, the target unchanged). The document opens
    // through it when it is set, else through read.
    std::function<Outcome(const std::string& name, TCompleteModel& target, const std::string& basePath,
                           const PaletteBytes& palette,
                           const std::function<bool(std::size_t done, std::size_t total)>& progress)>
        readTold;
};

// The program's readers and writers.
ModelFileIo DefaultModelFileIo();

enum class DiscardAnswer { Cancel, GoOn };

// The name as a recent-file entry keeps it: an absolute path, for a model inside an archive the
// archive's absolute path followed by ":" and the entry ("/games/pak0.pak:models/x/tris.md2").
std::string AbsoluteModelName(const std::string& name);

// The model-type extension of a name, upper case ("KST", "MD2", "MDL"), or empty for any other.
std::string ModelExtension(const std::string& name);

class Document {
  public:
    static constexpr int kRecentCount = 5;

    // The host answers the document's dialogs and shows its messages for the document's lifetime.
    // The palette (the session's, which outlives the document) is the one its skins are read into,
    // exported in and quantised to; without one, BlankPalette.
    Document(DocumentView& view, Host& host, ModelFileIo io = DefaultModelFileIo());
    Document(DocumentView& view, Host& host, const PaletteBytes& palette,
             ModelFileIo io = DefaultModelFileIo());
    // The host the document was given; the editor and the skin windows' cores ask theirs of it too.
    Host& Dialogs() const { return host_; }
    // The palette the document was given.
    const PaletteBytes& Palette() const { return palette_; }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    TCompleteModel Main;
    TCompleteModel Reference;
    TCompleteModel* ShownReference = nullptr;
    std::string Name = "Untitled";
    int Modified = 0;
    std::string BasePath = DefaultBasePath(); // as configured; empty: none (see formats/GamePaths.h)
    // The file the main model was last read from or written to; empty before the first.
    std::string ModelPath;
    // The base path in effect: BasePath when one is configured, else ModelPath's game directory.
    std::string EffectiveBasePath() const { return karst::EffectiveBasePath(BasePath, ModelPath); }
    std::array<std::string, kRecentCount> RecentFiles;
    int CurrentFrame = 0;
    bool ShowReferenceChecked = false;
    bool SyncSkinSelectionChecked = false;
    bool Shown = false;
    bool Closing = false;
    std::string Md2ExportName; // the MD2 export dialog's file name

    std::string Caption() const { return "Karst - " + Name; }
    // Whether Save writes to Name: false while the document is "Untitled" or names a file of another
    // format (an opened MD2, MDL or mesh file, a model inside a pak archive).
    bool HasKstName() const;
    // The name the save dialog proposes: Name with its extension replaced by ".kst", beside the
    // archive for a model inside one; empty while "Untitled".
    std::string ProposedKstName() const;
    // "&<j+1>  <name>" for a non-empty entry j.
    std::string RecentCaption(int j) const;
    bool HasRecentFiles() const { return !RecentFiles[0].empty(); }
    const ModelFileIo& Io() const { return io_; }

    // The window's create handler: the start-up model and a fresh document state.
    void FormCreate();

    // Puts the name, made absolute (AbsoluteModelName), at the top of the list.
    void AddRecentFile(const std::string& name);
    DiscardAnswer ConfirmDiscard();
    // Loads into Main or Reference. refreshVariant: the form used by the recent-file list, dropped
    // files, the command line and Merge (also names the MD2 export after the loaded file).
    bool LoadModelFile(const std::string& name, bool merge, TCompleteModel& target, bool refreshVariant);

    void NewClick();
    void OpenClick();
    // Both return true when the file was written.
    bool SaveClick();
    bool SaveAsClick();
    void MergeClick();
    void MRUItemAnyClick(int index);
    void DropFiles(const std::vector<std::string>& names);
    void OpenCommandLine(const std::string& name);
    void ChooseReferenceModelClick();
    void ClearReferenceModelClick();
    void ShowReferenceModelClick();
    void SyncSkinSelectionClick();
    // File > Export > MD2 and MDL: the export dialog, the writer's checks and questions, the skin
    // dialogs (MD2: one per skin, the chosen file named relative to the base path), the writer with
    // the progress window. True when the file was written; a file that cannot be written shows
    // "Could not write file: " + name and keeps an existing file. The modified flag is not changed.
    // MD2 then writes the named skin files the game would not find (WriteExportedSkinFiles); MDL
    // asks the engine check's question (ConfirmExportWithinLimits) before its dialog.
    bool ExporttoMD2Click();
    bool ExporttoMDLClick();
    // File > Export > "glTF 2.0..." (the whole model, .glb or .gltf by the name chosen) and "OBJ..."
    // (the current frame), with skin `skin` (the skin editor's current one) in the program palette.
    // True when the file was written.
    enum class Interchange { Gltf, Obj };
    bool ExportInterchangeClick(Interchange format, int skin);
    // The close sequence: true when the window may close.
    bool FormClose();

  private:
    // The save dialog of Save and Save As (FileDialog::SaveKst, platform/FileDialogs.h, as every file
    // dialog of the document commands); without a native name of its own, proposing
    // ProposedKstName in its directory.
    FileDialogRequest SaveDocumentRequest() const;
    bool WriteNative(const std::string& name);
    void RefreshAfterLoad(bool resetPlayRange);
    // Shows the result of a write; a failure without a text of its own is reported as a file that
    // could not be written.
    void ReportWrite(Outcome result, const std::string& name);
    // The skin names for an MD2 export, one per skin, from the skin dialogs; nothing when the user
    // cancelled or chose a file outside the base path (which is then refused with a message).
    std::optional<std::vector<std::string>> AskSkinNames(const std::string& basePath);

    DocumentView& view_;
    Host& host_;
    const PaletteBytes& palette_;
    ModelFileIo io_;
};

} // namespace karst
