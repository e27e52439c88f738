/*
 * Runs the import, export and side-file commands, each asking for its file first, so that a
 * cancelled dialog returns before the document is touched. The two imports then change the main
 * model, mark it modified, recompute the normals and repaint. The two exports first commit the
 * working vertices to the current frame, so the files hold its latest edits, and report failure
 * through one shared helper.
 */
#include "editor/ModelCommands.h"

#include "formats/BoundingBox.h"
#include "formats/FrameNames.h"
#include "formats/HeaderFile.h"
#include "formats/ImportAppendCommands.h"

namespace karst {

bool ImportAppendVertsClick(Document& doc, DocumentView& view) {
    const std::vector<std::string> files = CurrentHost().OpenFileDialog(ImportDialogRequest(doc.BasePath));
    if (files.empty()) return false;
    ImportAppendVerts(doc.Main, files, doc.CurrentFrame, CurrentHost());
    doc.Modified = 1;
    UpdateFaceNormals(doc.Main, doc.ShownReference, doc.CurrentFrame);
    view.FitAll();
    view.Send(Receiver::Main, kNotifyRepaint);
    return true;
}

int ImportAppendFramesClick(Document& doc, DocumentView& view) {
    const std::vector<std::string> files = CurrentHost().OpenFileDialog(ImportDialogRequest(doc.BasePath));
    // -1 keeps a cancelled dialog apart from an import that added 0 frames.
    if (files.empty()) return -1;
    view.SetBusy(true);
    view.ShowProgress(true, "Import Progress");
    view.ProgressStep("-", 0);
    const int added = ImportAppendFrames(
        doc.Main, files, CurrentHost(),
        [&view](int, const std::string& name, int percent) { view.ProgressStep(name, percent); });
    view.ShowProgress(false, "Save Progress");
    view.SetBusy(false);
    // The frame count may have grown, so the ranges are refreshed before the views are fitted and
    // repainted.
    view.RefreshFrameRanges();
    doc.Modified = 1;
    UpdateFaceNormals(doc.Main, doc.ShownReference, doc.CurrentFrame);
    view.FitAll();
    view.Send(Receiver::Main, kNotifyRepaint);
    return added;
}

bool FrameNamesfromTextClick(Document& doc) {
    const std::vector<std::string> files = CurrentHost().OpenFileDialog(FrameNamesDialogRequest());
    if (files.empty()) return false;
    // Only the first chosen file is read; the empty check above is what makes front() valid.
    return FrameNamesFromTextFile(doc.Main, files.front(), CurrentHost());
}

bool GenerateHeaderFileClick(Document& doc) {
    const auto chosen = CurrentHost().SaveFileDialog(HeaderDialogRequest(doc.BasePath));
    if (!chosen) return false;
    return GenerateHeaderFile(doc.Main, *chosen, CurrentHost());
}

namespace {

// An empty string means success and shows nothing; other text is shown as it stands, so callers
// pass a complete message.
bool ReportExport(const std::string& failure) {
    if (failure.empty()) return true;
    CurrentHost().MessageBox(failure, "Error", MsgButtons::Ok, MsgIcon::Error);
    return false;
}

void CommitCurrentFrame(Document& doc) {
    // Guards the frame index: in a model with 0 frames, CurrentFrame 0 fails 0 < 0 and nothing is
    // committed.
    if (doc.CurrentFrame >= 0 && doc.CurrentFrame < doc.Main.Header.NumFrames)
        doc.Main.CommitWorkVerts(doc.CurrentFrame);
}

} // namespace

bool ExportFrameClick(Document& doc, FrameFileFormat format) {
    const auto chosen = CurrentHost().SaveFileDialog(ExportDialogRequest(format, doc.BasePath));
    if (!chosen) return false;
    CommitCurrentFrame(doc);
    return ReportExport(ExportMeshFrames(doc.Main, *chosen, format, std::nullopt, doc.CurrentFrame));
}

bool ExportModelClick(Document& doc, DocumentView& view, FrameFileFormat format) {
    const std::optional<int> type = CurrentHost().ExportTypeDialog();
    if (!type) return false;
    const auto chosen = CurrentHost().SaveFileDialog(ExportDialogRequest(format, doc.BasePath));
    if (!chosen) return false;
    // Waits until both dialogs are answered, so cancelling either leaves the stored frames as they
    // were.
    CommitCurrentFrame(doc);
    // Only choice 1 names files by frame name alone; every other value falls to the numbered form.
    const ExportNaming naming =
        *type == 1 ? ExportNaming::FrameNameOnly : ExportNaming::FileNamePlusFrameNumber;
    view.ShowProgress(true, "Export Progress");
    const std::string failed = ExportModelFrames(
        doc.Main, *chosen, naming, format,
        [&view](int, const std::string& name, int percent) { view.ProgressStep(name, percent); });
    view.ShowProgress(false, "Save Progress");
    // The prefix is added only to a non-empty result; adding it to an empty one would make
    // ReportExport take success for failure.
    return ReportExport(failed.empty() ? failed : "Could not write file: " + failed);
}

std::vector<std::string> OutputBoundingBoxLines(const Document& doc, int playMin, int playMax) {
    return BoundingBoxLines(doc.Main, playMin, playMax);
}

} // namespace karst
