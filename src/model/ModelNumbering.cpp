/*
 * Hands out identities from one counter shared by all models and all kinds, so equal values mean a
 * copied numbering, not a coincidence. Renew replaces the chosen kinds; Matches compares them.
 */
#include "model/ModelNumbering.h"

#include <atomic>

namespace karst {

std::uint64_t FreshNumberingId() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed ordering is enough: only distinct values matter, and the atomic add ensures those
    // across threads.
    return next.fetch_add(1, std::memory_order_relaxed);
}

void ModelNumbering::Renew(ModelPart parts) {
    if (Has(parts, ModelPart::Verts)) Verts = FreshNumberingId();
    if (Has(parts, ModelPart::Tris)) Tris = FreshNumberingId();
    if (Has(parts, ModelPart::SkinVerts)) SkinVerts = FreshNumberingId();
    if (Has(parts, ModelPart::Frames)) Frames = FreshNumberingId();
    if (Has(parts, ModelPart::Skins)) Skins = FreshNumberingId();
}

bool ModelNumbering::Matches(const ModelNumbering& o, ModelPart parts) const {
    if (Has(parts, ModelPart::Verts) && Verts != o.Verts) return false;
    if (Has(parts, ModelPart::Tris) && Tris != o.Tris) return false;
    if (Has(parts, ModelPart::SkinVerts) && SkinVerts != o.SkinVerts) return false;
    if (Has(parts, ModelPart::Frames) && Frames != o.Frames) return false;
    if (Has(parts, ModelPart::Skins) && Skins != o.Skins) return false;
    // An empty set of parts also ends here and matches.
    return true;
}

} // namespace karst
