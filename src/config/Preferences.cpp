/*
 * Reads and writes the preferences as a run of chunks, each a 32-bit tag, a 32-bit data length and
 * that many bytes. ParsePreferences walks the headers and gives ApplyChunk a reader over one
 * chunk's data, so a malformed chunk costs only itself and the walk goes on at the next header.
 * Values go straight into the caller's Preferences: a setting without a chunk keeps what it held,
 * and whatever was applied before a wrong version or a broken header stays applied.
 * PreferencesBytes builds the same chunks for writing.
 */
#include "config/Preferences.h"

#include "config/ChunkReader.h"
#include "config/NoCase.h"
#include "formats/ByteIO.h"

#include <algorithm>
#include <cmath>

namespace karst {

namespace {

// The letters are packed with 'V' in the lowest byte. 'K' is 0x4B, so the value stays positive in
// a signed 32-bit integer.
constexpr std::int32_t kVersionTag = 'V' | ('T' << 8) | ('S' << 16) | ('K' << 24);
constexpr std::int32_t kVersion = 16;
// The tags are part of the file format: with a changed number, the chunks of existing files would
// become unknown ones, which ApplyChunk passes over.
constexpr std::int32_t kPlacementTag = 33;
constexpr std::int32_t kRecentTag = 34;
constexpr std::int32_t kColoursTag = 35;
constexpr std::int32_t kColourIndexTag = 37;
constexpr std::int32_t kFloatTag = 160;
constexpr std::int32_t kDoubleTag = 161;
constexpr std::int32_t kIntTag = 162;
constexpr std::int32_t kTextTag = 163;
constexpr std::int32_t kBoolTag = 164;
constexpr std::int32_t kCharTag = 165;

// Indexed by PlacedWindow, so the order must follow its enumerators. The same names identify the
// windows in the file.
constexpr std::string_view kWindowNames[kPlacedWindowCount] = {
    "MainForm", "SkinEditForm", "MemoForm", "ModelPropForm", "TypeInForm", "SkinPainterForm",
};

// The integer settings of tag 162, in the writer's order.
constexpr std::string_view kIntNames[] = {
    "UMaxNodes", "UMinNodes", "UMaxSize",  "SMaxNodes", "SMinNodes",
    "SMaxSize",  "PMaxNodes", "PMinNodes", "PMaxSize",  "PanelWidth",
};

// The undo limit named kIntNames[i], i < 9.
template <typename Prefs> auto& UndoLimit(Prefs& p, std::size_t i) {
    // i / 3 picks the group and i % 3 the limit within it: i = 5 gives 1 and 2, which is
    // SkinUndo.MaxSize and matches "SMaxSize". A new order in kIntNames needs the same change
    // here. Being a template, it serves the const Preferences of the writer and the mutable one of
    // the reader.
    auto& l = i / 3 == 0 ? p.MainUndo : i / 3 == 1 ? p.SkinUndo : p.PaintUndo;
    return i % 3 == 0 ? l.MaxNodes : i % 3 == 1 ? l.MinNodes : l.MaxSize;
}

// What applying one chunk came to.
enum class Applied { Yes, Dropped, WrongVersion };

// All fields are read into locals before p is touched, so a chunk that ends early is dropped
// whole. A name that matches no window still counts as applied, and of two chunks for one window
// the later wins.
Applied ApplyPlacement(ChunkReader& r, Preferences& p) {
    std::string name;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::uint8_t maximized = 0, onTop = 0;
    if (!r.ReadText(name) || !r.ReadI32(left) || !r.ReadI32(top) || !r.ReadI32(width) || !r.ReadI32(height) ||
        !r.ReadU8(maximized) || !r.ReadU8(onTop))
        return Applied::Dropped;
    for (int w = 0; w < kPlacedWindowCount; ++w) {
        if (!EqualsNoCase(name, kWindowNames[w])) continue;
        WindowPlacement& wp = p.Windows[static_cast<std::size_t>(w)];
        wp = {true, left, top, width, height, maximized != 0, onTop != 0};
    }
    return Applied::Yes;
}

Applied ApplyRecent(ChunkReader& r, Preferences& p) {
    std::int32_t count = 0;
    if (!r.ReadI32(count)) return Applied::Dropped;
    // A negative count reads as an empty list. Texts beyond kMaxRecentFiles stay unread, which
    // does no harm because the next chunk is found from this one's header.
    const int n = std::clamp<std::int32_t>(count, 0, kMaxRecentFiles);
    std::array<std::string, kMaxRecentFiles> files{};
    for (int i = 0; i < n; ++i)
        if (!r.ReadText(files[static_cast<std::size_t>(i)])) return Applied::Dropped;
    p.RecentCount = n;
    p.RecentFiles = files; // the slots beyond the list's length are emptied
    return Applied::Yes;
}

struct StoredColour {
    std::string name;
    bool hasIndex = false;
    std::uint8_t index = 0;
};

// Reads every stored entry before matching, so a malformed one leaves the colours as they were. An
// entry is a name, an inner tag, an inner length and that many bytes. One with another inner tag
// is kept without an index: it takes part in the matching but sets no colour.
Applied ApplyColours(ChunkReader& r, Preferences& p) {
    std::int32_t count = 0;
    if (!r.ReadI32(count)) return Applied::Dropped;
    if (count < 0) count = 0;
    // Every entry takes at least a terminator and an inner chunk header: a count the data cannot hold
    // is refused before anything is allocated.
    if (static_cast<std::uint64_t>(count) * 9 > r.Remaining()) return Applied::Dropped;
    std::vector<StoredColour> stored(static_cast<std::size_t>(count));
    for (StoredColour& s : stored) {
        std::int32_t tag = 0, length = 0;
        if (!r.ReadText(s.name) || !r.ReadI32(tag) || !r.ReadI32(length) || length < 0)
            return Applied::Dropped;
        // Only the first data byte is the index. With a length of 3, one byte is read and two are
        // skipped, which puts the reader at the next entry's name.
        if (tag == kColourIndexTag && length >= 1) {
            s.hasIndex = r.ReadU8(s.index);
            if (!s.hasIndex || !r.Skip(static_cast<std::size_t>(length) - 1)) return Applied::Dropped;
        } else if (!r.Skip(static_cast<std::size_t>(length))) {
            return Applied::Dropped;
        }
    }
    // Stored entries are matched against the scheme in order: scheme entry i consumes the run of
    // stored entries bearing its name; the first entry of another name is offered to entry i + 1. A
    // stored entry that matches no scheme entry at its position therefore stops all matching.
    const auto& scheme = SchemeEntries();
    const std::size_t schemeCount = std::min<std::size_t>(stored.size(), scheme.size());
    std::size_t j = 0;
    // For example, stored Red, Red, Blue against a scheme of Red, Blue, Green: Red takes the first
    // two entries and keeps the second one's index, Blue takes the third, and Green keeps its
    // colour.
    for (std::size_t i = 0; i < schemeCount; ++i) {
        while (j < stored.size() && EqualsNoCase(stored[j].name, scheme[i].name)) {
            if (stored[j].hasIndex) p.Colours.colours[i] = stored[j].index;
            ++j;
        }
    }
    return Applied::Yes;
}

// Applies a chunk made of a name and a single value. The value must be present whatever the name,
// so a short chunk is dropped even when its name is unknown, while a whole one with an unknown
// name counts as applied and changes nothing.
Applied ApplyNamed(std::int32_t tag, ChunkReader& r, Preferences& p) {
    std::string name;
    if (!r.ReadText(name)) return Applied::Dropped;
    switch (tag) {
    case kFloatTag: {
        float v = 0.0f;
        if (!r.ReadF32(v)) return Applied::Dropped;
        if (EqualsNoCase(name, "GPos")) {
            // NaN and the infinities stop here, so the file cannot put a non-finite height into
            // the preferences.
            if (!std::isfinite(v)) return Applied::Dropped;
            p.GroundHeight = v;
        }
        return Applied::Yes;
    }
    // A double is checked for its eight bytes and then ignored, whatever its name.
    case kDoubleTag:
        return r.Skip(8) ? Applied::Yes : Applied::Dropped;
    case kIntTag: {
        std::int32_t v = 0;
        if (!r.ReadI32(v)) return Applied::Dropped;
        for (std::size_t i = 0; i < std::size(kIntNames); ++i) {
            if (!EqualsNoCase(name, kIntNames[i])) continue;
            // The first nine names are undo limits, where any negative value becomes -1 (-7 is
            // kept as -1). The tenth is the panel width, forced into its range.
            if (i < 9)
                UndoLimit(p, i) = v < 0 ? -1 : v;
            else
                p.PanelWidth = std::clamp(v, kMinPanelWidth, kMaxPanelWidth);
        }
        return Applied::Yes;
    }
    case kTextTag: {
        std::string v;
        if (!r.ReadText(v)) return Applied::Dropped;
        if (EqualsNoCase(name, "BasePath")) p.BasePath = v;
        return Applied::Yes;
    }
    case kBoolTag: {
        std::uint8_t v = 0;
        if (!r.ReadU8(v)) return Applied::Dropped;
        if (EqualsNoCase(name, "Grid")) p.Grid = v != 0;
        return Applied::Yes;
    }
    default: { // kCharTag
        std::uint8_t v = 0;
        if (!r.ReadU8(v)) return Applied::Dropped;
        // The byte is compared with the known letters rather than cast, so another value leaves
        // Page alone instead of giving it a value that stands for no page.
        if (EqualsNoCase(name, "ToolPage")) {
            for (ToolPageLetter page : {ToolPageLetter::Create, ToolPageLetter::Modify, ToolPageLetter::Bones,
                                        ToolPageLetter::View})
                if (v == static_cast<std::uint8_t>(page)) p.Page = page;
        }
        return Applied::Yes;
    }
    }
}

Applied ApplyChunk(std::int32_t tag, ChunkReader& r, Preferences& p) {
    switch (tag) {
    // The version is compared only where this chunk occurs; a file without one is read as if it
    // matched.
    case kVersionTag: {
        std::int32_t version = 0;
        if (!r.ReadI32(version)) return Applied::Dropped;
        return version == kVersion ? Applied::Yes : Applied::WrongVersion;
    }
    case kPlacementTag:
        return ApplyPlacement(r, p);
    case kRecentTag:
        return ApplyRecent(r, p);
    case kColoursTag:
        return ApplyColours(r, p);
    case kFloatTag:
    case kDoubleTag:
    case kIntTag:
    case kTextTag:
    case kBoolTag:
    case kCharTag:
        return ApplyNamed(tag, r, p);
    default:
        return Applied::Yes; // skipped
    }
}

void PutText(ByteWriter& w, std::string_view text) {
    // A text ends at its first zero byte, as it will when it is read back.
    text = text.substr(0, text.find('\0'));
    w.PutBytes(text.data(), text.size());
    w.PutU8(0);
}

} // namespace

std::string_view PlacedWindowName(PlacedWindow w) {
    return kWindowNames[static_cast<std::size_t>(w)];
}

PreferencesReadReport ParsePreferences(const std::uint8_t* data, std::size_t size, Preferences& prefs) {
    PreferencesReadReport report;
    std::uint64_t offset = 0;
    while (offset < size) {
        ChunkReader header(data + offset, static_cast<std::size_t>(size - offset));
        std::int32_t tag = 0, length = 0;
        // The sign is tested before the cast, which would turn a negative length into a huge one,
        // and the 64-bit offset keeps the sum from wrapping where size_t has 32 bits. A chunk may
        // end exactly at the end of the data: offset 0, length 4 and size 12 pass.
        if (!header.ReadI32(tag) || !header.ReadI32(length) || length < 0 ||
            offset + 8 + static_cast<std::uint64_t>(length) > size) {
            report.StoppedEarly = true;
            break;
        }
        ChunkReader chunk(data + offset + 8, static_cast<std::size_t>(length));
        switch (ApplyChunk(tag, chunk, prefs)) {
        case Applied::Yes:
            ++report.AppliedChunks;
            break;
        case Applied::Dropped:
            ++report.DroppedChunks;
            break;
        case Applied::WrongVersion:
            report.Status = ConfigReadStatus::WrongVersion;
            return report;
        }
        // The step comes from the header, not from what the chunk's reader consumed, so unread
        // bytes or a dropped chunk do not shift the next header.
        offset += 8 + static_cast<std::uint64_t>(length);
    }
    return report;
}

PreferencesReadReport ReadPreferences(const std::string& path, Preferences& prefs) {
    std::vector<std::uint8_t> bytes;
    PreferencesReadReport report;
    report.Status = ReadConfigFile(path, bytes);
    if (report.Status != ConfigReadStatus::Ok) return report;
    return ParsePreferences(bytes.data(), bytes.size(), prefs);
}

std::vector<std::uint8_t> PreferencesBytes(const Preferences& p) {
    ByteWriter w;
    // One chunk: its data is built first, so the length is known when the header is written.
    auto chunk = [&w](std::int32_t tag, auto&& body) {
        std::vector<std::uint8_t> data;
        {
            ByteWriter inner;
            body(inner);
            data = inner.Take();
        }
        w.PutI32(tag);
        w.PutI32(static_cast<std::int32_t>(data.size()));
        w.PutBytes(data.data(), data.size());
    };

    // This chunk must stay first: the reader applies chunks as it meets them, so anything ahead of
    // it would already have taken effect when a wrong version stops the reading.
    chunk(kVersionTag, [](ByteWriter& c) { c.PutI32(kVersion); });

    for (int i = 0; i < kPlacedWindowCount; ++i) {
        const WindowPlacement& wp = p.Windows[static_cast<std::size_t>(i)];
        // A window without a known placement gets no chunk, and reading the file then leaves its
        // placement alone.
        if (!wp.Known) continue;
        chunk(kPlacementTag, [&](ByteWriter& c) {
            PutText(c, kWindowNames[i]);
            c.PutI32(wp.Left);
            c.PutI32(wp.Top);
            c.PutI32(wp.Width);
            c.PutI32(wp.Height);
            c.PutU8(wp.Maximized ? 1 : 0);
            c.PutU8(wp.StayOnTop ? 1 : 0);
        });
    }
    chunk(kRecentTag, [&](ByteWriter& c) {
        // The count written must equal the number of texts that follow, so both use the clamped
        // value, which also keeps the index within the array.
        const int n = std::clamp<std::int32_t>(p.RecentCount, 0, kMaxRecentFiles);
        c.PutI32(n);
        for (int i = 0; i < n; ++i)
            PutText(c, p.RecentFiles[static_cast<std::size_t>(i)]);
    });
    chunk(kColoursTag, [&](ByteWriter& c) {
        const auto& scheme = SchemeEntries();
        // Entries go out in scheme order because ApplyColours matches by position as well as by
        // name.
        c.PutI32(static_cast<std::int32_t>(scheme.size()));
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            PutText(c, scheme[i].name);
            c.PutI32(kColourIndexTag);
            c.PutI32(1);
            c.PutU8(p.Colours.colours[i]);
        }
    });
    chunk(kCharTag, [&](ByteWriter& c) {
        PutText(c, "ToolPage");
        c.PutU8(static_cast<std::uint8_t>(p.Page));
    });
    chunk(kTextTag, [&](ByteWriter& c) {
        PutText(c, "BasePath");
        PutText(c, p.BasePath);
    });
    chunk(kBoolTag, [&](ByteWriter& c) {
        PutText(c, "Grid");
        c.PutU8(p.Grid ? 1 : 0);
    });
    chunk(kFloatTag, [&](ByteWriter& c) {
        PutText(c, "GPos");
        c.PutF32(p.GroundHeight);
    });
    // Each integer gets a chunk of its own. Index 9 must not reach UndoLimit, which would take it
    // for PaintUndo.MaxNodes (9 / 3 is 3, 9 % 3 is 0), so a name added to the table needs the
    // tests against 9 here and in ApplyNamed looked at again.
    for (std::size_t i = 0; i < std::size(kIntNames); ++i) {
        chunk(kIntTag, [&](ByteWriter& c) {
            PutText(c, kIntNames[i]);
            c.PutI32(i < 9 ? UndoLimit(p, i) : p.PanelWidth);
        });
    }
    return w.Take();
}

Outcome WritePreferences(const std::string& path, const Preferences& prefs) {
    return WriteConfigFile(path, PreferencesBytes(prefs));
}

} // namespace karst
