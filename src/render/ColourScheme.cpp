/*
 * Pairs each scheme name with its default palette index and fills schemes from that table by
 * position; a ColourScheme resets itself from it on construction, and so does the one shared
 * default scheme.
 */
#include "render/ColourScheme.h"

namespace karst {

const std::array<SchemeEntry, kSchemeColourCount>& SchemeEntries() {
    // Row i belongs to the SchemeColour of value i, so moving a row recolours other elements: row
    // 10 gives FaceSelectionEdge 221, row 17 gives FaceSelection 224.
    static const std::array<SchemeEntry, kSchemeColourCount> entries = {{
        {"Tick", 56},
        {"Bone", 12},
        {"Textured Selection", 224},
        {"Background", 8},
        {"3D Background ", 8},
        {"Wireframe ", 0},
        {"3D Wireframe", 0},
        {"Grid", 251},
        {"3D Grid", 251},
        {"Vertex Selection ", 221},
        {"Face Selection ", 221},
        {"Bone Selection ", 221},
        {"Normal Hilight", 221},
        {"Normal Lolight", 234},
        {"Select Box", 112},
        {"Origin", 251},
        {"3D Face", 15},
        {"Face Selection", 224},
        {"Skin Wireframe", 8},
        {"Selected Skin Wireframe", 221},
        {"Skin Vertex", 254},
        {"Selected Skin Vertex", 221},
    }};
    return entries;
}

void ColourScheme::ResetToDefaults() {
    const auto& entries = SchemeEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        colours[i] = entries[i].defaultIndex;
}

const ColourScheme& DefaultColourScheme() {
    static const ColourScheme scheme;
    return scheme;
}

} // namespace karst
