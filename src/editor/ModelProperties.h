#pragma once
// The text of the model properties window: twelve lines, each a label and a value of the model's
// header in decimal. The window shows them as they were when it was opened; callers refill it each
// time it becomes visible.
#include "model/Model.h"

#include <string>
#include <vector>

namespace karst {

// "File Name: " + documentName, a line holding one space, then Ident (as a signed 32-bit number),
// Version, NumSkins, SkinWidth, SkinHeight, NumVerts, NumSkinVerts, NumTris, NumFrames and, under
// "Average Size of Triangles: ", the header's FrameSize exactly as it stands.
std::vector<std::string> ModelPropertyLines(const TCompleteModel& model, const std::string& documentName);

} // namespace karst
