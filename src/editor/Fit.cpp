/*
 * Computes the pans and zoom that frame a model, or its selected part, in the flat views. Included
 * gathers the points into a Box, and FitBox turns that box into view parameters. FitAll and
 * FitSelected choose which points count and handle an empty box and a zero zoom.
 */
#include "editor/Fit.h"

#include "editor/Layout.h"

#include <algorithm>
#include <cstddef>

namespace karst {
namespace {

// While `any` is false the bounds are only zeros and must not be used.
struct Box {
    bool any = false;
    float min[3]{};
    float max[3]{};

    void Add(const TModelVertex& v) {
        const float p[3] = {v.X, v.Y, v.Z};
        for (int i = 0; i < 3; ++i) {
            // Started from the first point, so models beyond any fixed bound are framed too.
            if (!any || p[i] < min[i]) min[i] = p[i];
            if (!any || p[i] > max[i]) max[i] = p[i];
        }
        // Set after the loop so that all three axes start from the first point. Set after the
        // first axis, a lone point at (50, 50, 50) would keep a minimum of 0 in Y and Z.
        any = true;
    }
};

Box Included(const TCompleteModel& m, std::uint8_t mode, bool selectedOnly) {
    Box box;
    const auto& verts = m.WorkVerts;
    if (mode == 0) {
        for (const auto& v : verts)
            if (v.Visible && (!selectedOnly || v.Selected)) box.Add(v);
    } else if (mode == 1) {
        // Only the triangle's own flags count here, not those of its corners. A corner index
        // outside the working vertices is skipped and the other corners still count.
        for (const auto& t : m.Tris) {
            if (!t.Visible || (selectedOnly && !t.Selected)) continue;
            for (auto v : t.Verts)
                if (v >= 0 && static_cast<std::size_t>(v) < verts.size())
                    box.Add(verts[static_cast<std::size_t>(v)]);
        }
    }
    return box;
}

// Needs a box with at least one point. With s = 400 and extents 100, 0 and 40, the axes give 3.2,
// 16 and 8, and the smallest, 3.2, fits them all.
void FitBox(ViewParams& params, const PaneLayout& panes, const Box& box) {
    const int s = FlatViewScale(panes);
    params.PanX = (box.min[0] + box.max[0]) / 2.0f;
    params.PanY = (box.min[1] + box.max[1]) / 2.0f;
    params.PanZ = -(box.min[2] + box.max[2]) / 2.0f;
    double zoom = 0.0;
    for (int i = 0; i < 3; ++i) {
        float e = box.max[i] - box.min[i];
        if (e == 0.0f) e = 20.0f;
        const double z = 0.8 * s / e;
        if (i == 0 || z < zoom) zoom = z;
    }
    params.Zoom = static_cast<float>(zoom);
}

} // namespace

void FitAll(ViewParams& params, const PaneLayout& panes, const TCompleteModel& model,
            std::uint8_t selectionMode) {
    const Box box = Included(model, selectionMode, false);
    if (!box.any) {
        params.PanX = params.PanY = params.PanZ = 0.0f;
        // A scale of 520 gives 2; one below 260 gives 0, which the last line turns into 5.
        params.Zoom = static_cast<float>(FlatViewScale(panes) / 260);
    } else {
        FitBox(params, panes, box);
    }
    if (params.Zoom == 0.0f) params.Zoom = 5.0f;
}

void FitSelected(ViewParams& params, const PaneLayout& panes, const TCompleteModel& model,
                 std::uint8_t selectionMode) {
    const Box box = Included(model, selectionMode, true);
    if (!box.any) {
        // FitAll has its own guard against a zero zoom, so returning directly is enough.
        FitAll(params, panes, model, selectionMode);
        return;
    }
    FitBox(params, panes, box);
    // A zero zoom would make every pointer conversion divide by zero.
    if (params.Zoom == 0.0f) params.Zoom = 5.0f;
}

} // namespace karst
