#pragma once
// What the exports to today's formats (glTF, OBJ) share: the game's Z-up axes turned to their Y-up
// ones, the vertices those formats index (one per distinct vertex and skin vertex pair, so seams
// keep their texture) and smooth vertex normals.
#include "model/Model.h"

#include <cstdint>
#include <vector>

namespace karst {

// The game's Z-up (x, y, z) as a Y-up (x, z, -y), scaled.
inline void ZUpToYUp(double x, double y, double z, double scale, float out[3]) {
    out[0] = static_cast<float>(x * scale);
    out[1] = static_cast<float>(z * scale);
    out[2] = static_cast<float>(-y * scale);
}

// One vertex per distinct (vertex, skin vertex) corner, in order of first use, and three indices
// into them per triangle. skinVertexOf is -1 where the model has no usable skin vertex.
struct CornerVertices {
    std::vector<std::int32_t> vertexOf;
    std::vector<std::int32_t> skinVertexOf;
    std::vector<std::uint32_t> indices;
};
// Triangles must name existing vertices (checked by the caller); skin vertices are used when
// withSkinVertices and they exist.
CornerVertices SplitCorners(const TCompleteModel& model, bool withSkinVertices);

// Unit normals per model vertex of one frame's positions: the area-weighted face normals of the
// faces around it, pointing out of the model's front faces; (0, 0, 1) where no face of any area
// touches a vertex. Three doubles per vertex.
void SmoothVertexNormals(const TCompleteModel& model, const std::vector<TModelVertex>& verts,
                         std::vector<double>& out);

// The same normals for many frames of one model, in single precision: the triangles' corners are
// gathered once, and every frame reuses the same storage. Three floats per model vertex.
class FrameNormals {
  public:
    explicit FrameNormals(const TCompleteModel& model);
    // The normals of `verts` (a frame of the model), valid until the next call.
    const float* Compute(const std::vector<TModelVertex>& verts);

  private:
    std::vector<std::uint32_t> corners_;   // three model vertices per triangle
    std::vector<std::uint32_t> firstFace_; // per vertex, where its faces start in faces_ (one more at the end)
    std::vector<std::uint32_t> faces_;     // the faces around each vertex, in the model's order
    std::vector<float> positions_, faceNormals_, normals_, scales_;
};

// The PNG file of skin `skin` in the palette's colours, when the model has that skin, mapped skin
// vertices and a palette; empty otherwise (or when the encoder fails).
std::vector<std::uint8_t> SkinPng(const TCompleteModel& model, int skin, const std::uint8_t* palette768);

// A failure naming what keeps the model from being exported (no frames, no faces, a face naming a
// missing vertex, a position that is not a number), or success.
struct InterchangeCheck {
    bool ok = true;
    const char* reason = "";
};
InterchangeCheck CheckExportable(const TCompleteModel& model);

} // namespace karst
