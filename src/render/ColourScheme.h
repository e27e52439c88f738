#pragma once
// The named colour scheme: which palette index each drawn element uses. The 22 entries keep this
// order everywhere (the settings dialog lists them, the preferences file stores them in it). Names
// are shown as they stand, trailing blanks included; two entries read "Face Selection" and differ
// only by a trailing blank.
#include <array>
#include <cstdint>
#include <string_view>

namespace karst {

enum class SchemeColour : int {
    Tick = 0,
    Bone = 1,
    TexturedSelection = 2, // first of the 16 indices for selected faces in the textured camera modes
    Background = 3,
    Background3D = 4,
    Wireframe = 5,
    Wireframe3D = 6,
    Grid = 7, // kept in the scheme and the preferences file; nothing draws it
    Grid3D = 8,
    VertexSelection = 9,
    FaceSelectionEdge = 10, // "Face Selection " (edges of selected faces)
    BoneSelection = 11,
    NormalHilight = 12,
    NormalLolight = 13,
    SelectBox = 14,
    Origin = 15,
    Face3D = 16,
    FaceSelection = 17, // "Face Selection" (base colour of selected shaded faces)
    SkinWireframe = 18,
    SelectedSkinWireframe = 19,
    SkinVertex = 20,
    SelectedSkinVertex = 21,
};

constexpr int kSchemeColourCount = 22;

// Fixed colours that are not part of the scheme.
constexpr std::uint8_t kSelectedTickColour = 221;
constexpr std::uint8_t kFrameColour = 0;

struct SchemeEntry {
    std::string_view name;
    std::uint8_t defaultIndex;
};

// The entries in scheme order.
const std::array<SchemeEntry, kSchemeColourCount>& SchemeEntries();

struct ColourScheme {
    std::array<std::uint8_t, kSchemeColourCount> colours{};

    ColourScheme() { ResetToDefaults(); }
    void ResetToDefaults();
    std::uint8_t& operator[](SchemeColour c) { return colours[static_cast<std::size_t>(c)]; }
    std::uint8_t operator[](SchemeColour c) const { return colours[static_cast<std::size_t>(c)]; }
};

// The scheme of the defaults, for code run without a session (a session owns the scheme its views
// read at their next redraw: editor/Resources.h).
const ColourScheme& DefaultColourScheme();

} // namespace karst
