/*
 * Writes and reads the KST format: tag, header fields, skin pixels, skin names, skin vertices,
 * triangles, frame names, then each frame's vertices. Saving checks the arrays against the header,
 * then encodes pieces into a sink, either a byte vector or a file. Loading checks tag, counts,
 * memory budget and exact length in that order, fills a temporary model and moves it into the
 * target last, so a refused file leaves the target alone. Encode, LoadNativeFromSource and
 * NativeFileSize each hold the same layout, so a change to one must be made in all three.
 */
#include "formats/Native.h"

#include "formats/ByteIO.h"
#include "formats/ModelLoad.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace karst {

namespace {

constexpr char kTag[] = "KST";
// Sections are handed to the file in pieces of about this size, so saving a large model does not
// hold a second copy of it in memory.
constexpr std::size_t kFlushSize = 1 << 20;

// Widens before multiplying so products are formed in 64 bits. A negative count would become a
// huge number, so callers use it only after NativeFileSize, or its range checks, have accepted the
// header.
std::uint64_t U(std::int32_t n) {
    return static_cast<std::uint64_t>(n);
}

// Valid indices run from 0 to the count minus 1, so with 3 vertices an index of 3 is refused. With
// a count of zero no triangle passes.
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
    // This has to come first: it rules out negative counts, which the U conversions below rely on.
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
    // True means carry on, either because the piece is still small or because the sink took it.
    // Fullness is tested only between skins, sections and frames, so a piece can grow well past
    // kFlushSize before it is handed over.
    auto flushIfFull = [&]() { return w.Size() < kFlushSize || sink(w.Take()); };

    w.PutBytes(kTag, kNativeTagSize);
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        w.PutI32(m.Header.Field(i));
    for (const auto& skin : m.Skins) {
        w.PutBytes(skin.data(), skin.size());
        if (!flushIfFull()) return false;
    }
    // Only the names of existing skins are written, not the whole name table; the loader reads the
    // same number.
    for (std::size_t i = 0; i < m.Skins.size(); ++i)
        w.PutBytes(m.SkinNames[i].data(), kSkinNameSize);
    for (const auto& sv : m.SkinVerts) {
        w.PutF32(sv.S);
        w.PutF32(sv.T);
        w.PutU8(sv.Selected);
        // Pads the record to 12 bytes: S at 0, T at 4, the flag at 8. The loader reads at these
        // offsets and steps by kNativeSkinVertSize, so the two must agree.
        w.PutZeros(3);
    }
    if (!flushIfFull()) return false;
    // A triangle record is 40 bytes: three vertex indices at 0, three skin vertex indices at 6,
    // centre at 12, normal at 24, the three flags at 36 to 38 and one byte of padding.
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
    // A vertex record is 36 bytes: position at 0, two flags at 12 and 13, two bytes of padding,
    // Reserved1 at 16 and the four words of Reserved2 from 20.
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
    // Hands over whatever is left after the last flush; an empty remainder is not sent to the
    // sink.
    return w.Size() == 0 || sink(w.Take());
}

} // namespace

// Computes the exact length a file with this header must have, or nothing when a count is out of
// range. Saving uses it as a test of the header, loading compares it with the real length.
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
    // Dividing the limit avoids the overflow that multiplying could cause. The bound of 2^62
    // leaves room for the other terms added below.
    if (h.NumSkins > 0 && perSkin > kLongest / U(h.NumSkins)) return std::nullopt;
    return kNativePreambleSize + U(h.NumSkins) * perSkin + U(h.NumSkinVerts) * kNativeSkinVertSize +
           U(h.NumTris) * kNativeTriangleSize +
           U(h.NumFrames) * (kFrameNameSize + U(h.NumVerts) * kNativeVertexSize);
}

std::optional<std::vector<std::uint8_t>> NativeBytes(const TCompleteModel& model) {
    if (!Storable(model)) return std::nullopt;
    std::vector<std::uint8_t> out;
    // This sink always accepts its piece, so Encode cannot fail here and its result is not looked
    // at.
    Encode(model, [&](std::vector<std::uint8_t>&& piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    });
    return out;
}

Outcome SaveNative(const TCompleteModel& model, const std::string& fileName) {
    // Checked before the writer is created, so an inconsistent model never gets as far as the
    // file. This failure carries no message of its own.
    if (!Storable(model)) return Outcome::Failure();
    AtomicFileWriter file(fileName);
    // Reads the writer's reason when called, not when defined, so each use below reports the step
    // that has just failed.
    const auto failed = [&] { return Outcome::Failure(WriteFailureText(fileName, file.Reason())); };
    if (!file.IsOpen()) return failed();
    if (!Encode(model, [&](std::vector<std::uint8_t>&& piece) { return file.Write(piece); })) return failed();
    // Commit is reached only after every piece was written, and its own failure is reported like a
    // failed write.
    return file.Commit() ? Outcome::Success() : failed();
}

namespace {

const char* const kDamaged = "The KST File is damaged: ";
// Records are read this many bytes at a time, so a file is never held in memory beside its model.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Which header count NativeFileSize refuses, as the refusal names it; empty when none is.
std::string CountOutOfRange(const TModelHeader& h) {
    struct Limit {
        const char* what;
        std::int32_t value, most;
    };
    // The limits repeat the ranges NativeFileSize tests, so both must change together. A face
    // count of -1 gives "face count (-1) is out of range (0 to 2147483647)"; for faces only a
    // negative value can fail.
    const Limit limits[] = {
        {"skin count", h.NumSkins, kMaxSkins},
        {"frame count", h.NumFrames, kMaxFrames},
        {"vertex count", h.NumVerts, kMaxVerts},
        {"skin vertex count", h.NumSkinVerts, kMaxSkinVerts},
        {"face count", h.NumTris, 0x7FFFFFFF},
        {"skin width", h.SkinWidth, kMaxSkinDimension},
        {"skin height", h.SkinHeight, kMaxSkinDimension},
    };
    for (const Limit& l : limits)
        if (l.value < 0 || l.value > l.most)
            return std::string(kDamaged) + "its header's " + l.what + " (" + std::to_string(l.value) +
                   ") is out of range (0 to " + std::to_string(l.most) + ").";
    // With each count in range, the only refusal left in NativeFileSize is the one for the total
    // size of the skins.
    return std::string(kDamaged) + "its header describes skins larger than any file.";
}

// Reads count records of recordSize bytes in pieces, handing each piece (pointer, first record,
// records) to decode; false when a piece cannot be read or decode refuses it.
template <class Decode>
bool ForEachPiece(SourceCursor& r, std::size_t recordSize, std::size_t count, Decode&& decode) {
    // Whole records only, so none is split between pieces: 40-byte triangles go 26214 at a time
    // (1048576 / 40). The minimum of one keeps the loop advancing if a record were larger than a
    // piece.
    const std::size_t perPiece = std::max<std::size_t>(1, kPieceBytes / recordSize);
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(perPiece, count - done);
        const std::uint8_t* p = r.Take(n * recordSize);
        if (!p || !decode(p, done, n)) return false;
        done += n;
    }
    // Also the result for a count of zero, where nothing is read and decode is not called.
    return true;
}

} // namespace

Outcome LoadNativeFromSource(TCompleteModel& target, ByteSource& source) {
    const std::uint64_t size = source.Size();
    SourceCursor r(source);
    // Fetched from the source directly, which leaves the cursor at the start; the preamble taken
    // next therefore includes the tag again, and the fields are found after it.
    const std::uint8_t* tag = size >= kNativeTagSize ? source.Fetch(0, kNativeTagSize) : nullptr;
    if (!tag || std::memcmp(tag, kTag, kNativeTagSize) != 0) return Outcome::Failure("Error, not a KST File");
    const std::uint8_t* head = size >= kNativePreambleSize ? r.Take(kNativePreambleSize) : nullptr;
    if (!head) return Outcome::Failure(std::string(kDamaged) + "it ends inside its header.");
    TCompleteModel temp;
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        temp.Header.Field(i) = LoadI32(head + kNativeTagSize + 4 * static_cast<std::size_t>(i));
    const TModelHeader& h = temp.Header;
    // Must precede every U conversion of a header count below, since it is what rules out negative
    // values.
    const std::optional<std::uint64_t> expected = NativeFileSize(h);
    if (!expected) return Outcome::Failure(CountOutOfRange(h));
    if (std::optional<std::string> tooLarge =
            ModelBudgetRefusal("KST", {U(h.NumFrames), U(h.NumVerts), U(h.NumTris), U(h.NumSkinVerts),
                                       U(h.NumSkins), U(h.SkinWidth), U(h.SkinHeight)}))
        return Outcome::Failure(*tooLarge);
    // The length must match exactly, so extra bytes at the end are refused as well as missing
    // ones.
    if (*expected != size)
        return Outcome::Failure(std::string(kDamaged) + "it is " + std::to_string(size) +
                                " bytes long, but its header describes " + std::to_string(*expected) +
                                " bytes.");
    const Outcome unreadable = Outcome::Failure("The KST File could not be read to its end.");

    // The length matches the counts, so the reads below can only fail when the file changes. Faces
    // are checked as they are read, before the frames take their memory.
    temp.Empty = false;
    // From here on the sections must be taken in the order Encode writes them, because the cursor
    // only moves forward.
    temp.Skins.resize(U(h.NumSkins));
    for (auto& skin : temp.Skins) {
        skin.resize(static_cast<std::size_t>(U(h.SkinWidth) * U(h.SkinHeight)));
        if (!ForEachPiece(r, 1, skin.size(), [&](const std::uint8_t* p, std::size_t first, std::size_t n) {
                std::memcpy(skin.data() + first, p, n);
                return true;
            }))
            return unreadable;
    }
    // Without skins there is no name section, and the null test below would have no bytes to
    // judge.
    if (h.NumSkins > 0) {
        const std::uint8_t* p = r.Take(kSkinNameSize * U(h.NumSkins));
        if (!p) return unreadable;
        for (std::size_t i = 0; i < temp.Skins.size(); ++i)
            std::memcpy(temp.SkinNames[i].data(), p + kSkinNameSize * i, kSkinNameSize);
    }
    temp.SkinVerts.resize(U(h.NumSkinVerts));
    if (!ForEachPiece(r, kNativeSkinVertSize, temp.SkinVerts.size(),
                      [&](const std::uint8_t* p, std::size_t first, std::size_t n) {
                          // The index i counts through the whole array while p starts anew with
                          // each piece, so both advance together but only i begins at first.
                          for (std::size_t i = first; i < first + n; ++i, p += kNativeSkinVertSize) {
                              TSkinVertex& sv = temp.SkinVerts[i];
                              sv.S = LoadF32(p);
                              sv.T = LoadF32(p + 4);
                              sv.Selected = p[8];
                          }
                          return true;
                      }))
        return unreadable;
    // ForEachPiece returns false both for a failed read and for a refused face; these two
    // variables let the code below tell them apart and name the face.
    std::size_t badFace = 0;
    bool facesInside = true;
    temp.Tris.reserve(U(h.NumTris));
    if (!ForEachPiece(r, kNativeTriangleSize, U(h.NumTris),
                      [&](const std::uint8_t* p, std::size_t first, std::size_t n) {
                          for (std::size_t i = first; i < first + n; ++i, p += kNativeTriangleSize) {
                              TModelTriangle t;
                              for (std::size_t k = 0; k < 3; ++k) {
                                  t.Verts[k] = LoadI16(p + 2 * k);
                                  t.SkinVerts[k] = LoadI16(p + 6 + 2 * k);
                              }
                              t.Centre = Vec3(LoadF32(p + 12), LoadF32(p + 16), LoadF32(p + 20));
                              t.Normal = Vec3(LoadF32(p + 24), LoadF32(p + 28), LoadF32(p + 32));
                              t.Selected = p[36];
                              t.Visible = p[37];
                              t.SkinSelected = p[38];
                              // Compares with the header's counts, because the frames that hold
                              // the vertices have not been read yet.
                              if (!TriangleInside(t, h.NumVerts, h.NumSkinVerts)) {
                                  badFace = i;
                                  facesInside = false;
                                  return false;
                              }
                              temp.Tris.push_back(t);
                          }
                          return true;
                      })) {
        if (!facesInside)
            return Outcome::Failure(std::string(kDamaged) + "face " + std::to_string(badFace) +
                                    " refers to a vertex or skin vertex that does not exist.");
        return unreadable;
    }
    temp.FrameNames.resize(U(h.NumFrames));
    if (h.NumFrames > 0) {
        const std::uint8_t* p = r.Take(kFrameNameSize * U(h.NumFrames));
        if (!p) return unreadable;
        for (std::size_t i = 0; i < temp.FrameNames.size(); ++i)
            std::memcpy(temp.FrameNames[i].data(), p + kFrameNameSize * i, kFrameNameSize);
    }
    // Working vertices are not stored in the file, so they start as default ones. LoadModelFile
    // sets the working frame to 0 after the load; other callers have to do that themselves.
    temp.WorkVerts.assign(U(h.NumVerts), TModelVertex{});
    temp.Frames.resize(U(h.NumFrames));
    for (auto& frame : temp.Frames) {
        frame.resize(U(h.NumVerts));
        // Frames are read one after another, each in its own pieces. A model with frames but no
        // vertices gets empty frames, as a count of zero reads nothing.
        if (!ForEachPiece(r, kNativeVertexSize, frame.size(),
                          [&](const std::uint8_t* p, std::size_t first, std::size_t n) {
                              for (std::size_t i = first; i < first + n; ++i, p += kNativeVertexSize) {
                                  TModelVertex& v = frame[i];
                                  v.X = LoadF32(p);
                                  v.Y = LoadF32(p + 4);
                                  v.Z = LoadF32(p + 8);
                                  v.Selected = p[12];
                                  v.Visible = p[13];
                                  v.Reserved1 = LoadF32(p + 16);
                                  for (std::size_t w = 0; w < 4; ++w)
                                      v.Reserved2[w] = LoadU32(p + 20 + 4 * w);
                              }
                              return true;
                          }))
            return unreadable;
    }
    // The first and only change to the target; every return above leaves it as it was.
    MoveModelInto(target, temp);
    return Outcome::Success();
}

Outcome LoadNativeFromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size) {
    MemoryByteSource source(data, size);
    return LoadNativeFromSource(target, source);
}

Outcome LoadNative(TCompleteModel& target, const std::string& fileName) {
    // Asked first so that an unreadable file gets its specific message; the plainer text below
    // covers an open that fails all the same.
    if (std::optional<UserMessage> unreadable = UnreadableFile(fileName))
        return Outcome::Failure(*unreadable);
    FileByteSource source(fileName);
    if (!source.IsOpen()) return Outcome::Failure("Could not read file " + fileName);
    return LoadNativeFromSource(target, source);
}

} // namespace karst
