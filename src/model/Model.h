#pragma once
// TCompleteModel holds one animated model: skins, skin vertices, triangles, one vertex array per frame,
// frame names, the working vertices of the frame being edited, and a bone hierarchy. Its header block
// mirrors the MD2 header, and its counts are the single source of truth for every array's size:
// between operations Skins.size() == NumSkins, Frames.size() == FrameNames.size() == NumFrames,
// WorkVerts and every frame hold NumVerts records, Tris NumTris, SkinVerts NumSkinVerts, and every
// triangle index is inside those counts.
#include "model/Bones.h"
#include "model/ModelNumbering.h"
#include "model/Vec3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karst {

constexpr int kMaxSkins = 32;
constexpr int kMaxFrames = 2048;
constexpr int kMaxVerts = 32767;     // 16-bit signed vertex indices
constexpr int kMaxSkinVerts = 32767; // 16-bit signed skin-vertex indices
constexpr int kMaxCommandTris = 4096;
constexpr int kMaxGlCommands = 65536;
constexpr int kMaxStripVerts = 128;
// The largest skin side any reader accepts (the largest PCX image too): a skin size taken from a
// file sizes the skin editor's surface and the texture row table, so a lying header must not
// reach them.
constexpr int kMaxSkinDimension = 16384;
constexpr std::size_t kSkinNameSize = 64;
constexpr std::size_t kFrameNameSize = 16;

using SkinName = std::array<char, kSkinNameSize>;   // NUL-padded
using FrameName = std::array<char, kFrameNameSize>; // NUL-padded; 16 characters have no terminator

// Names are fixed-size NUL-padded byte arrays; these convert at the edges.
std::string NameToString(const char* bytes, std::size_t size);
template <std::size_t N> std::string NameToString(const std::array<char, N>& a) {
    return NameToString(a.data(), N);
}
// Copies at most N bytes (longer text is cut) and pads with NUL.
template <std::size_t N> std::array<char, N> MakeName(std::string_view s) {
    std::array<char, N> a{};
    for (std::size_t i = 0; i < N && i < s.size(); ++i)
        a[i] = s[i];
    return a;
}

constexpr std::int32_t FourCC(char a, char b, char c, char d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24));
}
constexpr std::int32_t kIdentMD2 = FourCC('I', 'D', 'P', '2'); // 844121161
constexpr std::int32_t kIdentMDL = FourCC('I', 'D', 'P', 'O'); // 1330660425

struct TModelVertex {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    std::uint8_t Selected = 0;
    std::uint8_t Visible = 1;
    float Reserved1 = 1.0f;                   // stored by the native format, read by nothing
    std::array<std::uint32_t, 4> Reserved2{}; // likewise

    Vec3 Pos() const { return {X, Y, Z}; }
    void SetPos(const Vec3& p) {
        X = p.x;
        Y = p.y;
        Z = p.z;
    }
};

struct TModelTriangle {
    std::array<std::int16_t, 3> Verts{};
    std::array<std::int16_t, 3> SkinVerts{};
    Vec3 Centre;
    Vec3 Normal;
    std::uint8_t Selected = 0;
    std::uint8_t Visible = 1;
    std::uint8_t SkinSelected = 0;
};

struct TSkinVertex {
    float S = 0.0f, T = 0.0f;
    std::uint8_t Selected = 0;
};

// The seventeen 32-bit header integers, in MD2 order.
struct TModelHeader {
    std::int32_t Ident = 0;
    std::int32_t Version = 0;
    std::int32_t SkinWidth = 0;
    std::int32_t SkinHeight = 0;
    std::int32_t FrameSize = 0;
    std::int32_t NumSkins = 0;
    std::int32_t NumVerts = 0;
    std::int32_t NumSkinVerts = 0;
    std::int32_t NumTris = 0;
    std::int32_t NumGlCmds = 0;
    std::int32_t NumFrames = 0;
    std::int32_t OfsSkins = 0;
    std::int32_t OfsSkinVerts = 0;
    std::int32_t OfsTris = 0;
    std::int32_t OfsFrames = 0;
    std::int32_t OfsGlCmds = 0;
    std::int32_t OfsEnd = 0;

    static constexpr int kFieldCount = 17;
    std::int32_t& Field(int i);
    std::int32_t Field(int i) const;
};

class TCompleteModel {
  public:
    TModelHeader Header;
    std::vector<std::vector<std::uint8_t>> Skins; // NumSkins buffers of SkinWidth*SkinHeight, top row first
    std::array<SkinName, kMaxSkins> SkinNames{};
    std::vector<TSkinVertex> SkinVerts;
    std::vector<TModelTriangle> Tris;
    std::vector<TModelVertex> WorkVerts; // positions of the current frame; flags are the selection
    std::vector<std::vector<TModelVertex>> Frames;
    std::vector<FrameName> FrameNames;
    bool Empty = true;
    TBoneList Bones; // not copied by Assign, stored by no file
    // The identity of each kind's element numbering (model/ModelNumbering.h): fresh at construction,
    // Clear and Allocate, renewed by Renumbered, copied by Assign.
    ModelNumbering Numbering;

    TCompleteModel() = default;
    TCompleteModel(const TCompleteModel&) = delete;
    TCompleteModel& operator=(const TCompleteModel&) = delete;

    // Frees every array (the header counts are left for the caller to overwrite); Empty becomes true.
    // Every numbering is renewed.
    void Clear();
    // Allocates every array from the header counts (after Clear when clearFirst): constructed
    // triangles and vertices, zeroed skins, skin vertices and frame names. Counts below zero count as 0.
    // Every numbering is renewed.
    void Allocate(bool clearFirst);
    // Deep copy of source except the bones (and the MD2 command workspace, which lives in the writer),
    // numbering identities included.
    void Assign(const TCompleteModel& source);
    // Assign without the frame arrays: Frames is left empty (NumFrames as in source) for the caller
    // to fill.
    void AssignExceptFrames(const TCompleteModel& source);
    // The elements of the kinds in `parts` were added, removed or reordered: their numbering becomes a
    // new one, so nothing made for the old numbers is applied to the new ones.
    void Renumbered(ModelPart parts) { Numbering.Renew(parts); }

    // Working positions := frame t (clamped into the frames), interpolated towards frame `other`
    // (-1: floor(t) modulo the frame count, i.e. that frame itself) by the fractional part of t,
    // worked in double and stored as 32-bit floats. Flags are untouched.
    void SetWorkFrame(double t, int other);
    // Copies the working positions into frame `frame` (flags are not copied).
    void CommitWorkVerts(int frame);
    // Kind 0: vertex Selected, 1: triangle Selected, 2: skin-vertex Selected, 3: triangle SkinSelected.
    // Writes SelectionFlagCount(kind) bytes.
    void CopySelectionFlags(std::uint8_t* dest, int kind) const;
    std::size_t SelectionFlagCount(int kind) const;
    // Extends a selection to whole connected pieces: kind 0 flags are one byte per vertex, kind 1 one
    // byte per triangle.
    void GrowConnected(std::uint8_t* flags, int kind) const;
    // Drops skin vertices that no triangle references, renumbering the rest in their old order (a new
    // skin-vertex numbering when any was dropped).
    void CompactSkinVerts();
    // Bytes one snapshot of the model occupies, used to bound the undo lists.
    std::int64_t MemorySize() const;

    // Per-triangle normal and centre from the given positions.
    void UpdateTriangle(TModelTriangle& t, const std::vector<TModelVertex>& verts) const;
};

// The main model at start-up: one frame "Frame 1", one skin of width x height filled with index 0
// and an empty name, "IDPO" version 6, no vertices or triangles, one skin vertex at (0, 0).
// Start-up uses 256 x 256, File > New 320 x 200.
void MakeBlankModel(TCompleteModel& m, int skinWidth, int skinHeight);
inline void MakeStartupModel(TCompleteModel& m) {
    MakeBlankModel(m, 256, 256);
}
inline void MakeNewDocumentModel(TCompleteModel& m) {
    MakeBlankModel(m, 320, 200);
}

// Recomputes Centre and Normal of every triangle of the main model from its working vertices, and
// of the shown reference model (when not null) from its own; the bones of each are posed for
// currentFrame first.
void UpdateFaceNormals(TCompleteModel& main, TCompleteModel* shownReference, int currentFrame);
// The same from the positions of frame `frame` (main model, and the reference model's same frame).
void UpdateFaceNormalsFromFrame(TCompleteModel& main, TCompleteModel* shownReference, int frame);
// Only the selected triangles of the main model, from its working vertices.
void UpdateSelectedFaceNormals(TCompleteModel& main, int currentFrame);

} // namespace karst
