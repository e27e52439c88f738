#include "formats/Native.h"

#include "formats/ByteIO.h"
#include "platform/FileAccess.h"

#include <functional>
#include <utility>

namespace karst {

namespace {

constexpr char kTag[] = "KST";
// Sections are handed to the file in pieces of about this size, so saving a large model does not
// hold a second copy of it in memory.
constexpr std::size_t kFlushSize = 1 << 20;

std::uint64_t U(std::int32_t n) {
    return static_cast<std::uint64_t>(n);
}

bool ReadHeader(ByteReader& r, TModelHeader& h) {
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        if (!r.ReadI32(h.Field(i))) return false;
    return true;
}

bool TriangleInside(const TModelTriangle& t, std::int32_t numVerts, std::int32_t numSkinVerts) {
    for (auto v : t.Verts)
        if (v < 0 || v >= numVerts) return false;
    for (auto s : t.SkinVerts)
        if (s < 0 || s >= numSkinVerts) return false;
    return true;
}

// The model's arrays agree with its counts, the counts are storable and every index is inside.
bool Storable(const TCompleteModel& m) {
    const TModelHeader& h = m.Header;
    if (!NativeFileSize(h)) return false;
    const std::uint64_t skinBytes = U(h.SkinWidth) * U(h.SkinHeight);
    if (m.Skins.size() != U(h.NumSkins) || m.SkinVerts.size() != U(h.NumSkinVerts) ||
        m.Tris.size() != U(h.NumTris) || m.FrameNames.size() != U(h.NumFrames) ||
        m.Frames.size() != U(h.NumFrames))
        return false;
    for (const auto& skin : m.Skins)
        if (skin.size() != skinBytes) return false;
    for (const auto& frame : m.Frames)
        if (frame.size() != U(h.NumVerts)) return false;
    for (const auto& t : m.Tris)
        if (!TriangleInside(t, h.NumVerts, h.NumSkinVerts)) return false;
    return true;
}

// Encodes the model section by section, handing full pieces to sink; false when sink fails.
bool Encode(const TCompleteModel& m, const std::function<bool(std::vector<std::uint8_t>&&)>& sink) {
    ByteWriter w;
    auto flushIfFull = [&]() { return w.Size() < kFlushSize || sink(w.Take()); };

    w.PutBytes(kTag, kNativeTagSize);
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        w.PutI32(m.Header.Field(i));
    for (const auto& skin : m.Skins) {
        w.PutBytes(skin.data(), skin.size());
        if (!flushIfFull()) return false;
    }
    for (std::size_t i = 0; i < m.Skins.size(); ++i)
        w.PutBytes(m.SkinNames[i].data(), kSkinNameSize);
    for (const auto& sv : m.SkinVerts) {
        w.PutF32(sv.S);
        w.PutF32(sv.T);
        w.PutU8(sv.Selected);
        w.PutZeros(3);
    }
    if (!flushIfFull()) return false;
    for (const auto& t : m.Tris) {
        for (auto v : t.Verts)
            w.PutI16(v);
        for (auto s : t.SkinVerts)
            w.PutI16(s);
        for (float f : {t.Centre.x, t.Centre.y, t.Centre.z, t.Normal.x, t.Normal.y, t.Normal.z})
            w.PutF32(f);
        w.PutU8(t.Selected);
        w.PutU8(t.Visible);
        w.PutU8(t.SkinSelected);
        w.PutZeros(1);
    }
    if (!flushIfFull()) return false;
    for (const auto& name : m.FrameNames)
        w.PutBytes(name.data(), kFrameNameSize);
    for (const auto& frame : m.Frames) {
        for (const auto& v : frame) {
            w.PutF32(v.X);
            w.PutF32(v.Y);
            w.PutF32(v.Z);
            w.PutU8(v.Selected);
            w.PutU8(v.Visible);
            w.PutZeros(2);
            w.PutF32(v.Reserved1);
            for (auto word : v.Reserved2)
                w.PutU32(word);
        }
        if (!flushIfFull()) return false;
    }
    return w.Size() == 0 || sink(w.Take());
}

// Replaces target's arrays and header with those of source (which is left cleared), as Assign would
// copy them, without holding two copies of a large model.
void TakeOver(TCompleteModel& target, TCompleteModel& source) {
    target.Clear();
    target.Header = source.Header;
    target.Skins = std::move(source.Skins);
    target.SkinNames = {};
    for (std::size_t i = 0; i < target.Skins.size() && i < target.SkinNames.size(); ++i)
        target.SkinNames[i] = source.SkinNames[i];
    target.SkinVerts = std::move(source.SkinVerts);
    target.Tris = std::move(source.Tris);
    target.WorkVerts = std::move(source.WorkVerts);
    target.Frames = std::move(source.Frames);
    target.FrameNames = std::move(source.FrameNames);
    target.Empty = source.Empty;
    source.Clear();
}

} // namespace

std::optional<std::uint64_t> NativeFileSize(const TModelHeader& h) {
    if (h.NumSkins < 0 || h.NumSkins > kMaxSkins || h.NumFrames < 0 || h.NumFrames > kMaxFrames)
        return std::nullopt;
    if (h.NumVerts < 0 || h.NumVerts > kMaxVerts || h.NumSkinVerts < 0 || h.NumSkinVerts > kMaxSkinVerts)
        return std::nullopt;
    if (h.NumTris < 0 || h.SkinWidth < 0 || h.SkinHeight < 0) return std::nullopt;
    if (h.SkinWidth > kMaxSkinDimension || h.SkinHeight > kMaxSkinDimension) return std::nullopt;
    // Every count is below 2^31, so each product of two fits in 64 bits and every term except the
    // skins is far below 2^48. The skins alone could pass 2^64; a file that long cannot exist.
    const std::uint64_t perSkin = U(h.SkinWidth) * U(h.SkinHeight) + kSkinNameSize;
    constexpr std::uint64_t kLongest = std::uint64_t{1} << 62;
    if (h.NumSkins > 0 && perSkin > kLongest / U(h.NumSkins)) return std::nullopt;
    return kNativePreambleSize + U(h.NumSkins) * perSkin + U(h.NumSkinVerts) * kNativeSkinVertSize +
           U(h.NumTris) * kNativeTriangleSize +
           U(h.NumFrames) * (kFrameNameSize + U(h.NumVerts) * kNativeVertexSize);
}

std::optional<std::vector<std::uint8_t>> NativeBytes(const TCompleteModel& model) {
    if (!Storable(model)) return std::nullopt;
    std::vector<std::uint8_t> out;
    Encode(model, [&](std::vector<std::uint8_t>&& piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    });
    return out;
}

IoResult SaveNative(const TCompleteModel& model, const std::string& fileName) {
    if (!Storable(model)) return IoResult::Failure();
    AtomicFileWriter file(fileName);
    if (!file.IsOpen()) return IoResult::Failure();
    if (!Encode(model, [&](std::vector<std::uint8_t>&& piece) { return file.Write(piece); }))
        return IoResult::Failure();
    return file.Commit() ? IoResult::Success() : IoResult::Failure();
}

IoResult LoadNativeFromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size) {
    ByteReader r(data, size);
    if (!r.Expect(kTag)) return IoResult::Failure();
    TCompleteModel temp;
    if (!ReadHeader(r, temp.Header)) return IoResult::Failure();
    const TModelHeader& h = temp.Header;
    const std::optional<std::uint64_t> expected = NativeFileSize(h);
    if (!expected || *expected != size) return IoResult::Failure();

    // The length matches the counts, so the reads below cannot run short.
    temp.Allocate(false);
    for (auto& skin : temp.Skins)
        if (!r.ReadBytes(skin.data(), skin.size())) return IoResult::Failure();
    for (std::size_t i = 0; i < temp.Skins.size(); ++i)
        if (!r.ReadBytes(temp.SkinNames[i].data(), kSkinNameSize)) return IoResult::Failure();
    for (auto& sv : temp.SkinVerts)
        if (!r.ReadF32(sv.S) || !r.ReadF32(sv.T) || !r.ReadU8(sv.Selected) || !r.Skip(3))
            return IoResult::Failure();
    for (auto& t : temp.Tris) {
        for (auto& v : t.Verts)
            if (!r.ReadI16(v)) return IoResult::Failure();
        for (auto& s : t.SkinVerts)
            if (!r.ReadI16(s)) return IoResult::Failure();
        for (float* f : {&t.Centre.x, &t.Centre.y, &t.Centre.z, &t.Normal.x, &t.Normal.y, &t.Normal.z})
            if (!r.ReadF32(*f)) return IoResult::Failure();
        if (!r.ReadU8(t.Selected) || !r.ReadU8(t.Visible) || !r.ReadU8(t.SkinSelected) || !r.Skip(1))
            return IoResult::Failure();
        if (!TriangleInside(t, h.NumVerts, h.NumSkinVerts)) return IoResult::Failure();
    }
    for (auto& name : temp.FrameNames)
        if (!r.ReadBytes(name.data(), kFrameNameSize)) return IoResult::Failure();
    for (auto& frame : temp.Frames)
        for (auto& v : frame) {
            if (!r.ReadF32(v.X) || !r.ReadF32(v.Y) || !r.ReadF32(v.Z) || !r.ReadU8(v.Selected) ||
                !r.ReadU8(v.Visible) || !r.Skip(2) || !r.ReadF32(v.Reserved1))
                return IoResult::Failure();
            for (auto& word : v.Reserved2)
                if (!r.ReadU32(word)) return IoResult::Failure();
        }
    if (!r.AtEnd()) return IoResult::Failure();

    TakeOver(target, temp);
    return IoResult::Success();
}

IoResult LoadNative(TCompleteModel& target, const std::string& fileName) {
    if (std::optional<UserMessage> unreadable = UnreadableFile(fileName))
        return IoResult::Failure(*unreadable);
    InputFile file(fileName);
    if (!file.IsOpen() || file.Size() < kNativePreambleSize) return IoResult::Failure();
    // Check the announced size against the real length before reading the rest or allocating.
    std::uint8_t preamble[kNativePreambleSize];
    if (!file.Read(0, preamble, sizeof preamble)) return IoResult::Failure();
    ByteReader r(preamble, sizeof preamble);
    TModelHeader header;
    if (!r.Expect(kTag) || !ReadHeader(r, header)) return IoResult::Failure();
    const std::optional<std::uint64_t> expected = NativeFileSize(header);
    if (!expected || *expected != file.Size()) return IoResult::Failure();
    std::vector<std::uint8_t> bytes;
    if (!file.ReadAll(bytes, *expected)) return IoResult::Failure();
    return LoadNativeFromMemory(target, bytes.data(), bytes.size());
}

} // namespace karst
