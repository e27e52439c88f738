/*
 * Runs the menu commands that import meshes and frame names, export frames, write a header file
 * and list bounding boxes. The file commands ask for their file first and return with the model
 * untouched when the user cancels. Commands that read or extend the frames first commit the
 * working positions into the current frame, then call the format code. The imports finish in
 * AfterImport, and the long commands close their progress window before any message box appears.
 */
#include "editor/MeshCommandFlow.h"

#include "formats/Asc.h"
#include "formats/BoundingBox.h"
#include "formats/FrameNames.h"
#include "formats/HeaderFile.h"
#include "formats/ImportAppendCommands.h"
#include "formats/ThreeDs.h"

namespace karst {

namespace {

// Holds back the message boxes of a long command so they appear after its progress window has
// gone; everything else goes straight to the real host.
class DeferredMessageHost : public Host {
  public:
    explicit DeferredMessageHost(Host& host) : host_(host) {}

    MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon) override {
        // The caller gets its answer before the user has seen the box: Ok where the buttons offer
        // it, Yes otherwise. A Yes/No question asked through this host therefore counts as
        // answered Yes.
        held_.push_back({text, title, buttons, icon});
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgResult::Ok : MsgResult::Yes;
    }
    std::vector<std::string> OpenFileDialog(const FileDialogRequest& request) override {
        return host_.OpenFileDialog(request);
    }
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override {
        return host_.SaveFileDialog(request);
    }
    std::int64_t Milliseconds() override { return host_.Milliseconds(); }
    std::optional<std::string> ReadSetting(const std::string& name) override {
        return host_.ReadSetting(name);
    }
    void WriteSetting(const std::string& name, const std::string& value) override {
        host_.WriteSetting(name, value);
    }
    std::string ProgramDirectory() override { return host_.ProgramDirectory(); }

    // Shows the held boxes in the order they were raised and ignores their results, since the
    // callers already have their answers. Messages not released before the object is destroyed are
    // never shown.
    void Release() {
        for (const Held& h : held_)
            host_.MessageBox(h.text, h.title, h.buttons, h.icon);
        held_.clear();
    }

  private:
    struct Held {
        std::string text;
        std::string title;
        MsgButtons buttons;
        MsgIcon icon;
    };
    Host& host_;
    std::vector<Held> held_;
};

void CommitCurrentFrame(Document& doc) {
    // A working copy whose length differs from the header's vertex count is not written to the
    // frame.
    if (doc.Main.WorkVerts.size() == static_cast<std::size_t>(doc.Main.Header.NumVerts))
        doc.Main.CommitWorkVerts(doc.CurrentFrame);
}

void AfterImport(Document& doc, MeshCommandView& view) {
    doc.Modified = 1;
    // The normals are brought up to date before the repaint draws with them.
    UpdateFaceNormals(doc.Main, doc.ShownReference, doc.CurrentFrame);
    view.FitAll();
    view.Repaint();
}

void ShowError(Host& host, const std::string& text) {
    host.MessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error);
}

// The reasons a whole-model export cannot start, in the words of the single-frame export.
std::string CheckModelExport(const TCompleteModel& m, FrameFileFormat format) {
    // An empty answer means that the export may start. For 3DS, 65535 triangles pass and 65536 are
    // refused.
    if (m.Frames.empty()) return "The model has no frames to write.";
    if (format == FrameFileFormat::ThreeDs && m.Tris.size() > 0xFFFF)
        return "A 3DS file cannot hold more than 65535 triangles.";
    return {};
}

} // namespace

void ImportAppendVertsClick(Document& doc, MeshCommandView& view, Host& host) {
    const std::vector<std::string> files = host.OpenFileDialog(ImportDialogRequest(doc.BasePath));
    if (files.empty()) return;
    CommitCurrentFrame(doc);
    // The undo lists are dropped only when the import answers true.
    if (ImportAppendVerts(doc.Main, files, doc.CurrentFrame, host)) view.ClearUndoLists();
    AfterImport(doc, view);
}

void ImportAppendFramesClick(Document& doc, MeshCommandView& view, Host& host) {
    const std::vector<std::string> files = host.OpenFileDialog(ImportDialogRequest(doc.BasePath));
    if (files.empty()) return;
    CommitCurrentFrame(doc);
    view.SetBusy(true);
    view.ShowProgress("Import Progress");
    DeferredMessageHost deferred(host);
    ImportAppendFrames(doc.Main, files, deferred, [&view](int, const std::string& file, int percent) {
        view.UpdateProgress(file, percent);
    });
    // The window closes and the busy state ends before Release, so the held boxes appear over an
    // idle main window. The frame ranges are refreshed after that, ahead of the repaint in
    // AfterImport.
    view.HideProgress();
    view.SetBusy(false);
    deferred.Release();
    view.RefreshFrameRanges();
    AfterImport(doc, view);
}

void FrameNamesfromTextClick(Document& doc, Host& host) {
    const std::vector<std::string> files = host.OpenFileDialog(FrameNamesDialogRequest());
    if (files.empty()) return;
    // Only the first chosen file is used; the check above ensures there is one.
    FrameNamesFromTextFile(doc.Main, files.front(), host);
}

void ExportFrameClick(Document& doc, Host& host, FrameFileFormat format) {
    const std::optional<std::string> file = host.SaveFileDialog(ExportDialogRequest(format, doc.BasePath));
    // A cancelled dialog may come back as no value or as an empty name, and both end the command
    // before the commit.
    if (!file || file->empty()) return;
    CommitCurrentFrame(doc);
    // Here the returned text is the whole error message, empty on success; ExportModelFrames
    // instead returns the name of the file that failed.
    const std::string failure = ExportMeshFrames(doc.Main, *file, format, std::nullopt, doc.CurrentFrame);
    if (!failure.empty()) ShowError(host, failure);
}

void ExportModelClick(Document& doc, MeshCommandView& view, Host& host, FrameFileFormat format) {
    const std::optional<ExportNaming> naming = view.ChooseExportNaming();
    if (!naming) return;
    const std::optional<std::string> file = host.SaveFileDialog(ExportDialogRequest(format, doc.BasePath));
    if (!file || file->empty()) return;
    CommitCurrentFrame(doc);
    // Checked before the progress window opens, so an export that cannot start shows only its
    // error.
    if (const std::string refusal = CheckModelExport(doc.Main, format); !refusal.empty()) {
        ShowError(host, refusal);
        return;
    }
    view.ShowProgress("Export Progress");
    const std::string failed = ExportModelFrames(
        doc.Main, *file, *naming, format,
        [&view](int, const std::string& name, int percent) { view.UpdateProgress(name, percent); });
    view.HideProgress();
    if (!failed.empty()) ShowError(host, "Could not write file: " + failed);
}

void GenerateHeaderFileClick(Document& doc, Host& host) {
    const std::optional<std::string> file = host.SaveFileDialog(HeaderDialogRequest(doc.BasePath));
    if (!file || file->empty()) return;
    GenerateHeaderFile(doc.Main, *file, host);
}

void OutputBoundingBoxClick(Document& doc, MeshCommandView& view) {
    if (doc.Main.Header.NumVerts <= 0 || doc.Main.WorkVerts.empty()) return;
    CommitCurrentFrame(doc);
    // The boxes cover the view's play range, not just the current frame, so the commit above
    // matters when the current frame lies inside it.
    const auto [first, last] = view.PlayRange();
    const std::vector<std::string> lines = BoundingBoxLines(doc.Main, first, last);
    if (!lines.empty()) view.AppendMemo(lines);
}

} // namespace karst
