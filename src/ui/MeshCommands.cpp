#include "ui/MeshCommands.h"

#include "document/MeshCommandFlow.h"
#include "ui/ExportTypeForm.h"
#include "ui/InfoForms.h"
#include "ui/MainForm.h"
#include "ui/ProgressForm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <algorithm>
#include <functional>

namespace karst {

namespace {

const char* const kInstalledName = "MeshCommands";
const char* const kProgressName = "SaveProgressForm";

// The window side of the mesh commands, owned by the form.
class MeshCommandWindow : public QObject, public MeshCommandView {
  public:
    explicit MeshCommandWindow(TMainForm& form)
        : QObject(&form), form_(form), exportType_(new TExportTypeForm(&form)),
          progress_(FormProgressWindow(form)) {
        setObjectName(QString::fromLatin1(kInstalledName));
    }

    void FitAll() override { form_.FitButClick(); }
    void Repaint() override { form_.Repaint(); }
    void SetBusy(bool busy) override { form_.SetBusy(busy); }
    // Elements were renumbered: no record and no camera projection fits them any more.
    void ClearUndoLists() override {
        form_.Undo().Main.Clear();
        form_.Undo().Skin.Clear();
        form_.Undo().Paint.Clear();
        form_.Session().InvalidateCameraPicks();
    }

    // The session keeps the play range and the effect range inside the frames; the widgets follow.
    void RefreshFrameRanges() override { form_.Session().RefreshFrameRanges(); }

    std::optional<ExportNaming> ChooseExportNaming() override { return exportType_->Choose(); }
    void ShowProgress(const std::string& caption) override { StartProgress(*progress_, caption); }
    void UpdateProgress(const std::string& label, int percent) override {
        StepProgress(*progress_, label, percent);
    }
    void HideProgress() override { FinishProgress(*progress_); }

    void AppendMemo(const std::vector<std::string>& lines) override {
        TMemoForm* memo = form_.MemoForm();
        if (!memo) return;
        form_.MemoWindowClick();
        for (const std::string& line : lines)
            memo->Memo->appendPlainText(QString::fromStdString(line));
    }

    std::pair<int, int> PlayRange() override { return form_.Session().PlayRange(); }

  private:
    TMainForm& form_;
    // The main window's own progress window when it has one, so every export shares it.
    static QWidget* FormProgressWindow(TMainForm& form) {
        if (QWidget* w =
                form.findChild<QWidget*>(QString::fromLatin1(kProgressName), Qt::FindDirectChildrenOnly))
            return w;
        return new TProgressForm(&form);
    }

    TExportTypeForm* exportType_;
    QWidget* progress_;
};

QAction* FindInMenu(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        if (a->text() == caption) return a;
        if (QMenu* sub = a->menu())
            if (QAction* found = FindInMenu(sub->actions(), caption)) return found;
    }
    return nullptr;
}

bool Installed(TMainForm& form) {
    return form.findChild<QObject*>(QString::fromLatin1(kInstalledName), Qt::FindDirectChildrenOnly) !=
           nullptr;
}

} // namespace

QAction* FindMenuItem(TMainForm& form, const char* name, const char* caption) {
    if (QAction* a = form.Action(name)) return a;
    return FindInMenu(form.menuBar()->actions(), QString::fromUtf8(caption));
}

TExportTypeForm* FindExportTypeForm(TMainForm& form) {
    return Installed(form) ? form.findChild<TExportTypeForm*>(QString(), Qt::FindDirectChildrenOnly)
                           : nullptr;
}

QWidget* FindProgressWindow(TMainForm& form) {
    return Installed(form)
               ? form.findChild<QWidget*>(QString::fromLatin1(kProgressName), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void InstallMeshCommands(TMainForm& form) {
    if (Installed(form)) return;
    auto* window = new MeshCommandWindow(form);
    TMainForm* f = &form;

    const auto bind = [&](const char* name, const char* caption, std::function<void()> handler) {
        QAction* a = FindMenuItem(form, name, caption);
        if (!a) return;
        // One handler per item: one the main window connected itself gives way to this one.
        QObject::disconnect(a, &QAction::triggered, &form, nullptr);
        a->setEnabled(true);
        // Each command commits the working vertices: playback, whose pose is no edit, stops first.
        QObject::connect(a, &QAction::triggered, window, [f, h = std::move(handler)] {
            f->Session().StopPlayback();
            h();
        });
    };

    bind("ImportAppendVerts", "Import Append &Verts...",
         [f, window] { ImportAppendVertsClick(f->Doc(), *window, f->Doc().Dialogs()); });
    bind("ImportAppendFrames", "Import Append &Frames...",
         [f, window] { ImportAppendFramesClick(f->Doc(), *window, f->Doc().Dialogs()); });
    bind("FrameNamesfromText", "Frame Names from &Text...",
         [f] { FrameNamesfromTextClick(f->Doc(), f->Doc().Dialogs()); });
    bind("ExportFrametoASC", "Export Frame to ASC...",
         [f] { ExportFrameClick(f->Doc(), f->Doc().Dialogs(), FrameFileFormat::Asc); });
    bind("ExportModeltoASC", "Export Model to ASC...",
         [f, window] { ExportModelClick(f->Doc(), *window, f->Doc().Dialogs(), FrameFileFormat::Asc); });
    bind("ExportFrameto3DS", "Export Frame to 3DS...",
         [f] { ExportFrameClick(f->Doc(), f->Doc().Dialogs(), FrameFileFormat::ThreeDs); });
    bind("ExportModelto3DS", "Export Model to 3DS...",
         [f, window] { ExportModelClick(f->Doc(), *window, f->Doc().Dialogs(), FrameFileFormat::ThreeDs); });
    bind("GenerateHeaderFile", "Generate &Header File...",
         [f] { GenerateHeaderFileClick(f->Doc(), f->Doc().Dialogs()); });
    bind("OutputBoundingBox", "&Output Bounding Box",
         [f, window] { OutputBoundingBoxClick(f->Doc(), *window); });
}

} // namespace karst
