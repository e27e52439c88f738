/*
 * Turns the bytes of an SQF file into mesh geometry and adds it to a model, either as new geometry
 * or as one more frame. ParseSQF checks and decodes the bytes without knowing the model.
 * ImportSqfCode then compares the result with the model and appends it, and the two public
 * importers turn its code and text into an Outcome. All checks come before the append, so a
 * refused import has changed nothing.
 */
#include "formats/Sqf.h"
#include "formats/Pak.h"

#include <cmath>
#include <cstring>

namespace karst {

namespace {

// Starts at the highest byte and shifts down to the lowest, so bytes 01 02 00 00 give 513 on a
// host of either byte order. There is no bounds check: the caller must have made sure that p + 3
// is inside b.
std::uint32_t U32(std::string_view b, std::size_t p) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(b[p + static_cast<std::size_t>(k)]);
    return v;
}
float F32(std::string_view b, std::size_t p) {
    const std::uint32_t u = U32(b, p);
    float f;
    // Copying the bits is the well-defined way to reinterpret them; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&f, &u, sizeof f);
    return f;
}
std::int16_t I16(std::string_view b, std::size_t p) {
    const auto u = static_cast<std::uint16_t>(static_cast<unsigned char>(b[p]) |
                                              (static_cast<unsigned char>(b[p + 1]) << 8));
    return static_cast<std::int16_t>(u);
}

int Fail(int code, std::string* message, std::string text) {
    if (message) *message = std::move(text);
    return code;
}

std::string SqfMessage(int code, const std::string& name) {
    switch (code) {
    case -1:
        return "Not a Simple Quake Frames (SQF) file: " + name;
    case -2:
        return "Could not read file " + name;
    case -4:
        return "The SQF file is damaged or cut short: " + name;
    case -5:
        return "The SQF file is damaged: a face refers to a vertex that is not in it. " + name;
    case -7:
        return "Incorrect Number of vertices or Triangles";
    case -8:
        return "The SQF file has more vertices than a model can hold (32767). " + name;
    default:
        return {};
    }
}

} // namespace

// Builds into a local MeshGeometry and moves it to out as the last step, so out keeps its old
// contents on every failure.
int ParseSQF(std::string_view bytes, MeshGeometry& out) {
    if (bytes.size() < 3 || bytes.substr(0, 3) != "SQF") return -1;
    if (bytes.size() < 11) return -4;
    const auto n = static_cast<std::int32_t>(U32(bytes, 3));
    const auto m = static_cast<std::int32_t>(U32(bytes, 7));
    if (n < 0 || m < 0) return -4;
    // The sum is 64-bit because 12 * n can exceed 32 bits. It also runs before the resizes, so a
    // false count cannot cause a huge allocation. With n = 4 and m = 2 the file needs 11 + 48 + 12
    // = 71 bytes; extra bytes at the end are accepted.
    if (11 + 12 * static_cast<std::uint64_t>(n) + 6 * static_cast<std::uint64_t>(m) > bytes.size()) return -4;
    if (n > kMaxVerts) return -8;
    MeshGeometry g;
    g.Verts.resize(static_cast<std::size_t>(n));
    std::size_t p = 11;
    for (auto& v : g.Verts) {
        const float x = F32(bytes, p), y = F32(bytes, p + 4), z = F32(bytes, p + 8);
        p += 12;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return -4;
        v.X = -y;
        v.Y = x;
        v.Z = z;
        v.Selected = 1;
    }
    g.Tris.resize(static_cast<std::size_t>(m));
    for (auto& t : g.Tris) {
        for (std::size_t k = 0; k < 3; ++k, p += 2) {
            const std::int16_t index = I16(bytes, p);
            // Indices are signed on disk, so a stored 0xFFFF arrives as -1 and is refused here.
            if (index < 0 || index >= n) return -5;
            t.Verts[k] = index;
        }
        t.Selected = 1;
    }
    out = std::move(g);
    return 0;
}

namespace {

int ImportSqfCode(TCompleteModel& m, std::string_view bytes, const FrameName& frameName, ImportMode mode,
                  int currentFrame, std::string* message) {
    MeshGeometry g;
    const int code = ParseSQF(bytes, g);
    if (code != 0) return Fail(code, message, SqfMessage(code, NameToString(frameName)));
    // A new frame shares the model's triangles, so only the counts are compared; the file's own
    // triangle list is dropped in this mode.
    if (mode == ImportMode::AppendFrame &&
        (g.Verts.size() != m.WorkVerts.size() || g.Tris.size() != m.Tris.size()))
        return Fail(-7, message, SqfMessage(-7, {}));
    if (Outcome fits = CheckAppend(m, g, mode); !fits.Ok())
        return Fail(-8, message, fits.Messages().front().text);
    if (mode == ImportMode::AppendGeometry)
        AppendGeometry(m, g, WorkVertsRule::CopyCurrentFrame, currentFrame);
    else
        AppendFrame(m, std::move(g.Verts), frameName);
    return 0;
}

} // namespace

Outcome ImportSQFBytes(TCompleteModel& m, std::string_view bytes, const FrameName& frameName, ImportMode mode,
                       int currentFrame) {
    std::string message;
    if (ImportSqfCode(m, bytes, frameName, mode, currentFrame, &message) == 0) return Outcome::Success();
    return Outcome::Failure(std::move(message));
}

Outcome ImportSQF(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame) {
    if (std::optional<UserMessage> unreadable = UnreadableInput(fileName))
        return Outcome::Failure(*unreadable);
    std::string bytes;
    if (Outcome read = ReadWholeFile(fileName, bytes); !read.Ok()) return read;
    std::string message;
    const int code = ImportSqfCode(m, bytes, FrameNameFromFile(fileName), mode, currentFrame, &message);
    // The text built so far carries the frame name, which is replaced here by the full file name.
    if (code == 0) return Outcome::Success();
    // The file's own damage is named with the file; counts and limits speak of the model.
    if (code != -7 && code != -8) message = SqfMessage(code, fileName);
    return Outcome::Failure(std::move(message));
}

} // namespace karst
