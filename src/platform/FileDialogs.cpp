/*
 * Keeps a constant table with one row of texts and flags per dialog and builds host requests from
 * it. A row is found by using the FileDialog value as an index, so the row order is part of the
 * contract and is checked at compile time. FileDialogFor copies a row into a fresh request and
 * adds the directory; Md2SkinDialog goes through it and then puts in a title that depends on the
 * skin. IsSaveDialog reads the one flag that the request itself doesn't carry.
 */
#include "platform/FileDialogs.h"

#include <cstddef>

namespace karst {

namespace {

// The rows fill these fields by position, so the four flags at the end must stay in this order:
// swapping two of them still compiles and changes how dialogs behave. The texts are pointers to
// literals, which lets the whole table be constexpr.
struct DialogText {
    FileDialog dialog;
    const char* title;
    const char* filter;
    const char* defaultExtension;
    // Not copied into the request; callers learn it through IsSaveDialog.
    bool save;
    bool mustExist;
    bool overwritePrompt;
    bool multiSelect;
};

// Shared by the Md2Skin and SkinImagePcx rows. As a pointer it can fill a whole filter field but
// can't be joined to neighbouring literals.
constexpr const char* kPcxFilter = "PCX Files (*.PCX)|*.PCX";
// The models of other tools that File > Open and the mesh import list (a macro, so that the filters
// below can join it to their other literals).
#define kOtherModels "*.glb;*.gltf;*.fbx;*.dae;*.zae;*.obj;*.blend;*.md5mesh;*.iqm;*.md3;*.ms3d;*.b3d;*.x;*.smd;*.ply;*.stl"
constexpr const char* kAscFilter = "ASCII files (*.ASC)|*.ASC";

// In the order of FileDialog.
constexpr DialogText kDialogs[] = {
    {FileDialog::OpenModel, "Open File for Editing...",
     // The game models first; then what assimp reads (glTF, FBX, Collada ...), and every file.
     "Quake Models (*.MD2, *.KST, *.MDL)|*.MD2;*.KST;*.MDL|"
     "Other Models (glTF, FBX, Collada, OBJ, Blender, MD5, IQM ...)|"
     kOtherModels "|All Files|*",
     "MD2", false, true, false, false},
    {FileDialog::SaveKst, "Save to KST File...", "Karst Models (*.KST)|*.KST", "KST", true, false, true, false},
    {FileDialog::ExportMd2, "Export to MD2 File...", "Quake Model Files (*.MD2)|*.MD2", "MD2", true, false, true,
     false},
    {FileDialog::ExportMdl, "Export to MDL File...", "Quake Model Files (*.MDL)|*.MDL", "MDL", true, false, true,
     false},
    {FileDialog::Md2Skin, "" /* Md2SkinDialog names the skin */, kPcxFilter, "PCX", false, false, false, false},
    {FileDialog::ExportGltf, "Export to glTF 2.0 File...", "glTF 2.0 Files (*.glb;*.gltf)|*.glb;*.gltf", "glb",
     true, false, true, false},
    {FileDialog::ExportObj, "Export Frame to OBJ File...", "Wavefront OBJ Files (*.obj)|*.obj", "obj", true, false,
     true, false},
    {FileDialog::ImportMesh, "Import File for Editing...",
     // The mesh files, then the models of other tools that File > Open lists.
     "All File Types (*.ASC  *.3DS *.SQF *.LWO, glTF, FBX, Collada, OBJ, MD3 ...)|"
     "*.ASC;*.3DS;*.SQF;*.LWO;" kOtherModels "|ASCII Meshes (*.ASC)|*.ASC|"
     "3DS Files (*.3DS)|*.3DS|Simple Quake Frames (*.SQF)|*.SQF|Lightwave Object (*.LWO)|*.LWO|"
     "Other Models (glTF, FBX, Collada, OBJ, MD3, Blender, MD5, IQM ...)|" kOtherModels "|All Files (*.*)|*.*",
     "ASC", false, true, false, true},
    {FileDialog::FrameNames, "", "Text files (*.txt)|*.txt|All files (*.*)|*.*", "TXT", false, true, false, false},
    {FileDialog::ExportHeader, "", "Header Files (*.h)|*.h", "H", true, false, false, false},
    {FileDialog::ExportAsc, "", "Ascii Files (*.ASC)|*.ASC", "ASC", true, false, true, false},
    {FileDialog::Export3ds, "", "3D Stdio files (*.3DS)|*.3DS", "3DS", true, false, true, false},
    {FileDialog::SkinImageImport, "Skin Image",
     "PCX Files (*.PCX)|*.PCX|PNG, TGA, BMP and JPEG Files (*.png;*.tga;*.bmp;*.jpg)|"
     "*.png;*.PNG;*.tga;*.TGA;*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.JPEG",
     "PCX", false, true, false, false},
    {FileDialog::SkinImageBmp, "Export Image...", "Bitmap Files (*.BMP)|*.BMP", "BMP", true, false, true, false},
    {FileDialog::SkinImagePcx, "Export Image...", kPcxFilter, "PCX", true, false, true, false},
    {FileDialog::SkinImagePng, "Export Image...", "PNG Files (*.PNG)|*.PNG", "PNG", true, false, true, false},
    {FileDialog::SkinMeshOpen, "Skin Mesh from ASC", kAscFilter, "ASC", false, true, false, false},
    {FileDialog::SkinMeshSave, "Skin Mesh to ASC", kAscFilter, "ASC", true, false, true, false},
    {FileDialog::CameraImages, "Choose Output Base Filename", "Windows Bitmap Files (*.BMP)|*.BMP", "BMP", true,
     false, false, false},
};

// True when row i holds the dialog whose value is i and kAllFileDialogs agrees. If the SaveKst and
// ExportMd2 rows changed places, row 1 would hold value 2 and the build would stop.
constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < std::size(kDialogs); ++i)
        if (static_cast<std::size_t>(kDialogs[i].dialog) != i || kAllFileDialogs[i] != kDialogs[i].dialog) return false;
    return true;
}
// The sizes are compared first, so the loop isn't evaluated when kAllFileDialogs has a different
// length. A new dialog needs both a row above and an entry in that list, at the same position.
static_assert(std::size(kDialogs) == std::size(kAllFileDialogs) && InEnumOrder());

// The index isn't checked at run time, so the argument must be one of the enumerators listed in
// the table.
const DialogText& TextOf(FileDialog dialog) {
    return kDialogs[static_cast<std::size_t>(dialog)];
}

} // namespace

bool IsSaveDialog(FileDialog dialog) {
    return TextOf(dialog).save;
}

// initialFileName stays empty for the caller to fill in. The request owns copies of the texts, so
// changing them doesn't touch the table.
FileDialogRequest FileDialogFor(FileDialog dialog, const std::string& initialDirectory) {
    const DialogText& t = TextOf(dialog);
    FileDialogRequest r;
    r.title = t.title;
    r.filter = t.filter;
    r.defaultExtension = t.defaultExtension;
    r.initialDirectory = initialDirectory;
    r.mustExist = t.mustExist;
    r.overwritePrompt = t.overwritePrompt;
    r.multiSelect = t.multiSelect;
    return r;
}

FileDialogRequest Md2SkinDialog(int skin, const std::string& initialDirectory) {
    FileDialogRequest r = FileDialogFor(FileDialog::Md2Skin, initialDirectory);
    // The row's title is empty and is replaced here. Skins count from 0 but are shown from 1: skin
    // 0 gives "Skin 1 File...".
    r.title = "Skin " + std::to_string(skin + 1) + " File...";
    return r;
}

} // namespace karst
