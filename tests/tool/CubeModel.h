#pragma once
// The cube of side 16 about the origin that the tool tests run on: eight vertices, twelve faces, three
// frames named f0, f1, f2. Vertex i has X = +8 for i in 1, 2, 5, 6, Y = +8 for 2, 3, 6, 7, Z = +8 for
// 4 to 7 (else -8); frame f is moved by f times (moveX, moveY) and its Z grows by the factor
// 1 + f growZ.
#include "model/Model.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace karst::test {

inline void MakeCube(TCompleteModel& m, float moveX, float moveY, float growZ) {
    MakeStartupModel(m);
    m.Header.NumVerts = 8;
    m.Header.NumTris = 12;
    m.Header.NumFrames = 3;
    m.Allocate(true);
    static const int kFaces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                      {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}, {3, 4, 0}};
    for (std::size_t f = 0; f < 3; ++f) {
        const float step = static_cast<float>(f);
        m.FrameNames[f] = MakeName<kFrameNameSize>("f" + std::to_string(f));
        for (int i = 0; i < 8; ++i) {
            auto& v = m.Frames[f][static_cast<std::size_t>(i)];
            v.X = ((i % 4 == 1 || i % 4 == 2) ? 8.0f : -8.0f) + moveX * step;
            v.Y = ((i % 4 >= 2) ? 8.0f : -8.0f) + moveY * step;
            v.Z = (i >= 4 ? 8.0f : -8.0f) * (1.0f + growZ * step);
        }
    }
    for (std::size_t t = 0; t < 12; ++t)
        for (std::size_t k = 0; k < 3; ++k)
            m.Tris[t].Verts[k] = static_cast<std::int16_t>(kFaces[t][k]);
    m.SetWorkFrame(0, -1);
}

} // namespace karst::test
