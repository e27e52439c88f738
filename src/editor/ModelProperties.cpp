/*
 * Builds the property listing from the document name and the stored header fields, without
 * recounting the model's arrays.
 */
#include "editor/ModelProperties.h"

namespace karst {

std::vector<std::string> ModelPropertyLines(const TCompleteModel& model, const std::string& documentName) {
    const TModelHeader& h = model.Header;
    // The label brings its own colon and space because the number is joined straight on: "ID: "
    // with 7 gives "ID: 7".
    auto line = [](const char* label, std::int32_t value) {
        return std::string(label) + std::to_string(value);
    };
    // The order here is the order of the returned lines.
    return {
        "File Name: " + documentName,
        " ",
        line("ID: ", h.Ident),
        line("Version: ", h.Version),
        line("Number of Skins: ", h.NumSkins),
        line("Skin Width: ", h.SkinWidth),
        line("Skin Height: ", h.SkinHeight),
        line("Number of Vertices: ", h.NumVerts),
        line("Number of Skin Vertices: ", h.NumSkinVerts),
        line("Number of Faces: ", h.NumTris),
        line("Number of Frames: ", h.NumFrames),
        // The label promises an average, but the window has always shown the stored frame size.
        line("Average Size of Triangles: ", h.FrameSize),
    };
}

} // namespace karst
