#pragma once
// The 162 unit vectors MD2 and MDL frames index for their vertex normals, and the writers' rule for
// turning a frame's triangles into one table index per vertex.
//
// A vertex normal is the sum of the face normals Normalize(Cross(b - a, c - b)) of the triangles that
// use the vertex (each triangle once, in triangle order), normalised and then negated: face normals
// of that winding point into the model, the games light with normals that point out of it. The
// index is the table entry with the strictly largest dot product, tried from 0 upwards from a running
// best of -1, so ties go to the lower index and a vertex used by no triangle gets index 0.
#include "model/Model.h"
#include "model/Vec3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace karst {

constexpr int kMd2NormalCount = 162;
extern const std::array<Vec3, kMd2NormalCount> kMd2VertexNormals;

// Full scan over the table (the definition of the result).
int BestNormalIndexLiteral(const Vec3& n);
// Same result as BestNormalIndexLiteral for every input; evaluates only the few entries that can win
// for the direction's cell of a cube map and falls back to the full scan for vectors that are not
// of unit length (zero, non-finite).
int BestNormalIndex(const Vec3& n);

// For every vertex, the triangles that use it, each once, in increasing triangle order. Corners
// outside 0 .. numVerts - 1 are left out.
class VertexTriangleAdjacency {
  public:
    void Build(const std::vector<TModelTriangle>& tris, int numVerts);
    const std::int32_t* begin(int vertex) const {
        return tris_.data() + start_[static_cast<std::size_t>(vertex)];
    }
    const std::int32_t* end(int vertex) const {
        return tris_.data() + start_[static_cast<std::size_t>(vertex) + 1];
    }
    int VertexCount() const { return start_.empty() ? 0 : static_cast<int>(start_.size()) - 1; }

  private:
    std::vector<std::int32_t> start_; // numVerts + 1 offsets into tris_
    std::vector<std::int32_t> tris_;
};

// Working arrays of ComputeNormalIndices, kept by the caller between frames.
struct NormalScratch {
    std::vector<float> x, y, z, length;
};

// The outward normal index of every vertex of one frame (frame.size() entries in `out`).
void ComputeNormalIndices(const std::vector<TModelTriangle>& tris, const VertexTriangleAdjacency& adjacency,
                          const std::vector<TModelVertex>& frame, NormalScratch& scratch,
                          std::vector<std::uint8_t>& out);

} // namespace karst
