#include "formats/Gltf.h"
#include "formats/Obj.h"
#include "formats/ModelFile.h"

#include "formats/ByteIO.h"
#include "formats/FrameNamesExport.h"
#include "formats/ImportAppendCommands.h"
#include "formats/Md2.h"
#include "formats/Md3.h"
#include "formats/Mdl.h"
#include "formats/ModelLoad.h"
#include "formats/Native.h"
#include "formats/Pak.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>

namespace karst {

bool IsInterchangeExportName(const std::string& path) {
    const std::string ext = LowerExtension(path);
    return ext == ".glb" || ext == ".gltf" || ext == ".obj";
}

namespace {

const PaletteBytes& PaletteOf(const ModelIoOptions& options) {
    return options.palette ? *options.palette : BlankPalette();
}

// A file inside a pak archive that assimp reads is handed over whole; larger entries are refused.
constexpr std::uint64_t kMaxArchiveModelBytes = std::uint64_t{512} << 20;

// A model inside a pak archive: the readers read the entry's header first and then only the
// sections it describes, never the whole entry.
Outcome LoadArchiveEntry(const std::string& path, TCompleteModel& temp, const ModelIoOptions& options) {
    const ModelFileKind kind = ModelFileKindOf(path);
    if (kind == ModelFileKind::Unknown)
        return Outcome::Failure("Only models and mesh files can be opened inside a pak archive: " + path);
    if (kind == ModelFileKind::Assimp) {
        std::vector<std::uint8_t> bytes;
        if (Outcome read = ReadFileOrArchiveEntry(path, bytes, kMaxArchiveModelBytes); !read.Ok())
            return read;
        return ImportAssimpMemory(bytes.data(), bytes.size(), LowerExtension(path), temp,
                                  ImportOptionsOf(options));
    }
    if (kind != ModelFileKind::Kst && kind != ModelFileKind::Md2 && kind != ModelFileKind::Mdl &&
        kind != ModelFileKind::Md3) {
        // The mesh readers open archive entries themselves.
        MakeStartupModel(temp);
        return ImportMeshFile(temp, path, ImportMode::AppendGeometry, 0);
    }
    std::unique_ptr<ByteSource> source;
    if (Outcome opened = OpenFileOrArchiveEntry(path, source); !opened.Ok()) return opened;
    if (kind == ModelFileKind::Kst) return LoadNativeFromSource(temp, *source);
    if (kind == ModelFileKind::Mdl) return LoadMDLFromSource(temp, *source);
    // An MD3's texture would be a file beside the archive's entry: none is looked up.
    if (kind == ModelFileKind::Md3) return LoadMD3FromSource(temp, *source, {}, path, ImportOptionsOf(options));
    return LoadMD2FromSource(temp, *source, options.basePath, path, PaletteOf(options));
}

} // namespace

static Outcome LoadModelFileOrThrow(const std::string& path, TCompleteModel& target,
                                    const ModelIoOptions& options) {
    const std::optional<ArchivePath> archive = SplitArchivePath(path);
    const ModelFileKind kind = archive ? ModelFileKind::Unknown : ModelFileKindOf(path);
    // A file that is not there or cannot be read says so, and only that; for a model inside an
    // archive, the archive.
    if (archive || kind != ModelFileKind::Unknown)
        if (std::optional<UserMessage> unreadable = UnreadableFile(archive ? archive->archive : path))
            return Outcome::Failure(*unreadable);
    TCompleteModel temp;
    Outcome result = Outcome::Failure();
    // Load dispatch: one case per readable format.
    switch (kind) {
    case ModelFileKind::Kst:
        result = LoadNative(temp, path);
        break;
    case ModelFileKind::Md2:
        result = LoadMD2(temp, path, options.basePath, PaletteOf(options));
        break;
    case ModelFileKind::Mdl:
        result = LoadMDL(temp, path);
        break;
    case ModelFileKind::Asc:
    case ModelFileKind::ThreeDs:
    case ModelFileKind::Lwo:
    case ModelFileKind::Sqf:
        MakeStartupModel(temp);
        result = ImportMeshFile(temp, path, ImportMode::AppendGeometry, 0);
        break;
    case ModelFileKind::Md3:
        result = LoadMD3(temp, path, ImportOptionsOf(options));
        break;
    case ModelFileKind::Assimp:
        result = ImportAssimpFile(path, temp, ImportOptionsOf(options));
        break;
    case ModelFileKind::Unknown:
        if (archive) result = LoadArchiveEntry(path, temp, options);
        break;
    }
    // A cancelled import (the user's own choice) is no failure to report.
    if (result.WasCancelled()) return result;
    if (!result.Ok()) return result.Fail("Error Loading file: " + path);
    // The loaded model becomes the target's without a copy: the old model is freed only now.
    MoveModelInto(target, temp);
    target.SetWorkFrame(0, -1);
    for (auto& v : target.WorkVerts)
        v.Selected = 0;
    UpdateFaceNormals(target, nullptr, 0);
    return result;
}

Outcome LoadModelFile(const std::string& path, TCompleteModel& target, const ModelIoOptions& options) {
    // Running out of memory refuses the load like any other reason: the model is built beside the
    // target, which is untouched until the finished model is moved into it.
    try {
        return LoadModelFileOrThrow(path, target, options);
    } catch (const std::bad_alloc&) {
        Outcome refused = Outcome::Failure(NotEnoughMemory("loading " + path));
        refused.Fail("Error Loading file: " + path);
        return refused;
    }
}

Outcome SaveModelFile(const std::string& path, const TCompleteModel& model, const ModelIoOptions& options) {
    // Archives are read only: ARCHIVE.pak:ENTRY names no file that could be written.
    if (SplitArchivePath(path)) {
        Outcome refused = Outcome::Failure("Models are not written into pak archives: " + path);
        refused.Fail("Error Saving file: " + path);
        return refused;
    }
    // Today's interchange formats are written by their own exporters (and read through assimp).
    if (const std::string ext = LowerExtension(path); IsInterchangeExportName(path)) {
        Outcome written = Outcome::Failure();
        if (ext == ".obj") {
            ObjExportOptions obj;
            obj.firstFrame = options.interchange.firstFrame;
            obj.lastFrame = options.interchange.lastFrame < 0 ? obj.firstFrame : options.interchange.lastFrame;
            obj.scale = options.interchange.scale;
            obj.skin = options.interchange.skin;
            obj.palette768 = options.interchange.palette768;
            written = SaveObj(path, model, obj);
        } else {
            GltfExportOptions gltf;
            gltf.fps = options.interchange.fps;
            gltf.scale = options.interchange.scale;
            gltf.skin = options.interchange.skin;
            gltf.palette768 = options.interchange.palette768;
            gltf.separate = options.interchange.separate;
            written = SaveGltf(path, model, gltf);
        }
        if (!written.Ok()) written.Fail("Error Saving file: " + path);
        return written;
    }
    Outcome result = Outcome::Failure();
    // Save dispatch: one case per writable format.
    switch (ModelFileKindOf(path)) {
    case ModelFileKind::Kst:
        result = SaveNative(model, path);
        break;
    case ModelFileKind::Md2: {
        // The MD2 writer normalises the header, skin names and skin coordinates of what it saves;
        // the caller's model stays as it is. The skin names already stored are kept.
        TCompleteModel copy;
        copy.Assign(model);
        result = CheckMD2(copy);
        if (result.Ok()) result.Then(SaveMD2(copy, path));
        break;
    }
    case ModelFileKind::Mdl: {
        for (const UserMessage& question : MdlSaveQuestions(model))
            if (options.confirm && !options.confirm(question)) return Outcome::Cancelled();
        result = SaveMDL(model, path);
        break;
    }
    case ModelFileKind::Asc:
    case ModelFileKind::ThreeDs: {
        const auto format =
            ModelFileKindOf(path) == ModelFileKind::Asc ? FrameFileFormat::Asc : FrameFileFormat::ThreeDs;
        std::optional<ExportNaming> all;
        if (options.meshAllFrames)
            all = options.meshNamesFromFrames ? ExportNaming::FrameNameOnly
                                              : ExportNaming::FileNamePlusFrameNumber;
        result = ExportMeshFrames(model, path, format, all, options.meshFrame);
        break;
    }
    case ModelFileKind::Lwo:
        result = Outcome::Failure("LWO files can only be read");
        break;
    case ModelFileKind::Sqf:
        result = Outcome::Failure("SQF files can only be read");
        break;
    case ModelFileKind::Md3:
    case ModelFileKind::Assimp:
        result = Outcome::Failure(LowerExtension(path) + " files can only be read");
        break;
    case ModelFileKind::Unknown:
        break;
    }
    if (!result.Ok()) result.Fail("Error Saving file: " + path);
    return result;
}

AssimpImportOptions ImportOptionsOf(const ModelIoOptions& options) {
    AssimpImportOptions import = options.import;
    if (!import.palette768 && options.palette) import.palette768 = options.palette->data();
    return import;
}

} // namespace karst
