/*
 * Turns the current selection into a byte mask indexed by vertex number, either straight from the
 * vertex flags or through the corners of selected triangles.
 */
#include "undo/AffectedSet.h"

#include "model/Model.h"

namespace karst {

std::vector<std::uint8_t> AffectedVertices(const TCompleteModel& model, ElementMode mode) {
    const std::size_t n = model.WorkVerts.size();
    std::vector<std::uint8_t> affected(n, 0);
    if (mode == ElementMode::Vertices) {
        for (std::size_t i = 0; i < n; ++i)
            affected[i] = (model.WorkVerts[i].Selected && model.WorkVerts[i].Visible) ? 1 : 0;
    } else if (mode == ElementMode::Faces) {
        for (const auto& t : model.Tris) {
            if (!t.Selected || !t.Visible) continue;
            // Neighbouring triangles share corners, so a byte may be set twice without harm:
            // corners 0, 1, 2 and 2, 1, 3 among five vertices give 1 1 1 1 0. Numbers outside the
            // array are skipped.
            for (auto v : t.Verts)
                if (v >= 0 && static_cast<std::size_t>(v) < n) affected[static_cast<std::size_t>(v)] = 1;
        }
    }
    // In Bones mode neither branch runs and the mask stays all zero.
    return affected;
}

std::vector<std::uint8_t> AffectedSkinVertices(const TCompleteModel& model, SkinElementMode mode) {
    const std::size_t n = model.SkinVerts.size();
    std::vector<std::uint8_t> affected(n, 0);
    if (mode == SkinElementMode::SkinVertices) {
        // Unlike the working vertices, no visibility flag is consulted here.
        for (std::size_t i = 0; i < n; ++i)
            affected[i] = model.SkinVerts[i].Selected ? 1 : 0;
    } else {
        for (const auto& t : model.Tris) {
            if (!t.SkinSelected) continue;
            for (auto s : t.SkinVerts)
                if (s >= 0 && static_cast<std::size_t>(s) < n) affected[static_cast<std::size_t>(s)] = 1;
        }
    }
    return affected;
}

} // namespace karst
