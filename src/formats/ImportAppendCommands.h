#pragma once
// The import commands' logic, for the window to call after its file dialog: the choice of mesh
// reader by extension, Import Append Verts and Import Append Frames.
#include "formats/ImportAppend.h"
#include "platform/Host.h"
#include "platform/Outcome.h"

#include <functional>
#include <string>
#include <vector>

namespace karst {

// True for the extensions the mesh readers know: ".ASC", ".3DS", ".SQF", ".LWO" (any case).
bool IsMeshFileName(const std::string& fileName);

// Reads one mesh file with the reader its extension selects. Another extension fails without a
// message and changes nothing.
Outcome ImportMeshFile(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame);

// Import Append Verts: only the first file is read, appending its geometry. A failing reader's text
// is in the result (title "Error"); an unknown extension fails silently. The window sets the
// modified flag, recomputes the normals, fits and repaints afterwards whatever the result. The
// model changed exactly when the result is Ok.
Outcome ImportAppendVerts(TCompleteModel& m, const std::vector<std::string>& fileNames, int currentFrame);

// Called before each file of Import Append Frames: its index, its full name and the progress in
// percent (index * 100 / count, truncated).
using ImportProgress = std::function<void(int index, const std::string& fileName, int percent)>;

// Import Append Frames: each file in order is added as one frame after the last one; files that
// cannot be added (other counts, damaged, unreadable) change nothing and the rest are still read.
// The result fails with one message (title "Error") listing the files that could not be added and
// why. Unknown extensions are passed over silently. `added`, when given, receives the number of
// frames added.
Outcome ImportAppendFrames(TCompleteModel& m, const std::vector<std::string>& fileNames,
                           const ImportProgress& progress = {}, int* added = nullptr);

// The open dialog of both import commands ("Import File for Editing...", several files, the mesh
// filters), starting in the base path.
FileDialogRequest ImportDialogRequest(const std::string& basePath);

} // namespace karst
