#pragma once
// The skin files an MD2 export leaves for the game, written after the model (the document's export to
// MD2, karst-tool convert).
#include "image/Palette.h"
#include "model/Model.h"
#include "platform/Host.h"
#include "platform/Outcome.h"

#include <string>

namespace karst {

// After an MD2 export, the skin files its names promise the game (see Md2SkinFiles). A named skin
// whose file does not exist is written from the model's pixels (PCX in `palette`); one
// whose file holds other pixels is replaced only after a Yes to "The skin file PATH differs from
// skin N of the model. Replace it with the model's skin?" (or, for a file found in an archive,
// "The skin NAME in ARCHIVE differs from skin N of the model. Write the model's skin to PATH?";
// title "Skin File", Yes and No); an identical one is left alone. The result holds
// "Could not write file: " + path for each file that could not be written, and is a failure then.
Outcome WriteExportedSkinFiles(const TCompleteModel& model, const std::string& basePath, Host& host,
                                const PaletteBytes& palette);

} // namespace karst
