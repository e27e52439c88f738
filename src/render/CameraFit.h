#pragma once
// Framing a model in the camera view: the camera keeps its yaw and pitch and looks at the centre of
// the frame's bounding box from three bounding radii away, with the projection scale chosen so the
// frame's vertices fill `fill` of the smaller side of a width x height picture. Used for thumbnails,
// where the model should fill the picture whatever its size.
#include "model/Model.h"
#include "render/CameraView.h"

#include <vector>

namespace karst {

// Sets pans, distance and scale of `options` for the vertices (the visible ones; all when none is
// visible). No vertices, or vertices of zero or non-finite extent, leave `options` as it was.
void FitCameraToVertices(CameraOptions& options, const std::vector<TModelVertex>& vertices, int width,
                         int height, double fill = 0.9);

} // namespace karst
