#include "image/Palette.h"

#include "platform/FileAccess.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace karst {

namespace {

// Nearest-colour search in exact integer arithmetic. Coordinates are in units of 1/128 so that the
// lighting targets (colour * level / 128) are whole numbers; squared distances then fit in 64 bits
// and equal the reference float/double results exactly (every difference is a multiple of 1/128
// below 512 and every square and sum is exact in double precision).
class NearestSearch {
  public:
    explicit NearestSearch(const std::uint8_t* palette768) {
        for (int j = 0; j < 256; ++j) {
            r_[j] = 128 * palette768[3 * j];
            g_[j] = 128 * palette768[3 * j + 1];
            b_[j] = 128 * palette768[3 * j + 2];
            order_[j] = static_cast<std::uint8_t>(j);
        }
        // Sorting by red lets a search start at the target's red and stop early in both
        // directions.
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return r_[a] < r_[b]; });
        for (int k = 0; k < 256; ++k)
            sortedRed_[k] = r_[order_[k]];
    }

    // Light targets reach 255 * 255 = 65025, so a single square can pass 4 billion and needs 64
    // bits.
    std::int64_t Distance(std::int64_t tr, std::int64_t tg, std::int64_t tb, int j) const {
        const std::int64_t dr = tr - r_[j];
        const std::int64_t dg = tg - g_[j];
        const std::int64_t db = tb - b_[j];
        return dr * dr + dg * dg + db * db;
    }

    // The lowest index at the smallest distance below `limit`, or 0 when none is below it. `hint`
    // (an index, or -1) is a likely answer that tightens the pruning bound from the start.
    int Nearest(std::int64_t tr, std::int64_t tg, std::int64_t tb, std::int64_t limit, int hint) const {
        std::int64_t bestD = limit;
        int bestJ = 0;
        bool found = false;
        auto consider = [&](int j) {
            const std::int64_t d = Distance(tr, tg, tb, j);
            // Candidates arrive in order of red, not of index, so an equal distance must still
            // give way to the lower index.
            if (d < bestD || (found && d == bestD && j < bestJ)) {
                bestD = d;
                bestJ = j;
                found = true;
            }
        };
        // The scans below may meet the hint again, which changes nothing. A poor hint costs time
        // but cannot alter the result.
        if (hint >= 0) consider(hint);
        // Entries sorted by red: once the red difference alone exceeds the best distance, no
        // entry further out in that direction can win or tie.
        const int pos =
            static_cast<int>(std::lower_bound(sortedRed_.begin(), sortedRed_.end(), tr) - sortedRed_.begin());
        for (int k = pos; k < 256; ++k) {
            const std::int64_t dr = sortedRed_[k] - tr;
            if (dr * dr > bestD) break;
            consider(order_[k]);
        }
        for (int k = pos - 1; k >= 0; --k) {
            const std::int64_t dr = tr - sortedRed_[k];
            if (dr * dr > bestD) break;
            consider(order_[k]);
        }
        return bestJ;
    }

  private:
    // Indexed by palette entry, whereas sortedRed_ and order_ are indexed by rank: sortedRed_[k]
    // equals r_[order_[k]].
    std::array<std::int64_t, 256> r_{}, g_{}, b_{};
    std::array<std::int64_t, 256> sortedRed_{};
    std::array<std::uint8_t, 256> order_{};
};

// Squared-distance limits of the table computations, scaled to 1/128 units (128^2 = 16384).
constexpr std::int64_t kLightLimit = 100000LL * 16384;
// Two byte colours are at most 3 * 255^2 = 195075 apart, so this limit never rejects a paint
// colour. The light limit can: levels above 128 push targets beyond 255, and one too far from
// every entry gets index 0.
constexpr std::int64_t kPaintLimit = 10000000000LL * 16384;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// `fileName` in `directory`: one separator between them whether the directory ends in one or not;
// a file name that is an absolute path is taken as it is.
std::string InDirectory(const std::string& directory, const std::string& fileName) {
    if (directory.empty() || std::filesystem::path(fileName).is_absolute()) return fileName;
    const char last = directory.back();
    return last == '/' || last == '\\' ? directory + fileName : directory + "/" + fileName;
}

} // namespace

const PaletteBytes& BlankPalette() {
    static const PaletteBytes palette{};
    return palette;
}

void ReadPaletteFromMemory(const std::uint8_t* data, std::size_t size, PaletteBytes& palette) {
    ReadTableFromMemory(data, size, palette.data(), palette.size());
}

TableFileStatus ReadPaletteFile(const std::string& path, PaletteBytes& palette) {
    return ReadTableFile(path, palette.data(), palette.size());
}

Outcome WritePaletteFile(const std::string& path, const PaletteBytes& palette) {
    return WriteTableFile(path, palette.data(), palette.size());
}

void ComputeLightTable(const std::uint8_t* palette768, std::uint8_t* table65536) {
    ComputeLightTableColours(palette768, 0, 256, table65536);
}

// Rewrites only the rows of the chosen colours, though the search covers the whole palette; other
// rows keep their bytes.
void ComputeLightTableColours(const std::uint8_t* palette768, int first, int count,
                              std::uint8_t* table65536) {
    const NearestSearch search(palette768);
    const int begin = std::clamp(first, 0, 256);
    // The end is computed from the unclamped first: first -5 with count 10 covers colours 0 to 4,
    // and a negative count covers none.
    const int end = std::clamp(first + std::max(count, 0), begin, 256);
    for (int c = begin; c < end; ++c) {
        const std::int64_t red = palette768[3 * c];
        const std::int64_t green = palette768[3 * c + 1];
        const std::int64_t blue = palette768[3 * c + 2];
        int hint = -1;
        for (int l = 0; l < 256; ++l) {
            // Level 128 reproduces the colour itself. Red 200 at level 64 gives 12800, which is
            // red 100 in 1/128 units.
            const int j = search.Nearest(red * l, green * l, blue * l, kLightLimit, hint);
            table65536[c * 256 + l] = static_cast<std::uint8_t>(j);
            // Neighbouring levels have close targets, so the last answer is a good starting bound
            // for the next.
            hint = j;
        }
    }
}

// The first 0x8000 entries are indexed by 5-bit-per-channel codes. The last 256 belong to codes
// that already name a palette entry and map straight to it.
void ComputePaintTable(const std::uint8_t* palette768, std::uint8_t* table0x8100) {
    for (int i = 0; i < 256; ++i)
        table0x8100[0x8000 + i] = static_cast<std::uint8_t>(i);
    const NearestSearch search(palette768);
    int hint = -1;
    for (int code = 0; code < 0x8000; ++code) {
        const Rgb c = DecodePaintColour(palette768, static_cast<std::uint16_t>(code));
        const int j = search.Nearest(128 * c.r, 128 * c.g, 128 * c.b, kPaintLimit, hint);
        table0x8100[code] = static_cast<std::uint8_t>(j);
        hint = j;
    }
}

void ReadTableFromMemory(const std::uint8_t* data, std::size_t dataSize, std::uint8_t* table,
                         std::size_t size) {
    // Surplus input is ignored. With no input the copy is skipped, so data may then be null and
    // the table becomes all zeros.
    const std::size_t n = std::min(dataSize, size);
    if (n > 0) std::memcpy(table, data, n);
    if (n < size) std::memset(table + n, 0, size - n);
}

TableFileStatus ReadTableFile(const std::string& path, std::uint8_t* table, std::size_t size) {
    // Only regular files: a directory can never be read, a device or a pipe would be read without end.
    InputFile in(path);
    if (!in.IsOpen()) return TableFileStatus::Missing;
    // Reads no more than the table holds, so a longer file still counts as Ok and its tail is
    // ignored.
    const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(in.Size(), size));
    // Reading into a separate buffer leaves the caller's table unchanged when the read fails.
    std::vector<std::uint8_t> buffer(got);
    if (!in.Read(0, buffer.data(), got)) return TableFileStatus::Missing;
    ReadTableFromMemory(buffer.data(), got, table, size);
    return got == size ? TableFileStatus::Ok : TableFileStatus::Short;
}

Outcome WriteTableFile(const std::string& path, const std::uint8_t* table, std::size_t size) {
    return WriteFileAtomically(path, table, size) ? Outcome::Success() : Outcome::Failure();
}

// An exact palette match wins, lowest index first, and keeps the full colour. Otherwise each
// channel loses its low 3 bits: (200, 100, 50) becomes 25, 12, 6, code 0x6586, which decodes to
// (200, 96, 48).
std::uint16_t EncodePaintColour(const std::uint8_t* palette768, int red, int green, int blue) {
    for (int j = 0; j < 256; ++j)
        if (palette768[3 * j] == red && palette768[3 * j + 1] == green && palette768[3 * j + 2] == blue)
            return static_cast<std::uint16_t>(0x8000 + j);
    const int r = std::clamp(red, 0, 255) >> 3;
    const int g = std::clamp(green, 0, 255) >> 3;
    const int b = std::clamp(blue, 0, 255) >> 3;
    return static_cast<std::uint16_t>(r << 10 | g << 5 | b);
}

Rgb DecodePaintColour(const std::uint8_t* palette768, std::uint16_t code) {
    if (code & 0x8000) {
        // Only the low byte selects the entry, so the index stays within the palette whatever bits
        // 8 to 14 hold.
        const int j = code & 0xFF;
        return {palette768[3 * j], palette768[3 * j + 1], palette768[3 * j + 2]};
    }
    // The largest channel value here is 31 * 8 = 248; 255 can only come from a palette entry.
    return {static_cast<std::uint8_t>(((code >> 10) & 31) * 8),
            static_cast<std::uint8_t>(((code >> 5) & 31) * 8), static_cast<std::uint8_t>((code & 31) * 8)};
}

namespace {

// The start-up messages are plain boxes: title "Error", no icon.
UserMessage StartupMessage(std::string text) {
    return UserMessage{std::move(text), "Error", MsgIcon::None};
}

Outcome WillBeCreated(const std::string& fileName) {
    Outcome r;
    r.Note(StartupMessage("Could not find " + Quoted(fileName) + ". file Will be created"));
    return r;
}

} // namespace

Outcome LoadProgramPalette(const std::string& directory, const std::string& fileName, PaletteBytes& palette) {
    const std::string path = InDirectory(directory, fileName);
    if (ReadPaletteFile(path, palette) == TableFileStatus::Missing)
        return Outcome::Failure(StartupMessage("Could not load " + Quoted(path) + " - Exiting"));
    return Outcome::Success();
}

Outcome LoadLightingTable(LightTable& table, const PaletteBytes& palette, const std::string& directory,
                          const std::string& fileName) {
    const std::string path = InDirectory(directory, fileName);
    if (ReadLightTableFile(path, table.data()) != TableFileStatus::Missing) return Outcome::Success();
    Outcome r = WillBeCreated(fileName);
    ComputeLightTable(palette.data(), table.data());
    if (!WriteLightTableFile(path, table.data()).Ok())
        r.Then(Outcome::Failure(StartupMessage("Could not write Brightness file")));
    return r;
}

Outcome LoadPaintingTable(PaintTable& table, const PaletteBytes& palette, const std::string& directory,
                          const std::string& fileName) {
    const std::string path = InDirectory(directory, fileName);
    if (ReadPaintTableFile(path, table) != TableFileStatus::Missing) return Outcome::Success();
    Outcome r = WillBeCreated(fileName);
    ComputePaintTable(palette.data(), table.data());
    if (!WritePaintTableFile(path, table).Ok())
        r.Then(Outcome::Failure(StartupMessage("Could not write Painting file")));
    return r;
}

} // namespace karst
