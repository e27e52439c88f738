/*
 * Turns a model's triangles into the MD2 list of strips and fans. BuildCommandList first checks
 * the limits and every index, then builds one EdgeIndex over all triangles and walks them in
 * order. For each triangle still free it has Measure grow six trial runs, keeps the longest and
 * appends that run's words. The marks array is shared by the two: Measure borrows triangles in it
 * during a trial, and BuildCommandList makes the winner's triangles permanent.
 */
#include "formats/Md2Commands.h"

#include <algorithm>
#include <array>
#include <bit>

namespace karst {

namespace {

// kInRun is a temporary hold that stops a run from taking the same triangle twice; kEmitted is
// final.
enum Mark : std::uint8_t { kFree = 0, kEmitted = 1, kInRun = 2 };

// A triangle corner as (vertex, skin vertex); equal corners are equal in both indices.
using Corner = std::uint32_t;

// The modulo lets callers pass k + 1 or k + 2 without wrapping it themselves. The vertex fills the
// low 16 bits and the skin vertex the high 16: vertex 5 with skin vertex 2 gives 0x00020005.
Corner CornerOf(const TModelTriangle& t, int k) {
    const auto i = static_cast<std::size_t>(k % 3);
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(t.Verts[i])) |
           (static_cast<std::uint32_t>(static_cast<std::uint16_t>(t.SkinVerts[i])) << 16);
}

// Direction is part of the key: a to b and b to a differ, which is how a neighbour of matching
// winding is told apart.
std::uint64_t EdgeKey(Corner from, Corner to) {
    return (static_cast<std::uint64_t>(from) << 32) | to;
}

struct Run {
    bool fan = false;
    int length = 0; // triangles
    int count = 0;  // vertices (length + 2)
    std::array<Corner, kMaxStripVerts> corners{};
    std::array<std::int32_t, kMaxStripVerts - 2> tris{};
};

// Every directed corner edge (corner k -> corner k+1) of every triangle, sorted by edge and then by
// position 3 * triangle + k, so "the first later triangle holding this edge" is one binary search.
class EdgeIndex {
  public:
    explicit EdgeIndex(const std::vector<TModelTriangle>& tris) {
        // Triangle 4, corner 2 is stored as position 14; dividing by 3 gives back the triangle and
        // the remainder the corner.
        entries_.reserve(tris.size() * 3);
        for (std::size_t j = 0; j < tris.size(); ++j)
            for (int k = 0; k < 3; ++k)
                entries_.push_back({EdgeKey(CornerOf(tris[j], k), CornerOf(tris[j], k + 1)),
                                    static_cast<std::int32_t>(j * 3 + static_cast<std::size_t>(k))});
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.key != b.key ? a.key < b.key : a.pos < b.pos;
        });
    }

    // Position 3 * j + k of the first triangle j > after whose corners k, k+1 are from, to; -1 if none.
    std::int32_t FirstAfter(Corner from, Corner to, std::int32_t after) const {
        // The probe is the lowest position triangle after + 1 can have, so with after = 4 the
        // search lands on position 15 or later. The comparison must stay the same as the
        // constructor's sort order.
        const Entry probe{EdgeKey(from, to), (after + 1) * 3};
        auto it =
            std::lower_bound(entries_.begin(), entries_.end(), probe, [](const Entry& a, const Entry& b) {
                return a.key != b.key ? a.key < b.key : a.pos < b.pos;
            });
        if (it == entries_.end() || it->key != probe.key) return -1;
        return it->pos;
    }

  private:
    struct Entry {
        std::uint64_t key;
        std::int32_t pos;
    };
    std::vector<Entry> entries_;
};

// Grows one trial run from corner v of start into run and returns with the added triangles free
// again. m1 to m2 is the edge the next triangle must hold. A fan keeps m1 on its hub; a strip
// replaces m2 and m1 in turn, because the winding flips with each triangle.
void Measure(const std::vector<TModelTriangle>& tris, const EdgeIndex& edges,
             std::vector<std::uint8_t>& marks, std::int32_t start, int v, bool fan, Run& run) {
    const TModelTriangle& first = tris[static_cast<std::size_t>(start)];
    marks[static_cast<std::size_t>(start)] = kInRun;
    run.fan = fan;
    run.corners[0] = CornerOf(first, v);
    run.corners[1] = CornerOf(first, v + 1);
    run.corners[2] = CornerOf(first, v + 2);
    run.count = 3;
    run.tris[0] = start;
    run.length = 1;
    Corner m1 = fan ? run.corners[0] : run.corners[2];
    Corner m2 = fan ? run.corners[2] : run.corners[1];
    // A run ends at kMaxStripVerts vertices even where it could go on; the triangles it leaves
    // start the following runs. Models whose runs stay shorter are built exactly as without the cap.
    while (run.count < kMaxStripVerts) {
        // The search starts after start, not after the last triangle added, so a run may step back
        // to a lower index. Triangles before start are all emitted already.
        const std::int32_t pos = edges.FirstAfter(m1, m2, start);
        if (pos < 0) break;
        const std::int32_t j = pos / 3;
        // Only the first match counts: if it is taken the run ends, even when a later free
        // triangle holds the same edge.
        if (marks[static_cast<std::size_t>(j)] != kFree) break;
        const Corner next = CornerOf(tris[static_cast<std::size_t>(j)], pos % 3 + 2);
        if (fan || run.length % 2 == 1)
            m2 = next;
        else
            m1 = next;
        run.corners[static_cast<std::size_t>(run.count++)] = next;
        run.tris[static_cast<std::size_t>(run.length++)] = j;
        marks[static_cast<std::size_t>(j)] = kInRun;
    }
    // Starts at 1 because the start triangle stays held until the caller marks it emitted.
    for (int i = 1; i < run.length; ++i)
        marks[static_cast<std::size_t>(run.tris[static_cast<std::size_t>(i)])] = kFree;
}

} // namespace

Outcome BuildCommandList(const TCompleteModel& model, Md2CommandList& out) {
    const auto& tris = model.Tris;
    out.words.clear();
    out.numGlVerts = 0;
    if (tris.size() > static_cast<std::size_t>(kMaxCommandTris))
        return Outcome::Failure(
            "Warning: Too Many Faces to Save (the MD2 command list holds at most 4096). File Save "
            "aborted.");
    const auto numVerts = static_cast<std::int64_t>(model.WorkVerts.size());
    const auto numSkinVerts = static_cast<std::int64_t>(model.SkinVerts.size());
    // Must come before the runs are built: the emit loop below indexes SkinVerts with these values
    // unchecked.
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k)
            if (t.Verts[static_cast<std::size_t>(k)] < 0 ||
                t.Verts[static_cast<std::size_t>(k)] >= numVerts ||
                t.SkinVerts[static_cast<std::size_t>(k)] < 0 ||
                t.SkinVerts[static_cast<std::size_t>(k)] >= numSkinVerts)
                return Outcome::Failure("Warning: A face refers to a vertex or skin vertex that does not "
                                        "exist. File Save aborted.");

    const EdgeIndex edges(tris);
    std::vector<std::uint8_t> marks(tris.size(), kFree);
    Run best, trial;
    const double width = model.Header.SkinWidth, height = model.Header.SkinHeight;
    for (std::size_t i = 0; i < tris.size(); ++i) {
        if (marks[i] != kFree) continue;
        // A trial holds at least one triangle, so the first one always replaces this.
        best.length = 0;
        for (int attempt = 0; attempt < 6; ++attempt) {
            Measure(tris, edges, marks, static_cast<std::int32_t>(i), attempt % 3, attempt < 3, trial);
            // Strictly longer, so a lone triangle goes out as a fan from corner 0 with count word
            // -3.
            if (trial.length > best.length) best = trial;
        }
        for (int t = 0; t < best.length; ++t)
            marks[static_cast<std::size_t>(best.tris[static_cast<std::size_t>(t)])] = kEmitted;
        // Counts the run's count word, three words per vertex and one reserved for the closing 0;
        // a first run of one triangle needs 1 + 9 + 1 = 11.
        if (out.words.size() + 1 + 3 * static_cast<std::size_t>(best.count) + 1 >
            static_cast<std::size_t>(kMaxGlCommands))
            return Outcome::Failure(
                "Warning: The MD2 command list would exceed 65536 words. File Save aborted.");
        out.words.push_back(best.fan ? -best.count : best.count);
        out.numGlVerts += best.count;
        for (int c = 0; c < best.count; ++c) {
            const Corner corner = best.corners[static_cast<std::size_t>(c)];
            const TSkinVertex& sv = model.SkinVerts[corner >> 16];
            // The half moves the coordinate to the middle of its texel: S = 0 on a skin 256 wide
            // gives 0.5 / 256 = 0.001953125.
            const auto s = static_cast<float>((static_cast<double>(sv.S) + 0.5) / width);
            const auto t = static_cast<float>((static_cast<double>(sv.T) + 0.5) / height);
            out.words.push_back(std::bit_cast<std::int32_t>(s));
            out.words.push_back(std::bit_cast<std::int32_t>(t));
            out.words.push_back(static_cast<std::int32_t>(corner & 0xFFFFu));
        }
    }
    // A count word is at least 3 in size, so 0 can only mean the end. A model without triangles
    // yields just this word.
    out.words.push_back(0);
    return Outcome::Success();
}

} // namespace karst
