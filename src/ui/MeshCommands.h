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
class QAction;
class QWidget;

namespace karst {

class TMainForm;
class TExportTypeForm;
class MeshCommandView;

void InstallMeshCommands(TMainForm& form);
// The window side installed on the form, or null before InstallMeshCommands.
MeshCommandView* FindMeshCommandView(TMainForm& form);

// The dialogs installed on the form, or null before InstallMeshCommands.
TExportTypeForm* FindExportTypeForm(TMainForm& form);
QWidget* FindProgressWindow(TMainForm& form);

// A menu item of the form: by component name when the form registers one, else the first item of
// the menu bar (submenus included) whose caption is exactly `caption`. Null when neither is found.
QAction* FindMenuItem(TMainForm& form, const char* name, const char* caption);

} // namespace karst
