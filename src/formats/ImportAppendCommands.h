#pragma once
// The import commands' logic, for the window to call after its file dialog: the choice of mesh
// reader by extension, Import Append Verts and Import Append Frames. Besides the mesh files, both
// take every model file of another tool that File > Open reads (MD3 with the program's own reader,
// glTF, FBX, Collada, OBJ ... through assimp), as karst-tool import does.
#include "formats/AssimpImport.h"
#include "formats/ImportAppend.h"
#include "platform/Host.h"
#include "platform/Outcome.h"

#include <functional>
#include <string>
#include <vector>

namespace karst {

// True for the extensions the mesh readers know: ".ASC", ".3DS", ".SQF", ".LWO" (any case).
bool IsMeshFileName(const std::string& fileName);

// True for the files the import commands take: mesh files and other tools' model files
// (IsImportedModelKind).
bool IsImportFileName(const std::string& fileName);

// Another tool's model file (IsImportedModelKind) read with the reader its extension selects, as
// File > Open reads it, then added to `m` as AppendImportedModel adds it (formats/AssimpImport.h):
// as frames (every frame it gives) or as geometry (its first frame, the working vertices then
// those of `currentFrame`). Refused with the reason and `m` unchanged; another extension fails
// without a message.
Outcome ImportModelAppend(TCompleteModel& m, const std::string& fileName, bool asFrames, int currentFrame,
                           const AssimpImportOptions& options);

// Reads one mesh file with the reader its extension selects. Another extension fails without a
// message and changes nothing.
Outcome ImportMeshFile(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame);

// Import Append Verts: only the first file is read, appending its geometry (of another tool's
// model, its first frame and skin coordinates). A failing reader's text
// is in the result (title "Error"); an unknown extension fails silently. The window sets the
// modified flag, recomputes the normals, fits and repaints afterwards whatever the result. The
// model changed exactly when the result is Ok.
// `options` are those of the other tools' models (their palette: the session's).
Outcome ImportAppendVerts(TCompleteModel& m, const std::vector<std::string>& fileNames, int currentFrame,
                          const AssimpImportOptions& options = {});

// Called before each file of Import Append Frames: its index, its full name and the progress in
// percent (index * 100 / count, truncated).
using ImportProgress = std::function<void(int index, const std::string& fileName, int percent)>;

// Import Append Frames: each file in order is added as one frame after the last one (another
// tool's model as every frame it gives, under their own names); files that
// cannot be added (other counts, damaged, unreadable) change nothing and the rest are still read.
// The result fails with one message (title "Error") listing the files that could not be added and
// why. Unknown extensions are passed over silently. `added`, when given, receives the number of
// frames added.
Outcome ImportAppendFrames(TCompleteModel& m, const std::vector<std::string>& fileNames,
                           const ImportProgress& progress = {}, int* added = nullptr,
                           const AssimpImportOptions& options = {});

// The open dialog of both import commands ("Import File for Editing...", several files, the mesh
// filters and other tools' models), starting in the base path.
FileDialogRequest ImportDialogRequest(const std::string& basePath);

} // namespace karst
