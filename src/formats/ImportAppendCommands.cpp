#include "formats/ImportAppendCommands.h"

#include "formats/Asc.h"
#include "formats/Lwo.h"
#include "formats/Sqf.h"
#include "formats/ThreeDs.h"
#include "platform/FileDialogs.h"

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

bool IsMeshFileName(const std::string& fileName) {
    const std::string ext = UpperExtension(fileName);
    return ext == ".ASC" || ext == ".3DS" || ext == ".SQF" || ext == ".LWO";
}

IoResult ImportMeshFile(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame) {
    const std::string ext = UpperExtension(fileName);
    if (ext == ".ASC") return ImportASC(m, fileName, mode, currentFrame);
    if (ext == ".3DS") return Import3DS(m, fileName, mode, currentFrame);
    if (ext == ".SQF") return ImportSQF(m, fileName, mode, currentFrame);
    if (ext == ".LWO") return ImportLWO(m, fileName, mode);
    return IoResult::Failure();
}

IoResult ImportAppendVerts(TCompleteModel& m, const std::vector<std::string>& fileNames, int currentFrame) {
    if (fileNames.empty()) return IoResult::Failure();
    return ImportMeshFile(m, fileNames.front(), ImportMode::AppendGeometry, currentFrame);
}

IoResult ImportAppendFrames(TCompleteModel& m, const std::vector<std::string>& fileNames,
                            const ImportProgress& progress, int* added) {
    int count = 0;
    std::string failures;
    const int n = static_cast<int>(fileNames.size());
    for (int s = 0; s < n; ++s) {
        const std::string& file = fileNames[static_cast<std::size_t>(s)];
        if (progress) progress(s, file, s * 100 / n);
        if (!IsMeshFileName(file)) continue;
        const IoResult r = ImportMeshFile(m, file, ImportMode::AppendFrame, 0);
        if (r.Ok()) {
            ++count;
            continue;
        }
        std::string why;
        for (const UserMessage& message : r.Messages())
            why += message.text;
        failures += "\n" + file + ": " + why;
    }
    if (added) *added = count;
    if (failures.empty()) return IoResult::Success();
    return IoResult::Failure("These files could not be added as frames:" + failures);
}

FileDialogRequest ImportDialogRequest(const std::string& basePath) {
    return FileDialogFor(FileDialog::ImportMesh, basePath);
}

} // namespace karst
