/*
 * Fills a paste buffer with a whole model and merges it back in three ways: blended into the
 * working vertices, added as new geometry, or blended into a span of frames. A paste first turns
 * the selection into marks over vertex indices, and those marks decide what is touched. Replace
 * and range pastes pair vertices by index and stop at the shorter list, while an append maps
 * buffer indices to new ones past the model's end. PasteReplaceVerts, PasteRangeVerts and
 * CountAppend report what a paste will touch without changing anything, so their choice of
 * elements must stay the same as that of the pastes.
 */
#include "editor/Paste.h"

#include <algorithm>

namespace karst {

namespace {

// Indexing both lists is valid only below the shorter length: 10 model vertices against 6 in the
// buffer give 6, and model vertices 6 to 9 have no partner.
std::size_t Both(std::size_t a, std::size_t b) {
    return std::min(a, b);
}

// Worked in double and rounded once, so the result lies between the two positions even where their
// difference would overflow a float; 0 keeps W and 1 gives B exactly.
float Blend(float w, float b, float f) {
    // The end points skip the arithmetic because b - w is itself rounded when the sizes are far
    // apart: for w = 1e30 and b = 1 the sum would come out as 0 instead of 1.
    if (f == 0.0f) return w;
    if (f == 1.0f) return b;
    // Casting b lifts the whole expression to double: w = 10, b = 20, f = 0.25 gives 12.5.
    return static_cast<float>(w + (static_cast<double>(b) - w) * f);
}

// Only the coordinates move. The selection and the other fields of w stay as they are, so callers
// set flags themselves.
void Blend(TModelVertex& w, const TModelVertex& b, float f) {
    w.X = Blend(w.X, b.X, f);
    w.Y = Blend(w.Y, b.Y, f);
    w.Z = Blend(w.Z, b.Z, f);
}

// Buffer vertices taken by an append, one byte per buffer vertex.
std::vector<std::uint8_t> TakenVerts(const PasteBuffer& buffer) {
    const TCompleteModel& b = buffer.Model;
    std::vector<std::uint8_t> taken(b.WorkVerts.size(), 0);
    // In faces mode the vertices' own flags are not read; a vertex is taken through a selected
    // triangle, and a corner shared by several is still one mark. Corner indices outside the
    // buffer are skipped.
    if (buffer.PasteMode == ElementMode::Faces) {
        for (const TModelTriangle& t : b.Tris)
            if (t.Selected)
                for (std::int16_t v : t.Verts)
                    if (v >= 0 && static_cast<std::size_t>(v) < taken.size())
                        taken[static_cast<std::size_t>(v)] = 1;
    } else {
        // A nonzero flag is stored as exactly 1, the value Count looks for.
        for (std::size_t i = 0; i < taken.size(); ++i)
            taken[i] = b.WorkVerts[i].Selected ? 1 : 0;
    }
    return taken;
}

// An invalid corner fails the test, so code that has passed it may index by the corners unchecked.
// The triangle's own Selected flag is not read: with (0,1,2) and (0,2,3) selected in faces mode,
// an unselected (0,1,3) passes too.
bool AllTaken(const TModelTriangle& t, const std::vector<std::uint8_t>& taken) {
    for (std::int16_t v : t.Verts)
        if (v < 0 || static_cast<std::size_t>(v) >= taken.size() || !taken[static_cast<std::size_t>(v)])
            return false;
    return true;
}

// Skin vertices used by the triangles an append adds, one byte per buffer skin vertex.
std::vector<std::uint8_t> UsedSkinVerts(const TCompleteModel& b, const std::vector<std::uint8_t>& taken) {
    std::vector<std::uint8_t> used(b.SkinVerts.size(), 0);
    // Uses the same test by which PasteAppend adds triangles. If the two differed, an added
    // triangle could refer to a skin vertex that was not copied.
    for (const TModelTriangle& t : b.Tris)
        if (AllTaken(t, taken))
            for (std::int16_t s : t.SkinVerts)
                if (s >= 0 && static_cast<std::size_t>(s) < used.size())
                    used[static_cast<std::size_t>(s)] = 1;
    return used;
}

int Count(const std::vector<std::uint8_t>& flags) {
    return static_cast<int>(std::count(flags.begin(), flags.end(), std::uint8_t{1}));
}

} // namespace

void CopySelected(PasteBuffer& buffer, const TCompleteModel& main, ElementMode mode) {
    // Unselected elements are copied too: replace and range pastes pair by index, so each vertex
    // and triangle must keep its place.
    buffer.Model.Assign(main);
    buffer.PasteMode = mode;
    buffer.PasteEnabled = true;
}

float BlendFraction(int blend) {
    // Clamping comes first, so 150 gives exactly 1 and -5 exactly 0, the two cases Blend returns
    // without arithmetic; 25 gives 0.25.
    return static_cast<float>(std::clamp(blend, 0, 100)) / 100.0f;
}

void PasteReplace(TCompleteModel& main, const PasteBuffer& buffer, float f) {
    const TCompleteModel& b = buffer.Model;
    const std::size_t verts = Both(main.WorkVerts.size(), b.WorkVerts.size());
    if (buffer.PasteMode == ElementMode::Faces) {
        // Covers the whole model rather than the paired part, because a corner the buffer has no
        // vertex for is still selected, just not blended.
        std::vector<std::uint8_t> marked(main.WorkVerts.size(), 0);
        const std::size_t tris = Both(main.Tris.size(), b.Tris.size());
        // The buffer says which triangle indices count, the model says which corners they have: if
        // triangle 4 is selected in the buffer, the corners of main.Tris[4] are marked.
        for (std::size_t t = 0; t < tris; ++t)
            if (b.Tris[t].Selected)
                for (std::int16_t v : main.Tris[t].Verts)
                    if (v >= 0 && static_cast<std::size_t>(v) < marked.size())
                        marked[static_cast<std::size_t>(v)] = 1;
        // Blending runs over the marks, not the triangles, so a shared corner moves once. Done per
        // triangle at f = 0.5, a corner of two triangles would end up 0.75 of the way.
        for (std::size_t i = 0; i < marked.size(); ++i)
            if (marked[i]) {
                if (i < verts) Blend(main.WorkVerts[i], b.WorkVerts[i], f);
                main.WorkVerts[i].Selected = 1;
            }
        for (std::size_t t = 0; t < tris; ++t)
            main.Tris[t].Selected = b.Tris[t].Selected;
        return;
    }
    for (std::size_t i = 0; i < verts; ++i) {
        if (b.WorkVerts[i].Selected) {
            Blend(main.WorkVerts[i], b.WorkVerts[i], f);
            main.WorkVerts[i].Selected = 1;
        } else {
            main.WorkVerts[i].Selected = 0;
        }
    }
}

std::vector<std::int32_t> PasteReplaceVerts(const TCompleteModel& main, const PasteBuffer& buffer) {
    const TCompleteModel& b = buffer.Model;
    const std::size_t verts = Both(main.WorkVerts.size(), b.WorkVerts.size());
    // Sized to the paired part, so corners that PasteReplace selects but cannot blend are left
    // out; their positions do not change.
    std::vector<std::uint8_t> marked(verts, 0);
    if (buffer.PasteMode == ElementMode::Faces) {
        const std::size_t tris = Both(main.Tris.size(), b.Tris.size());
        for (std::size_t t = 0; t < tris; ++t)
            if (b.Tris[t].Selected)
                for (std::int16_t v : main.Tris[t].Verts)
                    if (v >= 0 && static_cast<std::size_t>(v) < verts)
                        marked[static_cast<std::size_t>(v)] = 1;
    } else {
        for (std::size_t i = 0; i < verts; ++i)
            marked[i] = b.WorkVerts[i].Selected ? 1 : 0;
    }
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < verts; ++i)
        if (marked[i]) out.push_back(static_cast<std::int32_t>(i));
    return out;
}

AppendCounts CountAppend(const PasteBuffer& buffer) {
    const TCompleteModel& b = buffer.Model;
    const std::vector<std::uint8_t> taken = TakenVerts(buffer);
    AppendCounts c;
    c.Verts = Count(taken);
    for (const TModelTriangle& t : b.Tris)
        if (AllTaken(t, taken)) ++c.Tris;
    c.SkinVerts = Count(UsedSkinVerts(b, taken));
    return c;
}

// The sums are made in long long so that they cannot overflow an int, and a model filled exactly
// to a limit still fits. Triangles are not limited here, which is why PasteAppend can pass 0 for
// them.
bool AppendFits(const TCompleteModel& main, const AppendCounts& counts) {
    return static_cast<long long>(main.WorkVerts.size()) + counts.Verts <= kMaxVerts &&
           static_cast<long long>(main.SkinVerts.size()) + counts.SkinVerts <= kMaxSkinVerts;
}

std::string AppendLimitMessage() {
    return "The pasted vertices do not fit: a model holds at most " + std::to_string(kMaxVerts) +
           " vertices and " + std::to_string(kMaxSkinVerts) + " skin vertices.";
}

bool PasteAppend(TCompleteModel& main, const PasteBuffer& buffer) {
    const TCompleteModel& b = buffer.Model;
    if (b.Empty) return false;
    const std::vector<std::uint8_t> taken = TakenVerts(buffer);
    const std::vector<std::uint8_t> usedSkin = UsedSkinVerts(b, taken);
    if (!AppendFits(main, {Count(taken), 0, Count(usedSkin)})) return false;
    const bool faces = buffer.PasteMode == ElementMode::Faces;

    // New indices of the taken vertices and the copied skin vertices, in buffer order.
    const int firstVert = static_cast<int>(main.WorkVerts.size());
    // -1 stands for a vertex that is not taken. With 8 model vertices and buffer vertices 1 and 4
    // taken, newVert[1] is 8 and newVert[4] is 9.
    std::vector<int> newVert(taken.size(), -1);
    std::vector<TModelVertex> added;
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (taken[i]) {
            newVert[i] = firstVert + static_cast<int>(added.size());
            added.push_back(b.WorkVerts[i]);
        }
    const int firstSkin = static_cast<int>(main.SkinVerts.size());
    std::vector<int> newSkin(usedSkin.size(), -1);
    int skinCount = 0;
    // Numbers are given in buffer order, and the loop that later pushes the records must walk in
    // the same order for them to match.
    for (std::size_t s = 0; s < usedSkin.size(); ++s)
        if (usedSkin[s]) newSkin[s] = firstSkin + skinCount++;

    std::size_t addedTris = 0;
    for (const TModelTriangle& t : b.Tris)
        if (AllTaken(t, taken)) ++addedTris;
    // Every array takes its room first (a reserve changes no element): once the model changes,
    // nothing can fail.
    for (auto& frame : main.Frames)
        frame.reserve(frame.size() + added.size());
    main.WorkVerts.reserve(main.WorkVerts.size() + added.size());
    main.SkinVerts.reserve(main.SkinVerts.size() + static_cast<std::size_t>(skinCount));
    main.Tris.reserve(main.Tris.size() + addedTris);

    const std::size_t oldTris = main.Tris.size();
    // Every frame grows by the same records as the working vertices, so a new index means the same
    // vertex in each of them. The frame copies keep the buffer's flags; only the working copies
    // are changed below.
    for (auto& frame : main.Frames)
        frame.insert(frame.end(), added.begin(), added.end());
    // The old selection is cleared before anything is pushed, so only new elements can end up
    // selected.
    for (TModelVertex& v : main.WorkVerts)
        v.Selected = 0;
    for (TModelTriangle& t : main.Tris)
        t.Selected = 0;
    for (TModelVertex v : added) {
        v.Selected = faces ? 0 : 1;
        main.WorkVerts.push_back(v);
    }
    for (std::size_t s = 0; s < usedSkin.size(); ++s)
        if (usedSkin[s]) {
            TSkinVertex sv = b.SkinVerts[s];
            sv.Selected = 1;
            main.SkinVerts.push_back(sv);
        }
    for (const TModelTriangle& t : b.Tris) {
        if (!AllTaken(t, taken)) continue;
        TModelTriangle n = t;
        for (std::size_t k = 0; k < 3; ++k) {
            // AllTaken has shown this corner to be in range and taken, so newVert holds a real
            // index here and not -1.
            n.Verts[k] = static_cast<std::int16_t>(newVert[static_cast<std::size_t>(t.Verts[k])]);
            // AllTaken looks at Verts only, so the skin index still needs its own range check.
            const std::int16_t s = t.SkinVerts[k];
            // A skin index the buffer does not hold (a damaged buffer) falls back to the first copied one.
            const int mapped = s >= 0 && static_cast<std::size_t>(s) < newSkin.size()
                                   ? newSkin[static_cast<std::size_t>(s)]
                                   : -1;
            n.SkinVerts[k] = static_cast<std::int16_t>(mapped >= 0 ? mapped : std::max(0, firstSkin));
        }
        n.Selected = faces ? 1 : 0;
        main.Tris.push_back(n);
    }
    // The header counts must follow the arrays; PasteRangeVerts, for one, stops at NumVerts.
    main.Header.NumVerts = static_cast<std::int32_t>(main.WorkVerts.size());
    main.Header.NumTris = static_cast<std::int32_t>(main.Tris.size());
    main.Header.NumSkinVerts = static_cast<std::int32_t>(main.SkinVerts.size());
    ModelPart renumbered = ModelPart::None;
    if (!added.empty()) renumbered = renumbered | ModelPart::Verts;
    if (main.Tris.size() != oldTris) renumbered = renumbered | ModelPart::Tris;
    if (skinCount > 0) renumbered = renumbered | ModelPart::SkinVerts;
    main.Renumbered(renumbered);
    return true;
}

std::vector<std::uint8_t> PasteRangeMask(const TCompleteModel& main, const PasteBuffer& buffer) {
    std::vector<std::uint8_t> mask(main.WorkVerts.size(), 0);
    // Faces mode reads the model's selection at the time of the call, not the buffer's, so
    // selecting other triangles after the copy changes what is blended. Marks may lie past the
    // buffer's last vertex; callers cut them off.
    if (buffer.PasteMode == ElementMode::Faces) {
        for (const TModelTriangle& t : main.Tris)
            if (t.Selected)
                for (std::int16_t v : t.Verts)
                    if (v >= 0 && static_cast<std::size_t>(v) < mask.size())
                        mask[static_cast<std::size_t>(v)] = 1;
    } else {
        const std::size_t n = Both(mask.size(), buffer.Model.WorkVerts.size());
        for (std::size_t i = 0; i < n; ++i)
            mask[i] = buffer.Model.WorkVerts[i].Selected ? 1 : 0;
    }
    return mask;
}

std::vector<std::int32_t> PasteRangeVerts(const TCompleteModel& main, const PasteBuffer& buffer) {
    const std::vector<std::uint8_t> mask = PasteRangeMask(main, buffer);
    // A negative count is raised to 0 first, as the cast to an unsigned type would turn it into a
    // huge limit.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(0, main.Header.NumVerts)), mask.size(),
                                    buffer.Model.WorkVerts.size()});
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < n; ++i)
        if (mask[i]) out.push_back(static_cast<std::int32_t>(i));
    return out;
}

void PasteToRange(TCompleteModel& main, const PasteBuffer& buffer, int first, int last, float f) {
    const std::vector<std::uint8_t> mask = PasteRangeMask(main, buffer);
    const std::vector<TModelVertex>& from = buffer.Model.WorkVerts;
    // With 10 frames, 7 to 15 becomes 7 to 9. Without frames last becomes -1 and the loop does not
    // run; a reversed range does nothing either.
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(main.Frames.size()) - 1);
    for (int fr = first; fr <= last; ++fr) {
        auto& frame = main.Frames[static_cast<std::size_t>(fr)];
        // The limit is taken anew for each frame, so a frame shorter than the others is not
        // overrun.
        const std::size_t n = std::min({frame.size(), mask.size(), from.size()});
        for (std::size_t i = 0; i < n; ++i)
            if (mask[i]) {
                Blend(frame[i], from[i], f);
                frame[i].Reserved2[3] = 0;
            }
    }
}

} // namespace karst
