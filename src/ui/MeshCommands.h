#pragma once
// The mesh interchange commands of the main window: File > Import > "Import Append &Verts...",
// "Import Append &Frames...", "Frame Names from &Text...", File > Export > "Export Frame to ASC...",
// "Export Model to ASC...", "Export Frame to 3DS...", "Export Model to 3DS...", and Tools >
// "Generate &Header File...", "&Output Bounding Box".
//
// InstallMeshCommands finds those menu items (by component name, else by caption), enables them
// and connects them to the commands of editor/MeshCommandFlow. It creates the "Export To" dialog
// and the progress window as children of the form; installing twice does nothing more.
class QAction;

namespace karst {

class TMainForm;
class TExportTypeForm;
class TSaveProgressForm;

void InstallMeshCommands(TMainForm& form);

// The dialogs installed on the form, or null before InstallMeshCommands.
TExportTypeForm* FindExportTypeForm(TMainForm& form);
TSaveProgressForm* FindSaveProgressForm(TMainForm& form);

// A menu item of the form: by component name when the form registers one, else the first item of
// the menu bar (submenus included) whose caption is exactly `caption`. Null when neither is found.
QAction* FindMenuItem(TMainForm& form, const char* name, const char* caption);

} // namespace karst
