#pragma once
// The mesh interchange commands of the main window: File > Import > "Import Append &Verts...",
// "Import Append &Frames...", "Frame Names from &Text...", File > Export > "Export Frame to ASC...",
// "Export Model to ASC...", "Export Frame to 3DS...", "Export Model to 3DS...", and Tools >
// "Generate &Header File...", "&Output Bounding Box".
//
// The commands themselves are the core's (editor/Commands.h runs document/MeshCommandFlow); the
// menu items run them as every item of the registry does. InstallMeshCommands gives the form the
// window side they need (MeshCommandView): it creates the "Export To" dialog as a child of the form
// and uses the form's progress window (its child "SaveProgressForm"), creating one when the form has
// none. Installing twice does nothing more.
#include "config/CommandTable.h"

#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QWidget;

namespace karst {

class Editor;
class TExportTypeForm;
class MeshCommandView;

// What the mesh commands' window side needs of the main window (TMainForm implements it).
class MeshCommandForm {
  public:
    virtual ~MeshCommandForm() = default;
    virtual QMainWindow& FormWindow() = 0;
    virtual Editor& Session() = 0;
    virtual int RunCommand(CommandId id) = 0;
    virtual void Repaint() = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual void AppendMemo(const std::vector<std::string>& lines) = 0;
};

void InstallMeshCommands(MeshCommandForm& form);
// The window side installed on the form, or null before InstallMeshCommands.
MeshCommandView* FindMeshCommandView(QMainWindow& form);

// The dialogs installed on the form, or null before InstallMeshCommands.
TExportTypeForm* FindExportTypeForm(QMainWindow& form);
QWidget* FindProgressWindow(QMainWindow& form);

// A menu item of the form: by component (object) name when the form has one, else the first item
// of the menu bar (submenus included) whose caption is exactly `caption`. Null when neither is found.
QAction* FindMenuItem(QMainWindow& form, const char* name, const char* caption);

} // namespace karst
