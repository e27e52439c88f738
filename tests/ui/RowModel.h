#pragma once
// A small model for window tests: `verts` vertices in a row (vertex i at (10 i, 10 (i mod 2) + f, i)
// in frame f), frames named "run1", "run2" ..., one triangle on the first three vertices when there
// are three, on an 8 x 8 skin.
#include "model/Model.h"

#include <string>

namespace karst::uitest {

inline void MakeRowModel(TCompleteModel& m, int verts, int frames) {
    MakeBlankModel(m, 8, 8);
    m.Header.NumVerts = verts;
    m.Header.NumFrames = frames;
    m.Header.NumTris = verts >= 3 ? 1 : 0;
    m.Allocate(false);
    for (int f = 0; f < frames; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("run" + std::to_string(f + 1));
        for (int i = 0; i < verts; ++i) {
            auto& v = m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)];
            v.X = static_cast<float>(i * 10);
            v.Y = static_cast<float>((i % 2) * 10 + f);
            v.Z = static_cast<float>(i);
        }
    }
    if (verts >= 3) m.Tris[0].Verts = {0, 1, 2};
}

} // namespace karst::uitest
