/*
 * Turns the bytes of a LightWave object into points and triangles, then adds them to the model as
 * geometry or as one more frame. Control runs from the file through the byte buffer to ParseLwob,
 * which walks the chunks and hands polygon data to ParsePolygons. Inside the parser an empty
 * string means success and any other string is the refusal shown to the user. The model is first
 * changed after the parse and the count and limit checks have passed.
 */
#include "formats/Lwo.h"
#include "formats/Pak.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace karst {

namespace {

// The caller must have checked that both bytes exist. The casts to unsigned char stop a byte such
// as 0xFF from being widened as -1 where char is signed; 01 02 gives 258.
std::uint16_t U16(std::string_view b, std::size_t p) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(b[p]) << 8) |
                                      static_cast<unsigned char>(b[p + 1]));
}
std::uint32_t U32(std::string_view b, std::size_t p) {
    return (static_cast<std::uint32_t>(U16(b, p)) << 16) | U16(b, p + 2);
}
// Copies the bit pattern rather than converting the number: 3F 80 00 00 becomes 1.0.
float F32(std::string_view b, std::size_t p) {
    const std::uint32_t u = U32(b, p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

std::string ParsePolygons(std::string_view b, std::size_t p, std::size_t end,
                          std::vector<std::array<int, 3>>& tris) {
    while (p < end) {
        if (p + 2 > end) return kLwoDamaged;
        const std::size_t k = U16(b, p);
        p += 2;
        // Covers the k indices and the surface number behind them, so the reads below stay inside
        // the chunk.
        if (p + 2 * k + 2 > end) return kLwoDamaged;
        std::array<int, 4> v{};
        for (std::size_t i = 0; i < k; ++i)
            if (i < 4) v[i] = U16(b, p + 2 * i);
        p += 2 * k;
        // The sign carries meaning, hence the signed type: FF FE is surface -2 and announces a
        // further count word.
        const auto surface = static_cast<std::int16_t>(U16(b, p));
        p += 2;
        if (surface < 0) {
            // The detail polygons that follow are read like any other polygon.
            if (p + 2 > end) return kLwoDamaged;
            p += 2;
        }
        if (k == 3) {
            tris.push_back({v[2], v[1], v[0]});
        } else if (k == 4) {
            // Points 0 1 2 3 give (2, 1, 0) and (3, 2, 0): both halves share the edge 0-2 and both
            // reverse the file's order.
            tris.push_back({v[2], v[1], v[0]});
            tris.push_back({v[3], v[2], v[0]});
        }
    }
    return {};
}

// The refusal's text, or the empty text when the object was read.
std::string ParseLwob(std::string_view b, TLoadVertFace& out) {
    if (b.size() < 12 || b.substr(0, 4) != "FORM" || b.substr(8, 4) != "LWOB") return kLwoNotLwob;
    // The stored size leaves out the first 8 bytes but includes the "LWOB" tag, so 4 is the
    // smallest valid value and gives an end of 12, an object without chunks.
    const std::size_t formEnd = 8 + static_cast<std::size_t>(U32(b, 4));
    if (formEnd > b.size() || formEnd < 12) return kLwoDamaged;
    std::vector<TModelVertex> points;
    std::vector<std::array<int, 3>> tris;
    std::size_t p = 12;
    while (p < formEnd) {
        if (p + 8 > formEnd) return kLwoDamaged;
        const std::string_view tag = b.substr(p, 4);
        const std::size_t size = U32(b, p + 4);
        const std::size_t data = p + 8;
        // Compared with the bytes left instead of adding first, so a huge size cannot wrap around.
        // The check above keeps the subtraction from going below zero.
        if (size > formEnd - data) return kLwoDamaged;
        const std::size_t end = data + size;
        if (tag == "PNTS") {
            const std::size_t n = size / 12;
            // The limit holds for the points of all PNTS chunks together.
            if (points.size() + n > static_cast<std::size_t>(kMaxVerts)) return kLwoTooManyPoints;
            for (std::size_t i = 0; i < n; ++i) {
                TModelVertex v;
                v.X = F32(b, data + 12 * i);
                v.Y = F32(b, data + 12 * i + 4);
                v.Z = F32(b, data + 12 * i + 8);
                if (!std::isfinite(v.X) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) return kLwoDamaged;
                points.push_back(v);
            }
        } else if (tag == "POLS") {
            if (std::string r = ParsePolygons(b, data, end, tris); !r.empty()) return r;
        }
        p = end + (size & 1); // IFF chunks are padded to an even length
    }
    TLoadVertFace g;
    g.Verts = std::move(points);
    for (const auto& t : tris) {
        TModelTriangle tri;
        for (std::size_t k = 0; k < 3; ++k) {
            // Checked only after the last chunk, so a POLS chunk may come before the points it
            // names. The point limit also makes the index fit in 16 bits.
            if (t[k] >= static_cast<int>(g.Verts.size())) return kLwoBadIndex;
            tri.Verts[k] = static_cast<std::int16_t>(t[k]);
        }
        g.Tris.push_back(tri);
    }
    out = std::move(g);
    return {};
}

} // namespace

Outcome ParseLWO(std::string_view bytes, TLoadVertFace& out) {
    std::string refused = ParseLwob(bytes, out);
    return refused.empty() ? Outcome::Success() : Outcome::Failure(std::move(refused));
}

Outcome ImportLWOBytes(TCompleteModel& m, std::string_view bytes, const FrameName& frameName,
                       ImportMode mode) {
    TLoadVertFace g;
    if (Outcome parsed = ParseLWO(bytes, g); !parsed.Ok()) return parsed;
    if (mode == ImportMode::AppendFrame) {
        // Tested before CheckAppend so that a count mismatch is reported with these texts first.
        if (g.Tris.size() != m.Tris.size()) return Outcome::Failure(kLwoTriangleMismatch);
        if (g.Verts.size() != m.WorkVerts.size()) return Outcome::Failure(kLwoVertexMismatch);
    }
    if (Outcome fits = CheckAppend(m, g, mode); !fits.Ok()) return fits;
    if (mode == ImportMode::AppendGeometry) {
        AppendGeometry(m, g, WorkVertsRule::KeepAndAppend, 0);
        return Outcome::Success();
    }
    // Starting from the last frame keeps whatever else its records hold. The loop relies on that
    // frame being as long as WorkVerts, whose size was matched with the file's points above.
    std::vector<TModelVertex> records = m.Frames.back();
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].X = g.Verts[i].X;
        records[i].Y = g.Verts[i].Y;
        records[i].Z = g.Verts[i].Z;
        records[i].Selected = 0;
    }
    AppendFrame(m, std::move(records), frameName);
    return Outcome::Success();
}

Outcome ImportLWO(TCompleteModel& m, const std::string& fileName, ImportMode mode) {
    if (std::optional<UserMessage> unreadable = UnreadableInput(fileName))
        return Outcome::Failure(*unreadable);
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes).Ok()) return Outcome::Failure("Could not open file " + fileName);
    return ImportLWOBytes(m, bytes, FrameNameFromFile(fileName), mode);
}

} // namespace karst
