/*
 * Keeps a model's arrays in step with its header counts and derives working data from them.
 * Allocation sizes the arrays from the header, and clearing, allocating or dropping elements
 * renews the numbering identities. Editing runs through WorkVerts: SetWorkFrame fills them from
 * the stored frames, CommitWorkVerts writes them back, and the face-normal functions derive each
 * triangle's normal and centre from them or from a stored frame. Vertex and skin-vertex indices
 * held by triangles are range-checked before they are used to index an array.
 */
#include "model/Model.h"

#include <algorithm>
#include <cmath>

namespace karst {

// Stops at the first NUL or at size, so a name that fills its whole array needs no terminator.
std::string NameToString(const char* bytes, std::size_t size) {
    std::size_t n = 0;
    while (n < size && bytes[n] != '\0')
        ++n;
    return std::string(bytes, n);
}

// The table follows the declaration order of the header, which lets a caller walk it as an array;
// i must lie in 0..kFieldCount - 1.
std::int32_t& TModelHeader::Field(int i) {
    std::int32_t* fields[kFieldCount] = {&Ident,     &Version,  &SkinWidth,    &SkinHeight, &FrameSize,
                                         &NumSkins,  &NumVerts, &NumSkinVerts, &NumTris,    &NumGlCmds,
                                         &NumFrames, &OfsSkins, &OfsSkinVerts, &OfsTris,    &OfsFrames,
                                         &OfsGlCmds, &OfsEnd};
    return *fields[i];
}
std::int32_t TModelHeader::Field(int i) const {
    // Casting const away is sound here because the field is only read and returned by value.
    return const_cast<TModelHeader*>(this)->Field(i);
}

// Header, SkinNames and Bones keep their values; callers that want them reset do it themselves.
void TCompleteModel::Clear() {
    Skins.clear();
    Frames.clear();
    SkinVerts.clear();
    Tris.clear();
    WorkVerts.clear();
    FrameNames.clear();
    Empty = true;
    Renumbered(ModelPart::All);
}

static std::size_t Count(std::int32_t n) {
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void TCompleteModel::Allocate(bool clearFirst) {
    if (clearFirst) Clear();
    // Has to follow Clear, which sets Empty to true.
    Empty = false;
    const TModelHeader& h = Header;
    Tris.assign(Count(h.NumTris), TModelTriangle{});
    // Each frame gets its own copy of the NumVerts default vertices.
    Frames.assign(Count(h.NumFrames), std::vector<TModelVertex>(Count(h.NumVerts)));
    WorkVerts.assign(Count(h.NumVerts), TModelVertex{});
    // Sized per slot, so a header with no skins allocates nothing whatever skin size it names.
    Skins.assign(Count(h.NumSkins), {});
    for (auto& skin : Skins)
        skin.assign(Count(h.SkinWidth) * Count(h.SkinHeight), 0);
    SkinVerts.assign(Count(h.NumSkinVerts), TSkinVertex{});
    FrameNames.assign(Count(h.NumFrames), FrameName{});
    Renumbered(ModelPart::All);
}

void TCompleteModel::Assign(const TCompleteModel& source) {
    // Without this test, assigning a model to itself would clear the source before it was copied.
    if (&source == this) return;
    AssignExceptFrames(source);
    Frames = source.Frames;
}

void TCompleteModel::AssignExceptFrames(const TCompleteModel& source) {
    if (&source == this) return;
    Clear();
    Header = source.Header;
    Tris = source.Tris;
    WorkVerts = source.WorkVerts;
    Skins = source.Skins;
    // Names are blanked first, so slots beyond the source's skins do not keep names of the
    // previous model.
    SkinNames = {};
    for (std::size_t i = 0; i < source.Skins.size() && i < SkinNames.size(); ++i)
        SkinNames[i] = source.SkinNames[i];
    SkinVerts = source.SkinVerts;
    FrameNames = source.FrameNames;
    Empty = source.Empty;
    // Copied last because Clear above has just given this model fresh identities, which the
    // source's must replace.
    Numbering = source.Numbering;
}

// Example with five frames: t = 2.25 and other = 3 give b = 2 and frac = 0.25, so a coordinate
// going from 8 to 12 becomes 9.
void TCompleteModel::SetWorkFrame(double t, int other) {
    const int numFrames = static_cast<int>(Frames.size());
    if (t < 0) t = 0;
    // With no frames this makes t = -1, and the next test then returns before any frame is
    // indexed.
    if (t >= numFrames) t = numFrames - 1;
    if (t < 0) return;
    const int b = static_cast<int>(t);
    if (other == -1) other = b % numFrames;
    if (other < 0 || other >= numFrames) other = b; // an out-of-range partner interpolates with itself
    const double frac = t - b;
    const auto& fb = Frames[static_cast<std::size_t>(b)];
    const auto& fo = Frames[static_cast<std::size_t>(other)];
    // The shortest of the three arrays bounds the loops, so arrays of unequal length are not
    // overrun.
    const std::size_t n = std::min({WorkVerts.size(), fb.size(), fo.size()});
    if (frac == 0.0) { // a whole frame is copied exactly (keeps -0.0 as stored)
        for (std::size_t i = 0; i < n; ++i) {
            WorkVerts[i].X = fb[i].X;
            WorkVerts[i].Y = fb[i].Y;
            WorkVerts[i].Z = fb[i].Z;
        }
        return;
    }
    // Worked in double and rounded once when stored.
    auto lerp = [frac](float from, float to) {
        return static_cast<float>(from + (static_cast<double>(to) - from) * frac);
    };
    for (std::size_t i = 0; i < n; ++i) {
        WorkVerts[i].X = lerp(fb[i].X, fo[i].X);
        WorkVerts[i].Y = lerp(fb[i].Y, fo[i].Y);
        WorkVerts[i].Z = lerp(fb[i].Z, fo[i].Z);
    }
}

void TCompleteModel::CommitWorkVerts(int frame) {
    if (frame < 0 || frame >= static_cast<int>(Frames.size())) return;
    auto& f = Frames[static_cast<std::size_t>(frame)];
    const std::size_t n = std::min(f.size(), WorkVerts.size());
    for (std::size_t i = 0; i < n; ++i) {
        f[i].X = WorkVerts[i].X;
        f[i].Y = WorkVerts[i].Y;
        f[i].Z = WorkVerts[i].Z;
    }
}

// Kinds 1 and 3 are two different flags on the same triangles, hence the same count.
std::size_t TCompleteModel::SelectionFlagCount(int kind) const {
    switch (kind) {
    case 0:
        return WorkVerts.size();
    case 1:
    case 3:
        return Tris.size();
    case 2:
        return SkinVerts.size();
    default:
        return 0;
    }
}

void TCompleteModel::CopySelectionFlags(std::uint8_t* dest, int kind) const {
    switch (kind) {
    case 0:
        for (std::size_t i = 0; i < WorkVerts.size(); ++i)
            dest[i] = WorkVerts[i].Selected;
        break;
    case 1:
        for (std::size_t i = 0; i < Tris.size(); ++i)
            dest[i] = Tris[i].Selected;
        break;
    case 2:
        for (std::size_t i = 0; i < SkinVerts.size(); ++i)
            dest[i] = SkinVerts[i].Selected;
        break;
    case 3:
        for (std::size_t i = 0; i < Tris.size(); ++i)
            dest[i] = Tris[i].SkinSelected;
        break;
    default:
        break;
    }
}

// Spreads marks over vertices for both kinds. Vertex flags are grown in place; triangle flags are
// first turned into vertex marks in a private buffer, and the grown marks are turned back into
// triangle flags at the end. Other kinds leave flags untouched.
void TCompleteModel::GrowConnected(std::uint8_t* flags, int kind) const {
    std::vector<std::uint8_t> own;
    std::uint8_t* marks = flags;
    const std::size_t nv = WorkVerts.size();
    // Triangles with a corner outside WorkVerts are skipped throughout, since their indices would
    // address memory outside marks.
    auto valid = [nv](const TModelTriangle& t) {
        for (auto v : t.Verts)
            if (v < 0 || static_cast<std::size_t>(v) >= nv) return false;
        return true;
    };
    if (kind == 1) {
        own.assign(nv, 0);
        marks = own.data();
        for (std::size_t i = 0; i < Tris.size(); ++i)
            if (flags[i] && valid(Tris[i]))
                for (auto v : Tris[i].Verts)
                    marks[v] = 1;
    } else if (kind != 0) {
        return;
    }
    // Marks set early in a pass are seen by later triangles of the same pass, so the number of
    // passes depends on triangle order. With vertex 0 marked, triangles (0,1,2), (2,3,4) finish in
    // one pass, plus one that finds no change; stored in reverse they need two plus one. The cap
    // bounds the work.
    for (int pass = 0; pass < 5000; ++pass) {
        bool changed = false;
        for (const auto& t : Tris) {
            if (!valid(t)) continue;
            const bool a = marks[t.Verts[0]] != 0, b = marks[t.Verts[1]] != 0, c = marks[t.Verts[2]] != 0;
            if ((a || b || c) && !(a && b && c)) {
                for (auto v : t.Verts)
                    marks[v] = 1;
                changed = true;
            }
        }
        if (!changed) break;
    }
    // Flags are only added here; a triangle selected on entry stays selected.
    if (kind == 1) {
        for (std::size_t i = 0; i < Tris.size(); ++i) {
            const auto& t = Tris[i];
            if (valid(t) && marks[t.Verts[0]] && marks[t.Verts[1]] && marks[t.Verts[2]]) flags[i] = 1;
        }
    }
}

void TCompleteModel::CompactSkinVerts() {
    const std::size_t n = SkinVerts.size();
    // Entries go from -1 (unreferenced) to 0 (referenced) to the final new number. With four skin
    // vertices of which triangles use 0, 2 and 3, the table ends as 0, -1, 1, 2.
    std::vector<int> newIndex(n, -1);
    for (const auto& t : Tris)
        for (auto s : t.SkinVerts)
            if (s >= 0 && static_cast<std::size_t>(s) < n) newIndex[static_cast<std::size_t>(s)] = 0;
    std::vector<TSkinVertex> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (newIndex[i] == 0) {
            newIndex[i] = static_cast<int>(kept.size());
            kept.push_back(SkinVerts[i]);
        }
    // Each in-range index was marked in the first loop, so none maps to -1 here. A new number is
    // never larger than the old one, so it still fits 16 bits.
    for (auto& t : Tris)
        for (auto& s : t.SkinVerts)
            if (s >= 0 && static_cast<std::size_t>(s) < n)
                s = static_cast<std::int16_t>(newIndex[static_cast<std::size_t>(s)]);
    // Must be worked out before kept is moved from. If nothing was dropped the numbers are
    // unchanged, so the numbering identity can stay.
    const bool dropped = kept.size() != n;
    SkinVerts = std::move(kept);
    Header.NumSkinVerts = static_cast<std::int32_t>(SkinVerts.size());
    if (dropped) Renumbered(ModelPart::SkinVerts);
}

// Computed in 64 bits from the header counts, not the arrays; frames + 1 adds the working vertices
// to the stored frames. One 256 x 256 skin, one frame, one skin vertex and no geometry give 290536
// + 16 + 12 + 65536 = 356100.
std::int64_t TCompleteModel::MemorySize() const {
    const std::int64_t frames = Header.NumFrames, tris = Header.NumTris, verts = Header.NumVerts;
    const std::int64_t skinVerts = Header.NumSkinVerts, skins = Header.NumSkins;
    return 290536 + 16 * frames + 40 * tris + 36 * verts * (frames + 1) + 12 * skinVerts +
           skins * static_cast<std::int64_t>(Header.SkinWidth) * Header.SkinHeight;
}

void TCompleteModel::UpdateTriangle(TModelTriangle& t, const std::vector<TModelVertex>& verts) const {
    const std::size_t n = verts.size();
    // A triangle with an index outside verts keeps its previous normal and centre.
    for (auto v : t.Verts)
        if (v < 0 || static_cast<std::size_t>(v) >= n) return;
    const Vec3 a = verts[static_cast<std::size_t>(t.Verts[0])].Pos();
    const Vec3 b = verts[static_cast<std::size_t>(t.Verts[1])].Pos();
    const Vec3 c = verts[static_cast<std::size_t>(t.Verts[2])].Pos();
    // Corner order decides the side: (0,0,0), (1,0,0), (0,1,0) give edges (1,0,0) and (-1,1,0) and
    // the normal (0,0,1). A triangle whose cross product is zero gets a zero normal.
    t.Normal = Normalized(Cross(Subtract(b, a), Subtract(c, b)));
    const float third = 1.0f / 3.0f;
    t.Centre = Vec3((a.x + b.x + c.x) * third, (a.y + b.y + c.y) * third, (a.z + b.z + c.z) * third);
}

static void UpdateAll(TCompleteModel& m, const std::vector<TModelVertex>& verts, bool selectedOnly) {
    for (auto& t : m.Tris)
        if (!selectedOnly || t.Selected) m.UpdateTriangle(t, verts);
}

void MakeBlankModel(TCompleteModel& m, int skinWidth, int skinHeight) {
    m.Clear();
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMDL;
    m.Header.Version = 6;
    m.Header.SkinWidth = skinWidth;
    m.Header.SkinHeight = skinHeight;
    m.Header.NumSkins = 1;
    m.Header.NumSkinVerts = 1;
    m.Header.NumFrames = 1;
    m.SkinNames = {};
    // The header must be filled in by now, since the counts size the arrays; Clear has already
    // run, so it is not repeated.
    m.Allocate(false);
    // Set after Allocate, which zeroes the frame names.
    m.FrameNames[0] = MakeName<kFrameNameSize>("Frame 1");
}

void UpdateFaceNormals(TCompleteModel& main, TCompleteModel* shownReference, int currentFrame) {
    main.Bones.PoseBones(currentFrame);
    UpdateAll(main, main.WorkVerts, false);
    // A reference that is the main model itself has just been updated and is not done twice.
    if (shownReference && shownReference != &main) {
        shownReference->Bones.PoseBones(currentFrame);
        UpdateAll(*shownReference, shownReference->WorkVerts, false);
    }
}

void UpdateFaceNormalsFromFrame(TCompleteModel& main, TCompleteModel* shownReference, int frame) {
    // Bones are posed even when the frame number is out of range; only the triangle update is
    // skipped then.
    main.Bones.PoseBones(frame);
    if (frame >= 0 && frame < static_cast<int>(main.Frames.size()))
        UpdateAll(main, main.Frames[static_cast<std::size_t>(frame)], false);
    if (shownReference && shownReference != &main) {
        shownReference->Bones.PoseBones(frame);
        if (frame >= 0 && frame < static_cast<int>(shownReference->Frames.size()))
            UpdateAll(*shownReference, shownReference->Frames[static_cast<std::size_t>(frame)], false);
    }
}

void UpdateSelectedFaceNormals(TCompleteModel& main, int currentFrame) {
    main.Bones.PoseBones(currentFrame);
    UpdateAll(main, main.WorkVerts, true);
}

} // namespace karst
