#pragma once
// The editor commands of the mesh interchange: Import Append Verts, Import Append Frames, Frame
// Names from Text, the ASC and 3DS frame and model exports, Generate Header File and Output
// Bounding Box. Each command asks the user through the Host (file dialogs, message boxes) and the
// window around it through MeshCommandView (fit, repaint, the progress window, the export naming
// dialog, the memo), and changes the document only as its readers and writers allow.
//
// Edits live in the working vertices until they are committed, so every command that reads or
// rebuilds the frame arrays commits the current frame first: an export writes what the user sees,
// and appending geometry (which rebuilds the working vertices from the current frame) keeps the
// edits made since the last frame change.
#include "document/Document.h"
#include "document/ExportedSkins.h"
#include "formats/FrameNamesExport.h"
#include "platform/Host.h"
#include "platform/Outcome.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karst {

// What the commands ask of the main window. Every request has a harmless default so the commands
// run without windows (tests, tools).
class MeshCommandView {
  public:
    virtual ~MeshCommandView() = default;
    virtual void FitAll() {} // as a click on "Fit All"
    virtual void Repaint() {}
    virtual void SetBusy(bool /*busy*/) {}
    // The frame-range controls follow the frame count; the play-range positions stay inside them.
    virtual void RefreshFrameRanges() {}
    // Main editor and skin editor, undo and redo.
    virtual void ClearUndoLists() {}
    // The modal "Export To" dialog; nothing on Cancel.
    virtual std::optional<ExportNaming> ChooseExportNaming() { return ExportNaming::FileNamePlusFrameNumber; }
    // The progress window: shown (bar 0, label "-") with a caption, updated, hidden again (its
    // caption back to "Save Progress").
    virtual void ShowProgress(const std::string& /*caption*/) {}
    virtual void UpdateProgress(const std::string& /*label*/, int /*percent*/) {}
    virtual void HideProgress() {}
    // Shows the memo window and appends the lines to it.
    virtual void AppendMemo(const std::vector<std::string>& /*lines*/) {}
    // The play range (first, last), as the play-range controls hold it.
    virtual std::pair<int, int> PlayRange() { return {0, 0}; }
};

// The file dialogs of the commands are the formats' own: ImportDialogRequest,
// FrameNamesDialogRequest, HeaderDialogRequest and ExportDialogRequest.

// Reads the first chosen mesh file, appending its geometry. Whatever the reader says, the document
// is marked modified, the normals recomputed, the views fitted and repainted; when geometry was
// added the undo lists are emptied, since their records describe the model before it.
void ImportAppendVertsClick(Document& doc, MeshCommandView& view, Host& host);

// Adds one frame per chosen file, in the dialog's order, under the "Import Progress" window. Files
// that cannot be added are listed in one message after the progress window has gone. The current
// frame does not change.
void ImportAppendFramesClick(Document& doc, MeshCommandView& view, Host& host);

// Renames the frames from a text file; nothing is redrawn and the modified flag is left alone.
void FrameNamesfromTextClick(Document& doc, Host& host);

// Writes the current frame to the chosen file. A file that cannot be written is reported as
// "Could not write file: " + name (title "Error").
void ExportFrameClick(Document& doc, Host& host, FrameFileFormat format);

// Asks for the naming ("Export To"), then for the file, and writes one file per frame under the
// "Export Progress" window. Stops at the first file that cannot be written and reports it.
void ExportModelClick(Document& doc, MeshCommandView& view, Host& host, FrameFileFormat format);

// Writes the frame header file; a file that cannot be created shows "Could not open file: " + name.
void GenerateHeaderFileClick(Document& doc, Host& host);

// Appends the bounding boxes of the current frame and of the play range to the memo; a model
// without vertices appends nothing.
void OutputBoundingBoxClick(Document& doc, MeshCommandView& view);

} // namespace karst
