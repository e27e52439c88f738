/*
 * Chooses a reader from a file's extension and adds what it reads to the open model, as geometry
 * or as frames. The four mesh extensions go straight to readers that work on the model itself; the
 * other names go through ImportModelAppend, which reads a whole separate model first and then
 * merges it. The two import commands sit on top of these paths, one taking the first file alone
 * and the other looping over the list and gathering the refusals into one message.
 */
#include "formats/ImportAppendCommands.h"

#include "formats/Asc.h"
#include "formats/Lwo.h"
#include "formats/Md3.h"
#include "formats/ModelFileKind.h"
#include "formats/Sqf.h"
#include "formats/ThreeDs.h"
#include "platform/FileDialogs.h"

namespace karst {

namespace {

// The result keeps its dot, so "crate.3ds" gives ".3DS". A dot before the last slash belongs to a
// directory: "maps.old/crate" gives the empty string. Only a to z are changed, whatever the
// locale.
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

bool IsMeshFileName(const std::string& fileName) {
    const std::string ext = UpperExtension(fileName);
    return ext == ".ASC" || ext == ".3DS" || ext == ".SQF" || ext == ".LWO";
}

bool IsImportFileName(const std::string& fileName) {
    return IsMeshFileName(fileName) || IsImportedModelKind(ModelFileKindOf(fileName));
}

Outcome ImportModelAppend(TCompleteModel& m, const std::string& fileName, bool asFrames, int currentFrame,
                           const AssimpImportOptions& options) {
    // Reading into a separate model keeps a failing reader from touching `m`.
    TCompleteModel read;
    Outcome result = Outcome::Failure();
    switch (ModelFileKindOf(fileName)) {
    case ModelFileKind::Md3:
        result = LoadMD3(read, fileName, options);
        break;
    case ModelFileKind::Assimp:
        result = ImportAssimpFile(fileName, read, options);
        break;
    default:
        return result;
    }
    if (!result.Ok()) return result;
    // A refusal says only why the file does not fit; an addition keeps what the reader noted.
    Outcome appended = AppendImportedModel(m, read, fileName, asFrames, currentFrame);
    return appended.Ok() ? result : appended;
}

Outcome ImportMeshFile(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame) {
    const std::string ext = UpperExtension(fileName);
    if (ext == ".ASC") return ImportASC(m, fileName, mode, currentFrame);
    if (ext == ".3DS") return Import3DS(m, fileName, mode, currentFrame);
    if (ext == ".SQF") return ImportSQF(m, fileName, mode, currentFrame);
    if (ext == ".LWO") return ImportLWO(m, fileName, mode);
    return Outcome::Failure();
}

Outcome ImportAppendVerts(TCompleteModel& m, const std::vector<std::string>& fileNames, int currentFrame,
                          const AssimpImportOptions& options) {
    if (fileNames.empty()) return Outcome::Failure();
    // The other names need no check here, since an unknown kind ends in ImportModelAppend's
    // default case and fails without a message.
    if (!IsMeshFileName(fileNames.front()))
        return ImportModelAppend(m, fileNames.front(), false, currentFrame, options);
    return ImportMeshFile(m, fileNames.front(), ImportMode::AppendGeometry, currentFrame);
}

Outcome ImportAppendFrames(TCompleteModel& m, const std::vector<std::string>& fileNames,
                           const ImportProgress& progress, int* added, const AssimpImportOptions& options) {
    int count = 0;
    std::string failures;
    const int n = static_cast<int>(fileNames.size());
    for (int s = 0; s < n; ++s) {
        const std::string& file = fileNames[static_cast<std::size_t>(s)];
        // Reported before the extension test, so skipped files count towards the progress too.
        // Three files report 0, 33 and 66; 100 is not reached.
        if (progress) progress(s, file, s * 100 / n);
        if (!IsImportFileName(file)) continue;
        const Outcome r = IsMeshFileName(file) ? ImportMeshFile(m, file, ImportMode::AppendFrame, 0)
                                                : ImportModelAppend(m, file, true, 0, options);
        if (r.Ok()) {
            ++count;
            continue;
        }
        std::string why;
        for (const UserMessage& message : r.Messages())
            why += (why.empty() ? "" : " ") + message.text;
        failures += "\n" + file + ": " + why;
    }
    if (added) *added = count;
    // One refused file makes the whole result a failure although the frames of the others stay in
    // the model, so `added` is filled in before either return.
    if (failures.empty()) return Outcome::Success();
    return Outcome::Failure("These files could not be added as frames:" + failures);
}

FileDialogRequest ImportDialogRequest(const std::string& basePath) {
    return FileDialogFor(FileDialog::ImportMesh, basePath);
}

} // namespace karst
