#pragma once
// The skin of a model that names none. Other programs' sample models (an MD2 without skin names,
// with sydney.bmp beside sydney.md2) ship the picture beside the model under the model's own name.
#include "formats/GameFiles.h"
#include "image/Palette.h"
#include "model/Model.h"
#include "platform/Outcome.h"

#include <string>

namespace karst {

// For a model without skins: the first of <model name>.pcx, .png, .tga, .bmp (also with the
// extension in capitals) beside the model file (or beside its entry inside its archive) becomes its
// one skin when its size is the model's skin size, named by its file name. A PCX file keeps its
// pixel values; the others are quantised to `palette`. What was taken, or why nothing
// was, is told in one notice (title "Message"). Nothing happens for a model with skins, without a
// model path, or when no such file exists.
void TakeSkinOfOwnName(TCompleteModel& model, GameFiles& files, const std::string& modelPath,
                       const PaletteBytes& palette, Outcome& result);

} // namespace karst
