/*
 * Captures a model's counts and numbering, and compares two such captures in only the parts asked
 * for.
 */
#include "undo/ModelShape.h"

#include "model/Model.h"

namespace karst {

ModelShape ModelShape::Of(const TCompleteModel& model) {
    const TModelHeader& h = model.Header;
    return {h.NumVerts, h.NumTris,   h.NumSkinVerts, h.NumFrames,
            h.NumSkins, h.SkinWidth, h.SkinHeight,   model.Numbering};
}

// A count outside `parts` may differ: 8 against 9 vertices is no mismatch when only Tris is asked
// for.
bool ModelShape::Matches(const ModelShape& o, ShapePart parts) const {
    if (Has(parts, ShapePart::Verts) && NumVerts != o.NumVerts) return false;
    if (Has(parts, ShapePart::Tris) && NumTris != o.NumTris) return false;
    if (Has(parts, ShapePart::SkinVerts) && NumSkinVerts != o.NumSkinVerts) return false;
    if (Has(parts, ShapePart::Frames) && NumFrames != o.NumFrames) return false;
    if (Has(parts, ShapePart::Skins) &&
        (NumSkins != o.NumSkins || SkinWidth != o.SkinWidth || SkinHeight != o.SkinHeight))
        return false;
    // Equal counts are not enough, since elements can be renumbered while their number stays the
    // same.
    return Numbering.Matches(o.Numbering, parts);
}

} // namespace karst
