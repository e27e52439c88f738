#pragma once
// The File > Import commands and the Tools commands that read or write side files of the model:
// Import Append Verts, Import Append Frames, Frame Names from Text, Generate Header File and
// Output Bounding Box, and the ASC and 3DS frame and model exports. Each shows its dialog through the current
// host and works on the document's main model; the window refreshes afterwards as DocumentView asks.
#include "editor/Document.h"
#include "formats/FrameNamesExport.h"

#include <string>
#include <vector>

namespace karst {

// The first chosen file's geometry is appended; the document is marked modified whatever the
// result, the normals recomputed and the views fitted. True when a file was chosen.
bool ImportAppendVertsClick(Document& doc, DocumentView& view);
// Each chosen file becomes one frame after the last, with the progress window captioned
// "Import Progress" meanwhile. Returns the number of frames added (-1 when cancelled).
int ImportAppendFramesClick(Document& doc, DocumentView& view);
// Renames the frames from a text file; nothing else changes.
bool FrameNamesfromTextClick(Document& doc);
bool GenerateHeaderFileClick(Document& doc);
// Export Frame to ASC / 3DS: the current frame into the chosen file. Export Model to ASC / 3DS: the
// "Export To" choice, then one file per frame with the progress window captioned "Export
// Progress". A file that cannot be written shows "Could not write file: " + its name (title
// "Error"). True when everything was written.
bool ExportFrameClick(Document& doc, FrameFileFormat format);
bool ExportModelClick(Document& doc, DocumentView& view, FrameFileFormat format);
// The lines the memo window receives for the current frame and the play range (none for a model
// without vertices).
std::vector<std::string> OutputBoundingBoxLines(const Document& doc, int playMin, int playMax);

} // namespace karst
