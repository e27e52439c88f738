// The single-precision normals the glTF export computes for every frame agree with the smooth
// normals of the OBJ export: around ordinary faces, degenerate ones, unused vertices, and positions
// too large to square in single precision or too close together to span any area; and the
// finiteness check refuses infinities as well as numbers that are not.
#include "formats/Interchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace karst {
namespace {

// A tetrahedron (vertices 0 to 3), a face with two equal corners (1, 1, 4), and vertex 5 in no face.
void MakeTetrahedron(TCompleteModel& m, float size) {
    MakeStartupModel(m);
    m.Header.NumVerts = 6;
    m.Header.NumTris = 5;
    m.Header.NumSkinVerts = 0;
    m.Header.NumFrames = 1;
    m.Header.NumSkins = 0;
    m.Allocate(true);
    const float p[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0.5f, 0.5f}, {3, 3, 3}};
    for (std::size_t v = 0; v < 6; ++v) m.Frames[0][v].SetPos(Vec3(p[v][0] * size, p[v][1] * size, p[v][2] * size));
    m.Tris[0].Verts = {0, 1, 2};
    m.Tris[1].Verts = {0, 3, 1};
    m.Tris[2].Verts = {0, 2, 3};
    m.Tris[3].Verts = {1, 3, 2};
    m.Tris[4].Verts = {1, 1, 4};
    m.WorkVerts = m.Frames[0];
}

TEST(FrameNormalsTest, AgreesWithTheSmoothNormalsAtEveryScale) {
    for (const float size : {1.0f, 250.0f, 1e-3f, 1e-8f, 1e15f, 1e30f}) {
        SCOPED_TRACE(size);
        TCompleteModel m;
        MakeTetrahedron(m, size);
        std::vector<double> expected;
        SmoothVertexNormals(m, m.Frames[0], expected);
        FrameNormals normals(m);
        // Twice over the same storage: the second frame must not see the first one's sums.
        for (int pass = 0; pass < 2; ++pass) {
            const float* got = normals.Compute(m.Frames[0]);
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR(got[i], expected[i], 1e-6) << "component " << i << ", pass " << pass;
        }
    }
}

TEST(FrameNormalsTest, TheFinitenessCheckRefusesInfinitiesInEveryComponent) {
    const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (const float value : bad)
        for (int component = 0; component < 3; ++component) {
            TCompleteModel m;
            MakeTetrahedron(m, 1.0f);
            ASSERT_TRUE(CheckExportable(m).ok);
            float* at = component == 0 ? &m.Frames[0][5].X : component == 1 ? &m.Frames[0][5].Y : &m.Frames[0][5].Z;
            *at = value;
            const InterchangeCheck c = CheckExportable(m);
            EXPECT_FALSE(c.ok) << value << " in component " << component;
            EXPECT_STREQ(c.reason, "The model has a vertex position that is not a number.");
        }
}

} // namespace
} // namespace karst
