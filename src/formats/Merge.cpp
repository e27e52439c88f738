/*
 * Joins a second model onto the first, so that the result holds the vertices, skin vertices and
 * triangles of both. MergeModel loads the other model from a file or an archive entry and passes
 * it to MergeModels, which checks limits and indices, builds the joined lists aside and swaps them
 * in. The second model's parts follow the first's, so its indices shift by the first's counts, and
 * they come out selected while the first's do not. The first model's skins stay as they are and
 * the other's are not taken over.
 */
#include "formats/Merge.h"

#include "formats/Pak.h"

#include <algorithm>
#include <limits>

namespace karst {

namespace {

// Frame min(k, count - 1) of a model; a model without frames gives its vertices at the origin.
std::vector<TModelVertex> FrameForMerge(const TCompleteModel& model, std::size_t k) {
    // The vertex count comes from WorkVerts here and in the resize below, so each frame gives
    // exactly that many. The second model's part then begins at the same index in every merged
    // frame.
    if (model.Frames.empty()) return std::vector<TModelVertex>(model.WorkVerts.size());
    std::vector<TModelVertex> f = model.Frames[std::min(k, model.Frames.size() - 1)];
    f.resize(model.WorkVerts.size());
    return f;
}

// A scaled skin coordinate beyond the float range stays at its end rather than overflowing.
float ToFloat(double v) {
    // The limits are compared as doubles, before the conversion, since converting a value beyond
    // the float range is undefined.
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(v > kMax ? kMax : v < -kMax ? -kMax : v);
}

// Tells whether all vertex and skin-vertex indices exist. It has to run before the merge shifts
// them, because a bad index plus the offset could land on a valid but wrong vertex.
bool TrianglesInside(const TCompleteModel& o) {
    const auto nv = o.WorkVerts.size(), ns = o.SkinVerts.size();
    for (const auto& t : o.Tris)
        for (std::size_t k = 0; k < 3; ++k)
            if (t.Verts[k] < 0 || static_cast<std::size_t>(t.Verts[k]) >= nv || t.SkinVerts[k] < 0 ||
                static_cast<std::size_t>(t.SkinVerts[k]) >= ns)
                return false;
    return true;
}

} // namespace

Outcome MergeModels(TCompleteModel& m, const TCompleteModel& o) {
    const std::size_t oldVerts = m.WorkVerts.size(), oldSkinVerts = m.SkinVerts.size();
    // Keeping the sums within 32767 also keeps the largest shifted index, 32766, inside the 16
    // bits a triangle stores.
    if (oldVerts + o.WorkVerts.size() > static_cast<std::size_t>(kMaxVerts))
        return Outcome::Failure("The merged model would have more than 32767 vertices.");
    if (oldSkinVerts + o.SkinVerts.size() > static_cast<std::size_t>(kMaxSkinVerts))
        return Outcome::Failure("The merged model would have more than 32767 skin vertices.");
    if (std::max(m.Frames.size(), o.Frames.size()) > static_cast<std::size_t>(kMaxFrames))
        return Outcome::Failure("The merged model would have more than 2048 frames.");
    if (!TrianglesInside(o))
        return Outcome::Failure("The model to be merged is damaged: a triangle refers to a missing vertex.");

    // Everything merged is built beside the model and swapped in at the end, so a merge that runs
    // out of memory part way leaves the model exactly as it was.
    const double scaleS =
        o.Header.SkinWidth > 0 ? static_cast<double>(m.Header.SkinWidth) / o.Header.SkinWidth : 1.0;
    // Skin coordinates are in pixels, so they are stretched to the first model's skin: from 128 to
    // 256 high the factor is 2 and T = 50 becomes 100. A side of 0 gives factor 1 and avoids a
    // division by zero.
    const double scaleT =
        o.Header.SkinHeight > 0 ? static_cast<double>(m.Header.SkinHeight) / o.Header.SkinHeight : 1.0;
    std::vector<TSkinVertex> skinVerts;
    skinVerts.reserve(oldSkinVerts + o.SkinVerts.size());
    for (TSkinVertex s : m.SkinVerts) {
        s.Selected = 0;
        skinVerts.push_back(s);
    }
    for (TSkinVertex s : o.SkinVerts) {
        s.S = ToFloat(s.S * scaleS);
        s.T = ToFloat(s.T * scaleT);
        s.Selected = 1;
        skinVerts.push_back(s);
    }

    // The shorter animation holds its last frame: with 5 and 3 frames, the second model's frame 2
    // also fills frames 3 and 4.
    const std::size_t frames = std::max(m.Frames.size(), o.Frames.size());
    std::vector<std::vector<TModelVertex>> merged(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        auto& f = merged[k];
        f = FrameForMerge(m, k);
        for (auto& v : f)
            v.Selected = 0;
        for (TModelVertex v : FrameForMerge(o, k)) {
            v.Selected = 1;
            f.push_back(v);
        }
    }
    std::vector<FrameName> frameNames = m.FrameNames;
    // The first model's names win; the second's are used only for frames beyond them, and a frame
    // that neither names gets an empty name.
    for (std::size_t k = frameNames.size(); k < frames; ++k)
        frameNames.push_back(k < o.FrameNames.size() ? o.FrameNames[k] : FrameName{});

    std::vector<TModelTriangle> tris;
    tris.reserve(m.Tris.size() + o.Tris.size());
    for (TModelTriangle t : m.Tris) {
        t.Selected = 0;
        tris.push_back(t);
    }
    // After 100 old vertices, vertex 7 of the second model becomes 107. Skin indices move by their
    // own offset, as the two counts can differ.
    for (TModelTriangle t : o.Tris) {
        for (auto& v : t.Verts)
            v = static_cast<std::int16_t>(v + static_cast<int>(oldVerts));
        for (auto& s : t.SkinVerts)
            s = static_cast<std::int16_t>(s + static_cast<int>(oldSkinVerts));
        t.Selected = 1;
        tris.push_back(t);
    }

    std::vector<TModelVertex> workVerts(oldVerts + o.WorkVerts.size(), TModelVertex{});
    // The working vertices take the positions of the first merged frame.
    if (!merged.empty())
        for (std::size_t i = 0; i < workVerts.size(); ++i)
            workVerts[i].SetPos(merged[0][i].Pos());

    // Swapping vectors allocates nothing, so from here on the merge cannot stop half way.
    m.SkinVerts.swap(skinVerts);
    m.Frames.swap(merged);
    m.FrameNames.swap(frameNames);
    m.Tris.swap(tris);
    m.WorkVerts.swap(workVerts);
    m.Header.NumVerts = static_cast<std::int32_t>(m.WorkVerts.size());
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
    m.Header.NumFrames = static_cast<std::int32_t>(m.Frames.size());
    return Outcome::Success();
}

// For an entry in an archive it is the archive file that must be readable, while the kind is
// judged from the full path. Loading goes into a local model, so a failed load leaves m untouched.
Outcome MergeModel(TCompleteModel& m, const std::string& path, const ModelIoOptions& options) {
    const std::optional<ArchivePath> archive = SplitArchivePath(path);
    if (std::optional<UserMessage> unreadable = UnreadableFile(archive ? archive->archive : path))
        return Outcome::Failure(*unreadable);
    const ModelFileKind kind = ModelFileKindOf(path);
    if (kind != ModelFileKind::Kst && kind != ModelFileKind::Md2 && kind != ModelFileKind::Mdl)
        return Outcome::Failure("Error Loading file: " + path);
    TCompleteModel other;
    Outcome result = LoadModelFile(path, other, options);
    if (!result.Ok()) return result;
    result.Then(MergeModels(m, other));
    if (!result.Ok()) result.Fail("Error Loading file: " + path);
    return result;
}

} // namespace karst
