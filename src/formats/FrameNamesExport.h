#pragma once
// Exporting a whole model as one mesh file per frame (ASC or 3DS), and how those files are named.
//
// With "Filename plus Frame Number" the name is the chosen path without its extension followed by
// the frame number with d digits (1 below 10 frames, 2 below 100, 3 below 1000, else 4) and the
// extension; with "Frame Name Only" it is the chosen path's directory followed by the frame's name
// and the extension. Path separators inside a frame name become "_", so a name from a model file
// cannot place a file outside the chosen directory.
#include "model/Model.h"
#include "platform/Host.h"
#include "platform/Outcome.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace karst {

enum class ExportNaming { FileNamePlusFrameNumber, FrameNameOnly };
enum class FrameFileFormat { Asc, ThreeDs };

// ".ASC" or ".3DS".
std::string_view FrameFileExtension(FrameFileFormat format);

std::string ModelExportFileName(std::string_view chosenPath, ExportNaming naming, int frame, int numFrames,
                                const FrameName& frameName, std::string_view extension);

// Called before each frame is written: the frame index, its name and the progress in percent
// (frame * 100 / NumFrames, truncated).
using ExportProgress = std::function<void(int frame, const std::string& frameName, int percent)>;

// Writes every frame in order. On failure the export stops at the first file that could not be
// written, and the result says "Could not write file: " + that file's name.
Outcome ExportModelFrames(const TCompleteModel& m, std::string_view chosenPath, ExportNaming naming,
                          FrameFileFormat format, const ExportProgress& progress = {});

// One frame (allFrames empty) or every frame named by *allFrames, as mesh files. A failure says
// "Could not write file: " + name, or that the frame does not exist or the model is too large for
// the format.
Outcome ExportMeshFrames(const TCompleteModel& m, const std::string& path, FrameFileFormat format,
                         std::optional<ExportNaming> allFrames, int frame);

// The save dialogs of the frame and model exports, starting in the base path, with an overwrite
// prompt: ASC ("Ascii Files (*.ASC)") and 3DS ("3D Stdio files (*.3DS)").
FileDialogRequest ExportDialogRequest(FrameFileFormat format, const std::string& basePath);

} // namespace karst
