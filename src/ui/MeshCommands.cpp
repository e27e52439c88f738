/*
 * Adapts the main window to the view interface that the mesh commands call. One object, a Qt child
 * of the form's window, passes each view call on to the form, its session, the export dialog or
 * the progress window. Its object name doubles as the installed mark: the second-install check and
 * the Find functions look for it among the window's direct children, so no separate pointer or
 * flag has to be kept in step.
 */
#include "ui/MeshCommands.h"

#include "document/MeshCommandFlow.h"
#include "ui/ExportTypeForm.h"
#include "ui/InfoForms.h"
#include "editor/Commands.h"
#include "editor/Editor.h"
#include "ui/ProgressForm.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace karst {

namespace {

const char* const kInstalledName = "MeshCommands";
const char* const kProgressName = "SaveProgressForm";

// The window side of the mesh commands, owned by the form.
class MeshCommandWindow : public QObject, public MeshCommandView {
  public:
    explicit MeshCommandWindow(MeshCommandForm& form)
        : QObject(&form.FormWindow()), form_(form), exportType_(new TExportTypeForm(&form.FormWindow())),
          progress_(FormProgressWindow(form.FormWindow())) {
        // Installed() and FindMeshCommandView() go by this name; without it a second install would
        // build another adapter and another export dialog.
        setObjectName(QString::fromLatin1(kInstalledName));
    }

    void FitAll() override { form_.RunCommand(CommandId::FitToAll); }
    void Repaint() override { form_.Repaint(); }
    void SetBusy(bool busy) override { form_.SetBusy(busy); }
    // Elements were renumbered: no record and no camera projection fits them any more.
    void ClearUndoLists() override { form_.Session().ClearUndoLists(); }

    // The session keeps the play range and the effect range inside the frames; the widgets follow.
    void RefreshFrameRanges() override { form_.Session().RefreshFrameRanges(); }

    std::optional<ExportNaming> ChooseExportNaming() override { return exportType_->Choose(); }
    void ShowProgress(const std::string& caption) override { StartProgress(*progress_, caption); }
    void UpdateProgress(const std::string& label, int percent) override {
        StepProgress(*progress_, label, percent);
    }
    void HideProgress() override { FinishProgress(*progress_); }

    void AppendMemo(const std::vector<std::string>& lines) override { form_.AppendMemo(lines); }

    std::pair<int, int> PlayRange() override { return form_.Session().PlayRange(); }

  private:
    MeshCommandForm& form_;
    // The main window's own progress window when it has one, so every export shares it.
    static QWidget* FormProgressWindow(QMainWindow& form) {
        // Direct children only, so a widget of that name deeper in the form is not taken. When
        // there is none, the new TProgressForm gives itself this same name, and
        // FindProgressWindow() finds it later.
        if (QWidget* w =
                form.findChild<QWidget*>(QString::fromLatin1(kProgressName), Qt::FindDirectChildrenOnly))
            return w;
        return new TProgressForm(&form);
    }

    TExportTypeForm* exportType_;
    // A plain QWidget, because the form's own window may be of another class; the progress
    // functions reach its label and bar by object name.
    QWidget* progress_;
};

// Depth first in menu order: an item's own caption is tested before its submenu is entered. The
// text is compared raw, mnemonic included, so "Output Bounding Box" does not match "&Output
// Bounding Box".
QAction* FindInMenu(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        if (a->text() == caption) return a;
        if (QMenu* sub = a->menu())
            if (QAction* found = FindInMenu(sub->actions(), caption)) return found;
    }
    return nullptr;
}

bool Installed(QMainWindow& form) {
    return form.findChild<QObject*>(QString::fromLatin1(kInstalledName), Qt::FindDirectChildrenOnly) !=
           nullptr;
}

} // namespace

// The name search covers all descendants of the form and wins over any caption match.
QAction* FindMenuItem(QMainWindow& form, const char* name, const char* caption) {
    if (QAction* a = form.findChild<QAction*>(QString::fromUtf8(name))) return a;
    return FindInMenu(form.menuBar()->actions(), QString::fromUtf8(caption));
}

TExportTypeForm* FindExportTypeForm(QMainWindow& form) {
    return Installed(form) ? form.findChild<TExportTypeForm*>(QString(), Qt::FindDirectChildrenOnly)
                           : nullptr;
}

// The form may own a progress window before the install, so the Installed() test is what keeps the
// result null until then.
QWidget* FindProgressWindow(QMainWindow& form) {
    return Installed(form)
               ? form.findChild<QWidget*>(QString::fromLatin1(kProgressName), Qt::FindDirectChildrenOnly)
               : nullptr;
}

MeshCommandView* FindMeshCommandView(QMainWindow& form) {
    // The class has no Q_OBJECT macro, so it is looked up as a plain QObject by name; the cast
    // gives null for a missing object as well as for one of another class.
    return dynamic_cast<MeshCommandWindow*>(
        form.findChild<QObject*>(QString::fromLatin1(kInstalledName), Qt::FindDirectChildrenOnly));
}

void InstallMeshCommands(MeshCommandForm& form) {
    if (Installed(form.FormWindow())) return;
    // The pointer is not kept: the constructor makes the form's window the parent, which deletes
    // the object.
    new MeshCommandWindow(form);
}

} // namespace karst
