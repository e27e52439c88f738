#pragma once
// Checks shared by the mesh fuzz targets: a model's arrays agree with its counts and every triangle
// index is inside them; a refused import left the model exactly as it was.
#include "model/Model.h"

#include <cstdlib>

namespace karst::fuzzcheck {

inline void CheckModel(const TCompleteModel& m) {
    const auto nv = static_cast<std::size_t>(m.Header.NumVerts);
    if (m.WorkVerts.size() != nv || m.Tris.size() != static_cast<std::size_t>(m.Header.NumTris) ||
        m.SkinVerts.size() != static_cast<std::size_t>(m.Header.NumSkinVerts) ||
        m.Frames.size() != static_cast<std::size_t>(m.Header.NumFrames) ||
        m.FrameNames.size() != m.Frames.size())
        std::abort();
    if (m.Header.NumVerts > kMaxVerts || m.Header.NumFrames > kMaxFrames) std::abort();
    for (const auto& f : m.Frames)
        if (f.size() != nv) std::abort();
    for (const auto& t : m.Tris)
        for (int k = 0; k < 3; ++k)
            if (t.Verts[k] < 0 || static_cast<std::size_t>(t.Verts[k]) >= nv || t.SkinVerts[k] < 0 ||
                t.SkinVerts[k] >= m.Header.NumSkinVerts)
                std::abort();
}

inline bool SameCounts(const TCompleteModel& a, const TCompleteModel& b) {
    return a.WorkVerts.size() == b.WorkVerts.size() && a.Tris.size() == b.Tris.size() &&
           a.Frames.size() == b.Frames.size() && a.SkinVerts.size() == b.SkinVerts.size();
}

// A model with two frames of three vertices and one triangle, the shape frames are added to.
inline void MakeTarget(TCompleteModel& m) {
    MakeStartupModel(m);
    m.Header.NumVerts = 3;
    m.Header.NumTris = 1;
    m.Header.NumFrames = 2;
    m.Allocate(true);
    m.FrameNames[0] = MakeName<kFrameNameSize>("a");
    m.FrameNames[1] = MakeName<kFrameNameSize>("b");
    m.Tris[0].Verts = {0, 1, 2};
    m.SetWorkFrame(0, -1);
}

} // namespace karst::fuzzcheck
