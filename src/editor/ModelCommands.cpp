#include "editor/ModelCommands.h"

#include "formats/BoundingBox.h"
#include "formats/FrameNames.h"
#include "formats/HeaderFile.h"
#include "formats/ImportAppendCommands.h"

namespace karst {

FileDialogRequest ImportDialogRequest(const std::string& basePath) {
    FileDialogRequest r;
    r.title = "Import File for Editing...";
    r.defaultExtension = "ASC";
    r.filter = "All File Types (*.ASC  *.3DS *.SQF *.LWO)|*.ASC;*.3DS;*.SQF;*.LWO|ASCII Meshes (*.ASC)|*.ASC|"
               "3DS Files (*.3DS)|*.3DS|Simple Quake Frames (*.SQF)|*.SQF|Lightwave Object (*.LWO)|*.LWO|"
               "All Files (*.*)|*.*";
    r.initialDirectory = basePath;
    r.mustExist = true;
    r.multiSelect = true;
    return r;
}

FileDialogRequest FrameNamesDialogRequest() {
    FileDialogRequest r;
    r.defaultExtension = "TXT";
    r.filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
    r.mustExist = true;
    return r;
}

FileDialogRequest HeaderDialogRequest(const std::string& basePath) {
    FileDialogRequest r;
    r.defaultExtension = "H";
    r.filter = "Header Files (*.h)|*.h";
    r.initialDirectory = basePath;
    return r;
}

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
    if (files.empty()) return -1;
    view.SetBusy(true);
    view.ShowImportProgress(true);
    const int added = ImportAppendFrames(
        doc.Main, files, CurrentHost(),
        [&view](int, const std::string& name, int percent) { view.ImportProgressStep(name, percent); });
    view.ShowImportProgress(false);
    view.SetBusy(false);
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
    return FrameNamesFromTextFile(doc.Main, files.front(), CurrentHost());
}

bool GenerateHeaderFileClick(Document& doc) {
    const auto chosen = CurrentHost().SaveFileDialog(HeaderDialogRequest(doc.BasePath));
    if (!chosen) return false;
    return GenerateHeaderFile(doc.Main, *chosen, CurrentHost());
}

std::vector<std::string> OutputBoundingBoxLines(const Document& doc, int playMin, int playMax) {
    return BoundingBoxLines(doc.Main, playMin, playMax);
}

} // namespace karst
