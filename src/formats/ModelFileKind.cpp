/*
 * Turns a path into its lower-cased extension and that into a format kind, matching the program's
 * own formats by name before asking whether assimp reads the file.
 */
#include "formats/ModelFileKind.h"

#include "formats/AssimpImport.h"

#include <algorithm>
#include <cctype>

namespace karst {

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a directory: "maps.v2/player" has its dot at 4
    // and its slash at 7, so the result is empty.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    // The unsigned char parameter keeps tolower defined for bytes above 127.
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
    if (ext == ".md3") return ModelFileKind::Md3;
    if (IsAssimpModelName(path)) return ModelFileKind::Assimp;
    return ModelFileKind::Unknown;
}

bool IsImportedModelKind(ModelFileKind kind) {
    return kind == ModelFileKind::Md3 || kind == ModelFileKind::Assimp;
}

} // namespace karst
