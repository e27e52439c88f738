#pragma once
// The element and frame counts of a model, with the identity of each numbering. An undo record names
// elements by number, so it is valid only while the counts it depends on are those of the model it
// was made for and those numbers still mean the same elements (model/ModelNumbering.h); the shape is
// how a record remembers both.
#include "model/ModelNumbering.h"

#include <cstdint>

namespace karst {

class TCompleteModel;

// Which counts a record depends on (a bit set): the model's element kinds.
using ShapePart = ModelPart;

struct ModelShape {
    std::int32_t NumVerts = 0;
    std::int32_t NumTris = 0;
    std::int32_t NumSkinVerts = 0;
    std::int32_t NumFrames = 0;
    std::int32_t NumSkins = 0;
    std::int32_t SkinWidth = 0;
    std::int32_t SkinHeight = 0;
    ModelNumbering Numbering;

    // The live counts of a model, read from its header, and its numbering.
    static ModelShape Of(const TCompleteModel& model);
    // True when every count named in `parts`, and the numbering of those kinds, is the same in both.
    bool Matches(const ModelShape& other, ShapePart parts) const;
};

} // namespace karst
