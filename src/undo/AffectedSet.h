#pragma once
// The elements a transform record moves, one byte per element (1 = moved), taken from the selection
// when the record is made.
#include <cstdint>
#include <vector>

namespace karst {

class TCompleteModel;

// The main editor's selection mode, with the values its records store.
enum class ElementMode : std::uint8_t { Vertices = 0, Faces = 1, Bones = 2 };
// The skin editor's selection mode.
enum class SkinElementMode : std::uint8_t { SkinVertices = 0, SkinFaces = 1 };

// One byte per working vertex. Vertices: every vertex that is Selected and Visible. Faces: every
// corner of every triangle that is Selected and Visible. Bones: none.
std::vector<std::uint8_t> AffectedVertices(const TCompleteModel& model, ElementMode mode);
// One byte per skin vertex. SkinVertices: every Selected skin vertex. SkinFaces: every skin vertex used
// as a corner of a triangle whose SkinSelected is set.
std::vector<std::uint8_t> AffectedSkinVertices(const TCompleteModel& model, SkinElementMode mode);

} // namespace karst
