#pragma once
// The palette indices the views draw in, one per colour-scheme entry (defaults of a new
// installation). The window fills it from the scheme before each paint; the command-line tool uses
// the defaults. A selected vertex's tick (221) and the black frame around each view (0) are fixed.
#include <cstdint>

namespace karst {

struct ViewColours {
    std::uint8_t Tick = 56;
    std::uint8_t Bone = 12;
    std::uint8_t TexturedSelection = 224; // first of 16 indices
    std::uint8_t Background = 8;
    std::uint8_t Background3D = 8;
    std::uint8_t Wireframe = 0;
    std::uint8_t Wireframe3D = 0;
    std::uint8_t Grid3D = 251;
    std::uint8_t VertexSelection = 221;
    std::uint8_t FaceSelectionEdge = 221; // edges of selected faces
    std::uint8_t BoneSelection = 221;
    std::uint8_t NormalHilight = 221;
    std::uint8_t NormalLolight = 234;
    std::uint8_t SelectBox = 112;
    std::uint8_t Origin = 251;
    std::uint8_t Face3D = 15;
    std::uint8_t FaceSelection = 224; // base colour of selected shaded faces
};

constexpr std::uint8_t kSelectedTickColour = 221;
constexpr std::uint8_t kFrameColour = 0;

} // namespace karst
