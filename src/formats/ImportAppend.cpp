/*
 * Reads and writes whole mesh files and merges parsed geometry into a model, either as extra
 * vertices and triangles in every frame or as one more frame. The merge functions check nothing
 * themselves, so CheckAppend has to pass before either is called, and IndicesInside is the
 * separate test of triangle corners. Both merge functions finish by setting header counts from the
 * vector sizes, so the two agree.
 */
#include "formats/ImportAppend.h"

#include "formats/Pak.h"
#include "platform/FileAccess.h"

#include <algorithm>

namespace karst {

Outcome ReadWholeFile(const std::string& fileName, std::string& bytes) {
    if (SplitArchivePath(fileName)) {
        std::vector<std::uint8_t> data;
        if (!ReadFileOrArchiveEntry(fileName, data, kMaxMeshFileSize).Ok())
            return Outcome::Failure("Could not open file " + fileName);
        bytes.assign(data.begin(), data.end());
        return Outcome::Success();
    }
    InputFile in(fileName);
    if (!in.IsOpen()) return Outcome::Failure("Could not open file " + fileName);
    std::vector<std::uint8_t> data;
    if (in.Size() > kMaxMeshFileSize || !in.ReadAll(data, kMaxMeshFileSize))
        return Outcome::Failure("Could not read file " + fileName);
    bytes.assign(data.begin(), data.end());
    return Outcome::Success();
}

Outcome WriteWholeFile(const std::string& fileName, std::string_view bytes) {
    // Written beside the target and renamed over it, so a failed write keeps the previous file.
    return WriteFileAtomically(fileName, bytes.data(), bytes.size()) ? Outcome::Success()
                                                                     : Outcome::Failure();
}

FrameName FrameNameFromFile(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    // Only the last dot cuts: "a.b.asc" gives "a.b", and ".asc" gives an empty name.
    if (dot != std::string_view::npos) base = base.substr(0, dot);
    return MakeName<kFrameNameSize>(base.substr(0, kFrameNameSize - 1));
}

bool IndicesInside(const MeshGeometry& g) {
    const std::size_t n = g.Verts.size();
    for (const auto& t : g.Tris)
        for (auto v : t.Verts)
            if (v < 0 || static_cast<std::size_t>(v) >= n) return false;
    return true;
}

Outcome CheckAppend(const TCompleteModel& m, const MeshGeometry& g, ImportMode mode) {
    if (m.Frames.empty()) return Outcome::Failure("The model has no frames to add the mesh to.");
    if (mode == ImportMode::AppendFrame) {
        // Tested with >= because one frame is about to be added: 2047 frames pass, 2048 are
        // refused.
        if (m.Frames.size() >= static_cast<std::size_t>(kMaxFrames))
            return Outcome::Failure("The model already has the largest number of frames (2048).");
        return Outcome::Success();
    }
    // A sum of exactly 32767 passes; the highest shifted index is then 32766, which still fits the
    // 16-bit corners.
    if (m.WorkVerts.size() + g.Verts.size() > static_cast<std::size_t>(kMaxVerts))
        return Outcome::Failure("The model cannot hold more than 32767 vertices.");
    return Outcome::Success();
}

void AppendGeometry(TCompleteModel& m, const MeshGeometry& g, WorkVertsRule rule, int currentFrame) {
    // Taken before the working vertices grow. With 100 existing vertices, corner 2 of a new
    // triangle becomes 102.
    const auto oldVerts = static_cast<std::int16_t>(m.WorkVerts.size());
    for (TModelTriangle t : g.Tris) {
        for (auto& v : t.Verts)
            v = static_cast<std::int16_t>(v + oldVerts);
        m.Tris.push_back(t);
    }
    // The same records go into every frame, so the frames grow equally and the new part stands
    // still through the animation.
    for (auto& frame : m.Frames)
        frame.insert(frame.end(), g.Verts.begin(), g.Verts.end());
    // Has to follow the loop above, since the copied frame must already hold the new vertices. The
    // clamp needs at least one frame, which CheckAppend ensures.
    if (rule == WorkVertsRule::CopyCurrentFrame) {
        const int last = static_cast<int>(m.Frames.size()) - 1;
        m.WorkVerts = m.Frames[static_cast<std::size_t>(std::clamp(currentFrame, 0, last))];
    } else {
        for (TModelVertex v : g.Verts) {
            v.Selected = 0;
            v.Visible = 1;
            m.WorkVerts.push_back(v);
        }
    }
    if (m.SkinVerts.empty() && !g.Tris.empty()) m.SkinVerts.push_back(TSkinVertex{});
    m.Header.NumVerts = static_cast<std::int32_t>(m.WorkVerts.size());
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    m.Empty = false;
}

// The name is pushed together with the records, so both lists share one index. Working vertices
// are left as they were.
void AppendFrame(TCompleteModel& m, std::vector<TModelVertex> records, const FrameName& name) {
    m.Frames.push_back(std::move(records));
    m.FrameNames.push_back(name);
    m.Header.NumFrames = static_cast<std::int32_t>(m.Frames.size());
}

} // namespace karst
