/*
 * Reads 3DS chunk trees into mesh geometry, and writes one frame of a model back out as such a
 * tree. On the way in, Parse3DS checks the first identifier and ChunkParser walks the tree
 * recursively, gathering all meshes into one geometry that Import3DSBytes checks against the model
 * and appends. On the way out, Export3DSFrameBytes drives a ChunkWriter through nested Begin and
 * End calls, which must pair up for the lengths to be right. Reader and writer both reverse the
 * corner order, so triangles survive a round trip.
 */
#include "formats/ThreeDs.h"
#include "formats/Pak.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace karst {

namespace {

constexpr std::uint16_t kMain = 0x4D4D;
constexpr std::uint16_t kEditor = 0x3D3D;
constexpr std::uint16_t kObject = 0x4000;
constexpr std::uint16_t kTriMesh = 0x4100;
constexpr std::uint16_t kVertexList = 0x4110;
constexpr std::uint16_t kFaceList = 0x4120;
// Bounds the recursion between Chunk and Children, so a deeply nested file is refused instead of
// exhausting the stack. The root has depth 0.
constexpr int kMaxDepth = 64;

std::uint16_t U16(std::string_view b, std::size_t p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[p]) |
                                      (static_cast<unsigned char>(b[p + 1]) << 8));
}
std::uint32_t U32(std::string_view b, std::size_t p) {
    return static_cast<std::uint32_t>(U16(b, p)) | (static_cast<std::uint32_t>(U16(b, p + 2)) << 16);
}
float F32(std::string_view b, std::size_t p) {
    const std::uint32_t u = U32(b, p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Works for a single Parse call, since that moves the collected geometry out and offset_ is not
// reset. Its methods report success as an empty string and failure as one of the k3ds texts.
class ChunkParser {
  public:
    explicit ChunkParser(std::string_view bytes) : b_(bytes) {}

    std::string Parse(MeshGeometry& out) {
        std::size_t end = 0;
        std::string r = Chunk(0, b_.size(), 0, end);
        if (!r.empty()) return r;
        // Corners are checked only once the whole tree is read, when the final vertex count is
        // known. out is assigned after this check, so a failure leaves it as it was.
        for (const auto& t : g_.Tris)
            for (auto v : t.Verts)
                if (v < 0 || static_cast<std::size_t>(v) >= g_.Verts.size()) return k3dsBadFace;
        out = std::move(g_);
        return {};
    }

  private:
    // Not enough bytes before `end`: the file's end, or a chunk's own end inside the file.
    std::string Short(std::size_t end) const {
        return end >= b_.size() ? k3dsUnexpectedEnd : k3dsDamagedChunk;
    }

    // Reads the chunk at start and sets end to the position just behind it, which is where
    // Children looks for the next sibling. Running past the file and running past the parent
    // inside the file give different texts, so the file's end is tested first.
    std::string Chunk(std::size_t start, std::size_t parentEnd, int depth, std::size_t& end) {
        if (start + 6 > b_.size()) return k3dsUnexpectedEnd;
        if (start + 6 > parentEnd || depth > kMaxDepth) return k3dsDamagedChunk;
        const std::uint16_t id = U16(b_, start);
        const std::uint32_t length = U32(b_, start + 2);
        end = start + length;
        if (end > b_.size()) return k3dsUnexpectedEnd;
        // A length below 6 would not even cover the header, and a length of 0 would leave Children
        // reading the same chunk forever.
        if (length < 6 || end > parentEnd) return k3dsDamagedChunk;
        std::size_t p = start + 6;
        switch (id) {
        case kMain:
        case kEditor:
        case kTriMesh:
            return Children(p, end, depth);
        case kObject:
            while (p < end && b_[p] != '\0')
                ++p;
            // No NUL was found before the chunk's end, so the name is unterminated and there is no
            // place where children could start.
            if (p >= end) return Short(end);
            return Children(p + 1, end, depth);
        case kVertexList: {
            if (p + 2 > end) return Short(end);
            const std::size_t n = U16(b_, p);
            p += 2;
            // The limit applies to the sum over all vertex lists read so far: after 2000 vertices,
            // a list of 49 is refused. Checking the count first also keeps the loop from
            // collecting more than the limit.
            if (g_.Verts.size() + n > static_cast<std::size_t>(k3dsMaxVerts)) return k3dsTooManyVerts;
            if (p + 12 * n > end) return Short(end);
            for (std::size_t i = 0; i < n; ++i, p += 12) {
                TModelVertex v;
                v.X = F32(b_, p);
                v.Y = F32(b_, p + 4);
                v.Z = F32(b_, p + 8);
                if (!std::isfinite(v.X) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) return k3dsBadNumber;
                g_.Verts.push_back(v);
            }
            return {};
        }
        case kFaceList: {
            if (p + 2 > end) return Short(end);
            const std::size_t m = U16(b_, p);
            p += 2;
            if (g_.Tris.size() + m > static_cast<std::size_t>(k3dsMaxFaces)) return k3dsTooManyTris;
            if (p + 8 * m > end) return Short(end);
            // Each face takes 8 bytes, three corners and a flags word; the flags are skipped.
            for (std::size_t j = 0; j < m; ++j, p += 8) {
                TModelTriangle t;
                const int a = U16(b_, p), bb = U16(b_, p + 2), c = U16(b_, p + 4);
                // Out-of-range corners are caught after the parse; clamp here only to stay in 16 bits.
                auto corner = [this](int v) {
                    // The sum is made in int because it may not fit 16 bits: corner 65535 with
                    // offset 1 gives 65536, which would wrap to 0 and look valid. It becomes -1
                    // instead, which the check in Parse refuses.
                    const int shifted = v + offset_;
                    return static_cast<std::int16_t>(shifted > kMaxVerts ? -1 : shifted);
                };
                t.Verts = {corner(c), corner(bb), corner(a)};
                g_.Tris.push_back(t);
            }
            std::string r = Children(p, end, depth);
            // Faces number their corners from 0 within their own mesh. After a first mesh of 8
            // vertices offset_ is 8, so corner 0 of the second mesh becomes vertex 8. It must
            // change only after this list's faces have been converted.
            offset_ = static_cast<int>(g_.Verts.size());
            return r;
        }
        default:
            return {};
        }
    }

    // Reads siblings until they fill the parent exactly and stops at the first failure. A
    // remainder of 1 to 5 bytes cannot hold a header, so Chunk refuses it.
    std::string Children(std::size_t p, std::size_t end, int depth) {
        while (p < end) {
            std::size_t childEnd = 0;
            std::string r = Chunk(p, end, depth + 1, childEnd);
            if (!r.empty()) return r;
            p = childEnd;
        }
        return {};
    }

    std::string_view b_;
    MeshGeometry g_;
    int offset_ = 0;
};

// Builds the file in memory so that lengths can be patched afterwards. open_ holds the start
// offsets of the chunks not yet closed, innermost last.
class ChunkWriter {
  public:
    void U16(std::uint16_t v) {
        out_ += static_cast<char>(v & 0xFF);
        out_ += static_cast<char>(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        U32(u);
    }
    void Text(std::string_view s) {
        out_ += s;
        out_ += '\0';
    }
    // Writes a zero length as a placeholder, which the matching End overwrites.
    void Begin(std::uint16_t id) {
        open_.push_back(out_.size());
        U16(id);
        U32(0);
    }
    // Closes the innermost open chunk; calling it with none open is not allowed. The length runs
    // from the identifier to the current end, so a chunk holding one i32 gets 6 + 4 = 10.
    void End() {
        const std::size_t start = open_.back();
        open_.pop_back();
        const auto length = static_cast<std::uint32_t>(out_.size() - start);
        for (int k = 0; k < 4; ++k)
            out_[start + 2 + static_cast<std::size_t>(k)] = static_cast<char>((length >> (8 * k)) & 0xFF);
    }
    // The 20 bytes that the position, rotation and scale tracks have in common; the caller adds
    // the key's values right after them.
    void TrackHeader() {
        U16(0);
        I32(0);
        I32(0);
        I32(1);
        I32(0);
        U16(0);
    }
    // Empties the writer, and belongs after the last End, as an open chunk would still carry
    // length 0.
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
    std::vector<std::size_t> open_;
};

} // namespace

Outcome Parse3DS(std::string_view bytes, MeshGeometry& out) {
    // U16 does no bounds check, so two bytes must be there before the identifier is read.
    if (bytes.size() < 2) return Outcome::Failure(k3dsNotA3ds);
    const std::uint16_t first = U16(bytes, 0);
    if (first != kMain && first != kEditor) return Outcome::Failure(k3dsNotA3ds);
    std::string refused = ChunkParser(bytes).Parse(out);
    return refused.empty() ? Outcome::Success() : Outcome::Failure(std::move(refused));
}

Outcome Import3DSBytes(TCompleteModel& m, std::string_view bytes, const FrameName& frameName, ImportMode mode,
                       int currentFrame) {
    MeshGeometry g;
    if (Outcome parsed = Parse3DS(bytes, g); !parsed.Ok()) return parsed;
    // Adding a frame keeps the model's triangles and takes only the positions from the file, so
    // both counts have to agree.
    if (mode == ImportMode::AppendFrame &&
        (g.Verts.size() != m.WorkVerts.size() || g.Tris.size() != m.Tris.size()))
        return Outcome::Failure(k3dsCountMismatch);
    if (Outcome fits = CheckAppend(m, g, mode); !fits.Ok()) return fits;
    if (mode == ImportMode::AppendGeometry)
        AppendGeometry(m, g, WorkVertsRule::CopyCurrentFrame, currentFrame);
    else
        AppendFrame(m, std::move(g.Verts), frameName);
    return Outcome::Success();
}

Outcome Import3DS(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame) {
    if (std::optional<UserMessage> unreadable = UnreadableInput(fileName))
        return Outcome::Failure(*unreadable);
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes).Ok()) return Outcome::Failure("Could not open file " + fileName);
    return Import3DSBytes(m, bytes, FrameNameFromFile(fileName), mode, currentFrame);
}

std::string Export3DSFrameBytes(const TCompleteModel& m, int frame) {
    if (frame < 0 || static_cast<std::size_t>(frame) >= m.Frames.size()) return {};
    const auto& verts = m.Frames[static_cast<std::size_t>(frame)];
    // Both counts are stored as u16. Meshes above k3dsMaxVerts or k3dsMaxFaces are still written,
    // although the reader here refuses them.
    if (verts.size() > 0xFFFF || m.Tris.size() > 0xFFFF) return {};
    // The name list may be shorter than the frame list; the object then gets an empty name.
    const std::string name = static_cast<std::size_t>(frame) < m.FrameNames.size()
                                 ? NameToString(m.FrameNames[static_cast<std::size_t>(frame)])
                                 : "";

    ChunkWriter w;
    w.Begin(kMain);
    w.Begin(0x0002);
    w.I32(3);
    w.End();
    w.Begin(kEditor);
    w.Begin(0x3D3E);
    w.I32(3);
    w.End();
    w.Begin(0x0100);
    w.F32(0.0625f);
    w.End();
    w.Begin(kObject);
    w.Text(name);
    w.Begin(kTriMesh);
    w.Begin(kVertexList);
    w.U16(static_cast<std::uint16_t>(verts.size()));
    for (const auto& v : verts) {
        w.F32(v.X);
        w.F32(v.Y);
        w.F32(v.Z);
    }
    w.End();
    // Three axis vectors and an origin, twelve floats in all. The reader skips this chunk, so
    // positions come back exactly as written above, without the scale.
    w.Begin(0x4160);
    const float axes[12] = {0.0625f, 0, 0, 0, 0.0625f, 0, 0, 0, 0.0625f, 0, 0, 0};
    for (float f : axes)
        w.F32(f);
    w.End();
    w.Begin(kFaceList);
    w.U16(static_cast<std::uint16_t>(m.Tris.size()));
    for (const auto& t : m.Tris) {
        // Triangle (0, 1, 2) is stored as 2, 1, 0, and the reader's own reversal restores it.
        w.U16(static_cast<std::uint16_t>(t.Verts[2]));
        w.U16(static_cast<std::uint16_t>(t.Verts[1]));
        w.U16(static_cast<std::uint16_t>(t.Verts[0]));
        w.U16(7);
    }
    // Lies inside the face list, behind the faces, so it has to be closed before that list is. The
    // reader steps over it as a child chunk.
    w.Begin(0x4150);
    for (std::size_t j = 0; j < m.Tris.size(); ++j)
        w.I32(1);
    w.End();
    w.End(); // face list
    w.End(); // triangle mesh
    w.End(); // named object
    w.End(); // editor

    // The keyframer is a sibling of the editor chunk, so the editor must be closed first.
    w.Begin(0xB000);
    w.Begin(0xB00A);
    w.U16(5);
    w.Text("KARSTSCENE");
    w.I32(10);
    w.End();
    w.Begin(0xB008);
    w.I32(0);
    w.I32(10);
    w.End();
    w.Begin(0xB009);
    w.I32(0);
    w.End();
    w.Begin(0xB002);
    w.Begin(0xB030);
    w.U16(0);
    w.End();
    // The node refers to its mesh by name, so this has to be the same text as in the object chunk.
    w.Begin(0xB010);
    w.Text(name);
    w.U16(0);
    w.U16(0);
    w.U16(0xFFFF);
    w.End();
    w.Begin(0xB013);
    for (int k = 0; k < 3; ++k)
        w.F32(0);
    w.End();
    w.Begin(0xB020);
    w.TrackHeader();
    for (int k = 0; k < 3; ++k)
        w.F32(0);
    w.End();
    w.Begin(0xB021);
    w.TrackHeader();
    // A rotation key holds four floats, where position and scale keys hold three.
    for (int k = 0; k < 4; ++k)
        w.F32(0);
    w.End();
    w.Begin(0xB022);
    w.TrackHeader();
    for (int k = 0; k < 3; ++k)
        w.F32(1.0f);
    w.End();
    w.End(); // object node
    w.End(); // keyframer
    w.End(); // main
    return w.Take();
}

Outcome Export3DSFrame(const TCompleteModel& m, const std::string& fileName, int frame) {
    const std::string bytes = Export3DSFrameBytes(m, frame);
    // Returning here keeps an existing file from being replaced by an empty one.
    if (bytes.empty()) return Outcome::Failure();
    return WriteWholeFile(fileName, bytes);
}

} // namespace karst
