#pragma once
// The import commands' logic, for the window to call after its file dialog: the choice of mesh
// reader by extension, Import Append Verts and Import Append Frames.
#include "formats/ImportAppend.h"
#include "platform/Host.h"

#include <functional>
#include <string>
#include <vector>

namespace karst {

struct MeshImportResult {
    bool recognised = false; // the extension is ".ASC", ".3DS", ".SQF" or ".LWO" (any case)
    bool ok = false;
    std::string message; // on failure, a text for a message box
};

// Reads one mesh file with the reader its extension selects (".ASC", ".3DS", ".SQF", ".LWO",
// compared without regard to case). Another extension is not recognised and changes nothing.
MeshImportResult ImportMeshFile(TCompleteModel& m, const std::string& fileName, ImportMode mode,
                                int currentFrame);

// Import Append Verts: only the first file is read, appending its geometry. A failing reader's text
// is shown in a message box titled "Error"; an unknown extension is passed over silently. The
// window sets the modified flag, recomputes the normals, fits and repaints afterwards whatever the
// result. Returns true when the model changed.
bool ImportAppendVerts(TCompleteModel& m, const std::vector<std::string>& fileNames, int currentFrame,
                       Host& host);

// Called before each file of Import Append Frames: its index, its full name and the progress in
// percent (index * 100 / count, truncated).
using ImportProgress = std::function<void(int index, const std::string& fileName, int percent)>;

// Import Append Frames: each file in order is added as one frame after the last one; files that
// cannot be added (other counts, damaged, unreadable) change nothing and the rest are still read.
// After the last file, one message box titled "Error" lists the files that could not be added and
// why. Unknown extensions are passed over silently. Returns the number of frames added.
int ImportAppendFrames(TCompleteModel& m, const std::vector<std::string>& fileNames, Host& host,
                       const ImportProgress& progress = {});

// The open dialog of both import commands ("Import File for Editing...", several files, the mesh
// filters), starting in the base path.
FileDialogRequest ImportDialogRequest(const std::string& basePath);

} // namespace karst
