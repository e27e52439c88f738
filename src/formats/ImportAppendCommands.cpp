#include "formats/ImportAppendCommands.h"

#include "formats/Asc.h"
#include "formats/Lwo.h"
#include "formats/Sqf.h"
#include "formats/ThreeDs.h"

namespace karst {

namespace {

std::string UpperExtension(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = fileName.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

} // namespace

MeshImportResult ImportMeshFile(TCompleteModel& m, const std::string& fileName, ImportMode mode,
                                int currentFrame) {
    MeshImportResult r;
    const std::string ext = UpperExtension(fileName);
    if (ext == ".ASC") {
        r.recognised = true;
        r.ok = ImportASC(m, fileName, mode, currentFrame, &r.message) == 0;
    } else if (ext == ".3DS") {
        r.recognised = true;
        r.message = Import3DS(m, fileName, mode, currentFrame);
        r.ok = r.message.empty();
    } else if (ext == ".SQF") {
        r.recognised = true;
        r.ok = ImportSQF(m, fileName, mode, currentFrame, &r.message) == 0;
    } else if (ext == ".LWO") {
        r.recognised = true;
        r.message = LwoResultMessage(ImportLWO(m, fileName, mode), fileName);
        r.ok = r.message.empty();
    }
    if (r.ok) r.message.clear();
    return r;
}

bool ImportAppendVerts(TCompleteModel& m, const std::vector<std::string>& fileNames, int currentFrame,
                       Host& host) {
    if (fileNames.empty()) return false;
    const MeshImportResult r = ImportMeshFile(m, fileNames.front(), ImportMode::AppendGeometry, currentFrame);
    if (r.recognised && !r.ok) host.MessageBox(r.message, "Error", MsgButtons::Ok, MsgIcon::Error);
    return r.ok;
}

int ImportAppendFrames(TCompleteModel& m, const std::vector<std::string>& fileNames, Host& host,
                       const ImportProgress& progress) {
    int added = 0;
    std::string failures;
    const int n = static_cast<int>(fileNames.size());
    for (int s = 0; s < n; ++s) {
        const std::string& file = fileNames[static_cast<std::size_t>(s)];
        if (progress) progress(s, file, s * 100 / n);
        const MeshImportResult r = ImportMeshFile(m, file, ImportMode::AppendFrame, 0);
        if (r.ok)
            ++added;
        else if (r.recognised)
            failures += "\n" + file + ": " + r.message;
    }
    if (!failures.empty())
        host.MessageBox("These files could not be added as frames:" + failures, "Error", MsgButtons::Ok,
                        MsgIcon::Error);
    return added;
}

FileDialogRequest ImportDialogRequest(const std::string& basePath) {
    FileDialogRequest r;
    r.title = "Import File for Editing...";
    r.filter = "All File Types (*.ASC  *.3DS *.SQF *.LWO)|*.ASC;*.3DS;*.SQF;*.LWO|ASCII Meshes (*.ASC)|*.ASC|"
               "3DS Files (*.3DS)|*.3DS|Simple Quake Frames (*.SQF)|*.SQF|Lightwave Object (*.LWO)|*.LWO|"
               "All Files (*.*)|*.*";
    r.defaultExtension = "ASC";
    r.initialDirectory = basePath;
    r.mustExist = true;
    r.multiSelect = true;
    return r;
}

} // namespace karst
