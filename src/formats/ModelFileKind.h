#pragma once
// The one rule that names a model or mesh file's format by its extension, for the load and save
// dispatch (formats/ModelFile.h), the import commands (formats/ImportAppendCommands.h) and
// karst-tool.
#include <string>

namespace karst {

// Md3: Quake 3's models, read by the program's own reader (formats/Md3.h). Assimp: any other
// extension assimp reads (formats/AssimpImport.h); the program's own readers come first, so .md2,
// .md3, .mdl, .3ds, .lwo ... are never read through it.
enum class ModelFileKind { Unknown, Kst, Md2, Mdl, Asc, ThreeDs, Lwo, Sqf, Md3, Assimp };

// The extension of a file name with its dot, lower-cased (".md2"); empty when the last path
// component has none.
std::string LowerExtension(const std::string& path);

// From the file name's extension, compared without regard to case (".kst", ".MD2", ".3ds" ...).
ModelFileKind ModelFileKindOf(const std::string& path);

// True for the kinds of other tools' model files, which become a model by the import's rules and
// options (AssimpImportOptions): MD3 and everything read through assimp.
bool IsImportedModelKind(ModelFileKind kind);

} // namespace karst
