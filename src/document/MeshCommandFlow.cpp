/*
 * Runs the mesh import and export commands, and the frame-name, header and bounding-box ones, on
 * the document's main model. Commands that need a file ask the host first, and an empty answer
 * ends them before the model is touched. Where frames are imported, exported or measured, the
 * working vertices are committed first, so the format functions see their current state. The two
 * long commands, frame import and whole-model export, hold a ProgressShown while they work and end
 * it before showing their result.
 */
#include "document/MeshCommandFlow.h"

#include "formats/Asc.h"
#include "formats/BoundingBox.h"
#include "formats/FrameNames.h"
#include "formats/HeaderFile.h"
#include "formats/ImportAppendCommands.h"
#include "formats/Md2.h"
#include "formats/ThreeDs.h"

namespace karst {

namespace {

// Other tools' models come in quantised to the document's palette.
AssimpImportOptions ImportOptions(const Document& doc) {
    AssimpImportOptions options;
    // A raw pointer into the document's palette, so the options must not be used after that
    // palette is gone.
    options.palette768 = doc.Palette().data();
    return options;
}

// Commits the working vertices to the current frame only when their number equals the header's
// vertex count; otherwise the frame is left as it is. With 100 vertices in the header and 98
// working ones, nothing is committed.
void CommitCurrentFrame(Document& doc) {
    if (doc.Main.WorkVerts.size() == static_cast<std::size_t>(doc.Main.Header.NumVerts))
        doc.Main.CommitWorkVerts(doc.CurrentFrame);
}

void AfterImport(Document& doc, MeshCommandView& view) {
    doc.Modified = 1;
    // The normals are recomputed before the view is fitted and repainted, so the repaint finds
    // them matching the imported mesh.
    UpdateFaceNormals(doc.Main, doc.ShownReference, doc.CurrentFrame);
    view.FitAll();
    view.Repaint();
}

// The busy state and the progress window of a long command, ended however the command ends (also
// when it runs out of memory part way).
class ProgressShown {
  public:
    ProgressShown(MeshCommandView& view, const std::string& caption, bool busy) : view_(view), busy_(busy) {
        if (busy_) view_.SetBusy(true);
        try {
            view_.ShowProgress(caption);
        } catch (...) {
            // The destructor does not run for an object whose constructor threw, so the busy state
            // is undone here before the exception goes on.
            if (busy_) view_.SetBusy(false);
            throw;
        }
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
    ~ProgressShown() { End(); }
    // Runs once: commands call it early to close the window before their messages, and the
    // destructor's later call then returns at the first line.
    void End() noexcept {
        if (ended_) return;
        ended_ = true;
        try {
            view_.HideProgress();
        } catch (...) {
        }
        if (busy_) view_.SetBusy(false);
    }

  private:
    MeshCommandView& view_;
    bool busy_;
    bool ended_ = false;
};

// The reasons a whole-model export cannot start, in the words of the single-frame export.
std::string CheckModelExport(const TCompleteModel& m, FrameFileFormat format) {
    if (m.Frames.empty()) return "The model has no frames to write.";
    // Exactly 65535 triangles (0xFFFF) still pass; 65536 are refused.
    if (format == FrameFileFormat::ThreeDs && m.Tris.size() > 0xFFFF)
        return "A 3DS file cannot hold more than 65535 triangles.";
    return {};
}

} // namespace

void ImportAppendVertsClick(Document& doc, MeshCommandView& view, Host& host) {
    const std::vector<std::string> files = host.OpenFileDialog(ImportDialogRequest(doc.EffectiveBasePath()));
    if (files.empty()) return;
    CommitCurrentFrame(doc);
    const Outcome result = ImportAppendVerts(doc.Main, files, doc.CurrentFrame, ImportOptions(doc));
    ShowMessages(host, result);
    // A failed import keeps the undo lists.
    if (result.Ok()) view.ClearUndoLists();
    AfterImport(doc, view);
}

void ImportAppendFramesClick(Document& doc, MeshCommandView& view, Host& host) {
    const std::vector<std::string> files = host.OpenFileDialog(ImportDialogRequest(doc.EffectiveBasePath()));
    if (files.empty()) return;
    CommitCurrentFrame(doc);
    // Declared after the dialog and the commit, so a cancelled dialog never shows the progress
    // window.
    ProgressShown progress(view, "Import Progress", true);
    const Outcome result =
        ImportAppendFrames(
            doc.Main, files,
            [&view](int, const std::string& file, int percent) { view.UpdateProgress(file, percent); }, nullptr,
            ImportOptions(doc));
    progress.End();
    // The failures are told once the progress window has gone.
    ShowMessages(host, result);
    // Appended frames change the frame count, so the range controls are refreshed before the
    // repaint.
    view.RefreshFrameRanges();
    AfterImport(doc, view);
}

void FrameNamesfromTextClick(Document& doc, Host& host) {
    const std::vector<std::string> files = host.OpenFileDialog(FrameNamesDialogRequest());
    if (files.empty()) return;
    // Only the first chosen file is read.
    ShowMessages(host, FrameNamesFromTextFile(doc.Main, files.front()));
}

void ExportFrameClick(Document& doc, Host& host, FrameFileFormat format) {
    const std::optional<std::string> file =
        host.SaveFileDialog(ExportDialogRequest(format, doc.EffectiveBasePath()));
    if (!file || file->empty()) return;
    CommitCurrentFrame(doc);
    ShowMessages(host, ExportMeshFrames(doc.Main, *file, format, std::nullopt, doc.CurrentFrame));
}

void ExportModelClick(Document& doc, MeshCommandView& view, Host& host, FrameFileFormat format) {
    // The naming is asked before the file name; cancelling either leaves the model uncommitted and
    // writes nothing.
    const std::optional<ExportNaming> naming = view.ChooseExportNaming();
    if (!naming) return;
    const std::optional<std::string> file =
        host.SaveFileDialog(ExportDialogRequest(format, doc.EffectiveBasePath()));
    if (!file || file->empty()) return;
    CommitCurrentFrame(doc);
    // Checked before the progress window opens and before the writer is called, so a refused
    // export does not reach the chosen file.
    if (const std::string refusal = CheckModelExport(doc.Main, format); !refusal.empty()) {
        ShowMessages(host, Outcome::Failure(refusal));
        return;
    }
    // With false the busy state is neither set here nor cleared at the end.
    ProgressShown progress(view, "Export Progress", false);
    const Outcome result = ExportModelFrames(
        doc.Main, *file, *naming, format,
        [&view](int, const std::string& name, int percent) { view.UpdateProgress(name, percent); });
    progress.End();
    ShowMessages(host, result);
}

void GenerateHeaderFileClick(Document& doc, Host& host) {
    const std::optional<std::string> file = host.SaveFileDialog(HeaderDialogRequest(doc.EffectiveBasePath()));
    if (!file || file->empty()) return;
    ShowMessages(host, WriteHeaderFile(doc.Main, *file));
}

void OutputBoundingBoxClick(Document& doc, MeshCommandView& view) {
    // Without vertices there is nothing to measure, and the memo stays as it was.
    if (doc.Main.Header.NumVerts <= 0 || doc.Main.WorkVerts.empty()) return;
    CommitCurrentFrame(doc);
    const auto [first, last] = view.PlayRange();
    const std::vector<std::string> lines = BoundingBoxLines(doc.Main, first, last);
    if (!lines.empty()) view.AppendMemo(lines);
}

} // namespace karst
