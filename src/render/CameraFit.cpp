#include "render/CameraFit.h"

#include <algorithm>
#include <cmath>

namespace karst {

void FitCameraToVertices(CameraOptions& options, const std::vector<TModelVertex>& vertices, int width,
                         int height, double fill) {
    if (vertices.empty() || width <= 0 || height <= 0) return;
    const bool anyVisible =
        std::any_of(vertices.begin(), vertices.end(), [](const TModelVertex& v) { return v.Visible != 0; });
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const auto& v : vertices) {
        if (anyVisible && !v.Visible) continue;
        const double p[3] = {v.X, v.Y, v.Z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    double radius2 = 0.0;
    for (int i = 0; i < 3; ++i) radius2 += (hi[i] - lo[i]) * (hi[i] - lo[i]) / 4.0;
    const double radius = std::sqrt(radius2);
    if (!std::isfinite(radius) || radius <= 0.0 || radius > 1e7) return;

    CameraOptions fitted = options;
    // The camera space X is turned from panX - x: the pans are the centre (PanZ minus its Z).
    fitted.panX = (lo[0] + hi[0]) / 2.0;
    fitted.panY = (lo[1] + hi[1]) / 2.0;
    fitted.panZ = -(lo[2] + hi[2]) / 2.0;
    // Three radii away every vertex lies at depth >= 2 radii, well in front of the near plane.
    fitted.distance = std::max(3.0 * radius, radius + 2.0);
    // Measure the projected extent at a large scale, so pixel truncation costs no precision.
    constexpr double kProbeScale = 1e6;
    fitted.scale = kProbeScale;
    double extentU = 0.0, extentV = 0.0;
    for (const auto& v : vertices) {
        if (anyVisible && !v.Visible) continue;
        const CameraPoint p = ProjectCameraPoint(v.Pos(), fitted);
        if (!p.visible) continue;
        extentU = std::max(extentU, std::abs(static_cast<double>(p.u)) / kProbeScale);
        extentV = std::max(extentV, std::abs(static_cast<double>(p.v)) / kProbeScale);
    }
    if (extentU <= 0.0 && extentV <= 0.0) return;
    const double halfW = width / 2.0 * fill, halfH = height / 2.0 * fill;
    double scale = HUGE_VAL;
    if (extentU > 0.0) scale = std::min(scale, halfW / extentU);
    if (extentV > 0.0) scale = std::min(scale, halfH / extentV);
    if (!std::isfinite(scale) || scale <= 0.0) return;
    fitted.scale = scale;
    options = fitted;
}

} // namespace karst
