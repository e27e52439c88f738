#include "formats/ModelFile.h"

#include "formats/FrameNamesExport.h"
#include "formats/ImportAppendCommands.h"
#include "formats/Md2.h"
#include "formats/Md2Bytes.h"
#include "formats/Mdl.h"
#include "formats/Native.h"
#include "formats/Pak.h"
#include "platform/Host.h"

#include <algorithm>
#include <cctype>

namespace karst {

namespace {

void Report(const std::string& text) {
    CurrentHost().MessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error);
}

} // namespace

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

ModelFileKind ModelFileKindOf(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".kst") return ModelFileKind::Kst;
    if (ext == ".md2") return ModelFileKind::Md2;
    if (ext == ".mdl") return ModelFileKind::Mdl;
    if (ext == ".asc") return ModelFileKind::Asc;
    if (ext == ".3ds") return ModelFileKind::ThreeDs;
    if (ext == ".lwo") return ModelFileKind::Lwo;
    if (ext == ".sqf") return ModelFileKind::Sqf;
    return ModelFileKind::Unknown;
}

namespace {

// A model inside a pak archive: the archive entry's bytes through the readers' memory forms.
bool LoadArchiveEntry(const std::string& path, TCompleteModel& temp, const ModelIoOptions& options) {
    const ModelFileKind kind = ModelFileKindOf(path);
    if (kind != ModelFileKind::Kst && kind != ModelFileKind::Md2 && kind != ModelFileKind::Mdl) {
        Report("Only KST, MD2 and MDL models can be opened inside a pak archive: " + path);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadFileOrArchiveEntry(path, bytes, kMd2MaxFileBytes, error)) {
        Report(error);
        return false;
    }
    if (kind == ModelFileKind::Kst) return LoadNativeFromMemory(temp, bytes.data(), bytes.size()) == 1;
    if (kind == ModelFileKind::Mdl) return LoadMDLFromMemory(temp, bytes.data(), bytes.size()) == 1;
    return LoadMD2FromMemory(temp, bytes.data(), bytes.size(), options.basePath, path) == 1;
}

} // namespace

bool LoadModelFile(const std::string& path, TCompleteModel& target, const ModelIoOptions& options) {
    TCompleteModel temp;
    bool ok = false;
    // Load dispatch: one case per readable format.
    switch (SplitArchivePath(path) ? ModelFileKind::Unknown : ModelFileKindOf(path)) {
    case ModelFileKind::Kst:
        ok = LoadNative(temp, path) == 1;
        break;
    case ModelFileKind::Md2:
        ok = LoadMD2(temp, path, options.basePath) == 1;
        break;
    case ModelFileKind::Mdl:
        ok = LoadMDL(temp, path) == 1;
        break;
    case ModelFileKind::Asc:
    case ModelFileKind::ThreeDs:
    case ModelFileKind::Lwo:
    case ModelFileKind::Sqf: {
        MakeStartupModel(temp);
        const MeshImportResult r = ImportMeshFile(temp, path, ImportMode::AppendGeometry, 0);
        ok = r.ok;
        if (!ok && !r.message.empty()) Report(r.message);
        break;
    }
    case ModelFileKind::Unknown:
        if (SplitArchivePath(path)) ok = LoadArchiveEntry(path, temp, options);
        break;
    }
    if (!ok) {
        Report("Error Loading file: " + path);
        return false;
    }
    target.Assign(temp);
    target.SetWorkFrame(0, -1);
    for (auto& v : target.WorkVerts)
        v.Selected = 0;
    UpdateFaceNormals(target, nullptr, 0);
    return true;
}

bool SaveModelFile(const std::string& path, const TCompleteModel& model, const ModelIoOptions& options) {
    (void)options;
    // Archives are read only: ARCHIVE.pak:ENTRY names no file that could be written.
    if (SplitArchivePath(path)) {
        Report("Models are not written into pak archives: " + path);
        Report("Error Saving file: " + path);
        return false;
    }
    bool ok = false;
    // Save dispatch: one case per writable format.
    switch (ModelFileKindOf(path)) {
    case ModelFileKind::Kst:
        ok = SaveNative(model, path) == 1;
        break;
    case ModelFileKind::Md2: {
        // The MD2 writer normalises the header, skin names and skin coordinates of what it saves;
        // the caller's model stays as it is. The skin names already stored are kept.
        TCompleteModel copy;
        copy.Assign(model);
        ok = SaveMD2(copy, path) == 1;
        break;
    }
    case ModelFileKind::Mdl:
        ok = SaveMDL(model, path);
        break;
    case ModelFileKind::Asc:
    case ModelFileKind::ThreeDs: {
        const auto format =
            ModelFileKindOf(path) == ModelFileKind::Asc ? FrameFileFormat::Asc : FrameFileFormat::ThreeDs;
        std::optional<ExportNaming> all;
        if (options.meshAllFrames)
            all = options.meshNamesFromFrames ? ExportNaming::FrameNameOnly
                                              : ExportNaming::FileNamePlusFrameNumber;
        const std::string problem = ExportMeshFrames(model, path, format, all, options.meshFrame);
        ok = problem.empty();
        if (!ok) Report(problem);
        break;
    }
    case ModelFileKind::Lwo:
        Report("LWO files can only be read");
        break;
    case ModelFileKind::Sqf:
        Report("SQF files can only be read");
        break;
    case ModelFileKind::Unknown:
        break;
    }
    if (!ok) Report("Error Saving file: " + path);
    return ok;
}

} // namespace karst
