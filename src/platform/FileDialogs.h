#pragma once
// The program's file dialogs, written once: each request's title, filter, default extension and
// flags (the file must exist; an existing file is confirmed before it is replaced; several files
// may be chosen) are here, and every command asks for its dialog by name with the directory it opens
// in. The named builders elsewhere (Document's, the skin editor's, the formats') answer these.
#include "platform/Host.h"

#include <string>

namespace karst {

enum class FileDialog {
    OpenModel,       // File > Open, Merge, the reference model: "Open File for Editing..."
    SaveKst,         // Save, Save As: "Save to KST File..."
    ExportMd2,       // "Export to MD2 File..."
    ExportMdl,       // "Export to MDL File..."
    Md2Skin,         // the MD2 export's skin files, titled by Md2SkinDialog ("Skin N File...")
    ExportGltf,      // "Export to glTF 2.0 File..."
    ExportObj,       // "Export Frame to OBJ File..."
    ImportMesh,      // Import and Append Frames: "Import File for Editing..." (several files)
    FrameNames,      // Load Frame Names (a text file)
    ExportHeader,    // the C header of the frame names
    ExportAsc,       // frames to ASCII meshes
    Export3ds,       // frames to 3D Studio
    SkinImageImport, // the skin editor's "Skin Image"
    SkinImageBmp,    // the skin editor's "Export Image..." as BMP, PCX or PNG
    SkinImagePcx,
    SkinImagePng,
    SkinMeshOpen,    // "Skin Mesh from ASC"
    SkinMeshSave,    // "Skin Mesh to ASC"
    CameraImages,    // Save Camera Animation's "Choose Output Base Filename"
};

// Every dialog, for tests that go through them all.
inline constexpr FileDialog kAllFileDialogs[] = {
    FileDialog::OpenModel,    FileDialog::SaveKst,         FileDialog::ExportMd2,    FileDialog::ExportMdl,
    FileDialog::Md2Skin,      FileDialog::ExportGltf,      FileDialog::ExportObj,    FileDialog::ImportMesh,
    FileDialog::FrameNames,   FileDialog::ExportHeader,    FileDialog::ExportAsc,    FileDialog::Export3ds,
    FileDialog::SkinImageImport, FileDialog::SkinImageBmp, FileDialog::SkinImagePcx, FileDialog::SkinImagePng,
    FileDialog::SkinMeshOpen, FileDialog::SkinMeshSave,    FileDialog::CameraImages,
};

// Whether the dialog chooses a file to write (the host's SaveFileDialog) rather than files to read.
bool IsSaveDialog(FileDialog dialog);

// The request of `dialog`, opening in `initialDirectory` (empty: where the host likes).
FileDialogRequest FileDialogFor(FileDialog dialog, const std::string& initialDirectory = {});

// The MD2 export's dialog for skin `skin` (0-based): "Skin <skin + 1> File...".
FileDialogRequest Md2SkinDialog(int skin, const std::string& initialDirectory);

} // namespace karst
