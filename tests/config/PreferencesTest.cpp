// The preferences file: the chunks the writer produces, what the reader makes of every tag, and how
// it stands up to damaged files.
#include "config/Preferences.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the least significant byte first. The value is made unsigned before the shift, so
// negative lengths work too: -8 becomes F8 FF FF FF.
void PutI32(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
// The terminating zero is part of the stored text, so an empty string still takes one byte.
void PutText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
// Stores the bit pattern unchanged, which lets tests pass NaN and infinity and compare floats
// exactly after a round trip. 3.25 is 0x40500000 and is written as 00 00 50 40.
void PutF32(Bytes& b, float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    PutI32(b, static_cast<std::int32_t>(u));
}

// 'V' sits in the lowest byte, so the little-endian PutI32 puts the letters into the file in
// reading order.
constexpr std::int32_t kVTSK = 'V' | ('T' << 8) | ('S' << 16) | ('K' << 24);

// A chunk with the given data; `length` overrides the declared length.
Bytes Chunk(std::int32_t tag, const Bytes& data, std::optional<std::int32_t> length = std::nullopt) {
    // The header is eight bytes, the tag and then the length, and the length counts the data
    // without the header. The reader finds the next chunk from it, so a false length upsets
    // everything that follows.
    Bytes b;
    PutI32(b, tag);
    PutI32(b, length.value_or(static_cast<std::int32_t>(data.size())));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Takes the number as a parameter because the reader accepts 16, while the tests also need files
// marked 15 and 17.
Bytes Version(std::int32_t v) {
    Bytes d;
    PutI32(d, v);
    return Chunk(kVTSK, d);
}

// The data is the zero-terminated setting name followed directly by the value. Callers may pass a
// value that is too short or empty to make a damaged chunk whose declared length is still right.
Bytes Named(std::int32_t tag, const std::string& name, const Bytes& value) {
    Bytes d;
    PutText(d, name);
    d.insert(d.end(), value.begin(), value.end());
    return Chunk(tag, d);
}
Bytes IntValue(std::int32_t v) {
    Bytes b;
    PutI32(b, v);
    return b;
}
Bytes FloatValue(float f) {
    Bytes b;
    PutF32(b, f);
    return b;
}
Bytes TextValue(const std::string& s) {
    Bytes b;
    PutText(b, s);
    return b;
}

// The fixed part after the name's characters is 19 bytes: the terminator, four integers of four
// bytes and two flag bytes.
Bytes Placement(const std::string& name, std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h,
                std::uint8_t maximized, std::uint8_t onTop) {
    Bytes d;
    PutText(d, name);
    for (std::int32_t v : {l, t, w, h})
        PutI32(d, v);
    d.push_back(maximized);
    d.push_back(onTop);
    return Chunk(33, d);
}

// The count is written as given and is not tied to the number of texts, so tests can store one
// that is negative, too large or too small.
Bytes Recent(std::int32_t count, const std::vector<std::string>& texts) {
    Bytes d;
    PutI32(d, count);
    for (const std::string& t : texts)
        PutText(d, t);
    return Chunk(34, d);
}

// Each entry is a zero-terminated name and a small chunk of its own with tag 37, length 1 and the
// palette index, which makes nine bytes after the name. The count is independent of the entries,
// as in Recent.
Bytes Colours(std::int32_t count, const std::vector<std::pair<std::string, std::uint8_t>>& entries) {
    Bytes d;
    PutI32(d, count);
    for (const auto& [name, index] : entries) {
        PutText(d, name);
        PutI32(d, 37);
        PutI32(d, 1);
        d.push_back(index);
    }
    return Chunk(35, d);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The caller supplies the preferences, so a test can parse into a fresh object or read a second
// file on top of the first.
PreferencesReadReport Parse(const Bytes& b, Preferences& p) {
    return ParsePreferences(b.data(), b.size(), p);
}

// Gives the settings values that can be told apart, so that swapped or skipped fields show up in
// the comparison. The windows get 10, 11, 310, 210, then 20, 21, 320, 220 and so on, and the
// colours count down from 200.
Preferences Sample() {
    Preferences p;
    std::int32_t v = 10;
    for (WindowPlacement& w : p.Windows) {
        w = {true, v, v + 1, 300 + v, 200 + v, false, false};
        v += 10;
    }
    p.Window(PlacedWindow::Main).Maximized = true;
    p.Window(PlacedWindow::SkinPainter).StayOnTop = true;
    p.RecentCount = 3;
    // The empty text lies inside the three counted entries, so it has to be stored and read back
    // in its place, not taken for the end of the list.
    p.RecentFiles = {"/models/a.md2", "", "C:\\q2\\b.kst", "", ""};
    for (std::size_t i = 0; i < p.Colours.colours.size(); ++i)
        p.Colours.colours[i] = static_cast<std::uint8_t>(200 - i);
    p.Page = ToolPageLetter::Bones;
    p.BasePath = "/home/me/quake2/baseq2/";
    p.Grid = true;
    p.GroundHeight = -12.5f;
    // A limit of -1 survives a round trip because it is also the value the reader gives to
    // negative limits.
    p.MainUndo = {50, -1, -1};
    p.SkinUndo = {-1, 4, 8 * 1024 * 1024};
    p.PaintUndo = {7, 2, -1};
    p.PanelWidth = 140;
    return p;
}

// Compares field by field, so a failure names the value that differs instead of just saying that
// two objects are unequal.
void ExpectSame(const Preferences& a, const Preferences& b) {
    for (int i = 0; i < kPlacedWindowCount; ++i) {
        const WindowPlacement& x = a.Windows[static_cast<std::size_t>(i)];
        const WindowPlacement& y = b.Windows[static_cast<std::size_t>(i)];
        EXPECT_EQ(x.Known, y.Known) << i;
        EXPECT_EQ(x.Left, y.Left) << i;
        EXPECT_EQ(x.Top, y.Top) << i;
        EXPECT_EQ(x.Width, y.Width) << i;
        EXPECT_EQ(x.Height, y.Height) << i;
        EXPECT_EQ(x.Maximized, y.Maximized) << i;
        EXPECT_EQ(x.StayOnTop, y.StayOnTop) << i;
    }
    EXPECT_EQ(a.RecentCount, b.RecentCount);
    // The comparison stops at the count, since slots past it are not part of the list.
    for (int i = 0; i < a.RecentCount; ++i)
        EXPECT_EQ(a.RecentFiles[static_cast<std::size_t>(i)], b.RecentFiles[static_cast<std::size_t>(i)]);
    EXPECT_EQ(a.Colours.colours, b.Colours.colours);
    EXPECT_EQ(a.Page, b.Page);
    EXPECT_EQ(a.BasePath, b.BasePath);
    EXPECT_EQ(a.Grid, b.Grid);
    EXPECT_EQ(a.GroundHeight, b.GroundHeight);
    // Naming the type in the first pair is enough: the two braced pairs after it take theirs from
    // that one.
    for (auto [x, y] :
         {std::pair{a.MainUndo, b.MainUndo}, {a.SkinUndo, b.SkinUndo}, {a.PaintUndo, b.PaintUndo}}) {
        EXPECT_EQ(x.MaxNodes, y.MaxNodes);
        EXPECT_EQ(x.MinNodes, y.MinNodes);
        EXPECT_EQ(x.MaxSize, y.MaxSize);
    }
    EXPECT_EQ(a.PanelWidth, b.PanelWidth);
}

struct ChunkHeader {
    std::int32_t tag;
    std::int32_t length;
    std::string name; // leading zero-terminated text of the data, if any
};

// Walks a file by its declared lengths, without using the reader under test. It takes each length
// as it stands, so it suits the writer's output and not the damaged files built further down.
std::vector<ChunkHeader> Headers(const Bytes& b) {
    std::vector<ChunkHeader> out;
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        ChunkHeader h{};
        std::memcpy(&h.tag, b.data() + at, 4);
        std::memcpy(&h.length, b.data() + at + 4, 4);
        const char* data = reinterpret_cast<const char*>(b.data() + at + 8);
        // The data of the version, recent files and colour chunks starts with an integer, so these
        // get no name. For the others strnlen stops at the declared length even if the terminator
        // is missing.
        if (h.tag != kVTSK && h.tag != 34 && h.tag != 35) h.name = std::string(data, strnlen(data, h.length));
        out.push_back(h);
        at += 8 + static_cast<std::size_t>(h.length);
    }
    // The steps must end exactly at the last byte. A wrong length anywhere, or stray bytes after
    // the last chunk, makes the two differ.
    EXPECT_EQ(at, b.size());
    return out;
}

} // namespace

TEST(PreferencesWriterTest, WritesEveryChunkInOrderWithItsLength) {
    const Bytes b = PreferencesBytes(Sample());
    const std::vector<ChunkHeader> h = Headers(b);
    // One version chunk, six placements, the recent files, the colours, four named settings of
    // different types and ten integers make 23. This is an ASSERT because the checks below index
    // up to h[22].
    ASSERT_EQ(h.size(), 1u + 6 + 1 + 1 + 4 + 10);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VTSK");
    EXPECT_EQ(h[0].length, 4);
    const char* windows[] = {"MainForm",      "SkinEditForm", "MemoForm",
                             "ModelPropForm", "TypeInForm",   "SkinPainterForm"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(h[1 + i].tag, 33);
        EXPECT_EQ(h[1 + i].name, windows[i]);
        // For "MainForm" this is 8 + 19 = 27.
        EXPECT_EQ(h[1 + i].length, static_cast<std::int32_t>(std::strlen(windows[i])) + 19);
    }
    // Recent files: count 3, then "/models/a.md2", "" and "C:\q2\b.kst".
    EXPECT_EQ(h[7].tag, 34);
    // Four bytes of count, then 13 characters, none and 11, each text with its terminator, which
    // gives 31. The two unused slots of the five are not written.
    EXPECT_EQ(h[7].length, 4 + 14 + 1 + 12);
    EXPECT_EQ(h[8].tag, 35);
    // Starts with the four bytes of the count. Each entry adds its name, a terminator and the nine
    // bytes of the inner chunk.
    std::int32_t colourLength = 4;
    for (const SchemeEntry& e : SchemeEntries())
        colourLength += static_cast<std::int32_t>(e.name.size()) + 1 + 9;
    EXPECT_EQ(h[8].length, colourLength);
    const std::vector<std::pair<std::int32_t, std::string>> named = {
        {165, "ToolPage"},  {163, "BasePath"},  {164, "Grid"},      {160, "GPos"},       {162, "UMaxNodes"},
        {162, "UMinNodes"}, {162, "UMaxSize"},  {162, "SMaxNodes"}, {162, "SMinNodes"},  {162, "SMaxSize"},
        {162, "PMaxNodes"}, {162, "PMinNodes"}, {162, "PMaxSize"},  {162, "PanelWidth"},
    };
    for (std::size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(h[9 + i].tag, named[i].first) << i;
        EXPECT_EQ(h[9 + i].name, named[i].second) << i;
    }
    // These lengths are the name, its terminator and the value. ToolPage has a one-byte letter,
    // BasePath a text of 23 characters with its own terminator, Grid one byte, and GPos and
    // PanelWidth four bytes each.
    EXPECT_EQ(h[9].length, 8 + 2);
    EXPECT_EQ(h[10].length, 8 + 23 + 2);
    EXPECT_EQ(h[11].length, 4 + 2);
    EXPECT_EQ(h[12].length, 4 + 5);
    EXPECT_EQ(h[22].length, 10 + 5);
}

TEST(PreferencesWriterTest, ColourChunkHoldsEveryEntryWithItsInnerChunk) {
    Preferences p;
    p.Colours.colours[10] = 77;
    const Bytes b = PreferencesBytes(p);
    // "Face Selection " (with its trailing blank) is followed by the inner chunk 37, 1, 77.
    const std::string name = "Face Selection ";
    // The terminator right after the blank matters: the scheme also has "Face Selection" without
    // it, and that entry cannot match this pattern.
    Bytes needle(name.begin(), name.end());
    needle.push_back(0);
    PutI32(needle, 37);
    PutI32(needle, 1);
    needle.push_back(77);
    EXPECT_NE(std::search(b.begin(), b.end(), needle.begin(), needle.end()), b.end());
}

TEST(PreferencesWriterTest, RoundTripsByteForByte) {
    // The default object covers files with no placement chunks at all, and the sample covers the
    // settings away from their defaults.
    for (const Preferences& original : {Preferences{}, Sample()}) {
        const Bytes first = PreferencesBytes(original);
        Preferences back;
        const PreferencesReadReport r = Parse(first, back);
        EXPECT_EQ(r.Status, ConfigReadStatus::Ok);
        EXPECT_EQ(r.DroppedChunks, 0);
        EXPECT_FALSE(r.StoppedEarly);
        ExpectSame(original, back);
        // Writing the result again also catches differences in anything ExpectSame does not look
        // at.
        EXPECT_EQ(PreferencesBytes(back), first);
    }
}

TEST(PreferencesWriterTest, WindowsWithoutAKnownPlacementWriteNoChunk) {
    Preferences p;
    p.Window(PlacedWindow::Memo) = {true, 1, 2, 300, 200, false, false};
    int placements = 0;
    for (const ChunkHeader& h : Headers(PreferencesBytes(p)))
        if (h.tag == 33) {
            ++placements;
            EXPECT_EQ(h.name, "MemoForm");
        }
    EXPECT_EQ(placements, 1);
}

// Each case puts its chunk between a version chunk and a known integer setting. The setting at the
// end shows that the reader stepped over the chunk by the right number of bytes, whatever it made
// of the content.
TEST(PreferencesReaderTest, AppliesEveryTag) {
    struct Case {
        const char* what;
        Bytes chunk;
        std::function<void(const Preferences&)> check;
    };
    const std::vector<Case> cases = {
        {"placement, name in any case", Placement("skineditform", 5, 6, 400, 300, 1, 1),
         [](const Preferences& p) {
             const WindowPlacement& w = p.Window(PlacedWindow::SkinEditor);
             EXPECT_TRUE(w.Known);
             EXPECT_EQ(w.Left, 5);
             EXPECT_EQ(w.Top, 6);
             EXPECT_EQ(w.Width, 400);
             EXPECT_EQ(w.Height, 300);
             EXPECT_TRUE(w.Maximized);
             EXPECT_TRUE(w.StayOnTop);
             EXPECT_FALSE(p.Window(PlacedWindow::Main).Known);
         }},
        {"placement of an unknown window", Placement("OtherForm", 5, 6, 400, 300, 0, 0),
         [](const Preferences& p) {
             for (const WindowPlacement& w : p.Windows)
                 EXPECT_FALSE(w.Known);
         }},
        {"recent files, count 3", Recent(3, {"a", "b", "c"}),
         [](const Preferences& p) {
             EXPECT_EQ(p.RecentCount, 3);
             EXPECT_EQ(p.RecentFiles[2], "c");
         }},
        {"colours", Colours(2, {{"tick", 1}, {"BONE", 2}}),
         [](const Preferences& p) {
             EXPECT_EQ(p.Colours[SchemeColour::Tick], 1);
             EXPECT_EQ(p.Colours[SchemeColour::Bone], 2);
             // Background is not among the two stored entries, so it must keep the default index
             // from the scheme.
             EXPECT_EQ(p.Colours[SchemeColour::Background], SchemeEntries()[3].defaultIndex);
         }},
        {"tool page", Named(165, "toolpage", {'B'}),
         [](const Preferences& p) { EXPECT_EQ(p.Page, ToolPageLetter::Bones); }},
        {"tool page, lower-case letter ignored", Named(165, "ToolPage", {'v'}),
         [](const Preferences& p) { EXPECT_EQ(p.Page, ToolPageLetter::Modify); }},
        {"base path", Named(163, "BASEPATH", TextValue("/q2/")),
         [](const Preferences& p) { EXPECT_EQ(p.BasePath, "/q2/"); }},
        {"grid", Named(164, "Grid", {1}), [](const Preferences& p) { EXPECT_TRUE(p.Grid); }},
        {"ground height", Named(160, "GPos", FloatValue(3.25f)),
         [](const Preferences& p) { EXPECT_EQ(p.GroundHeight, 3.25f); }},
        {"undo limit", Named(162, "SMinNodes", IntValue(9)),
         [](const Preferences& p) { EXPECT_EQ(p.SkinUndo.MinNodes, 9); }},
        {"panel width", Named(162, "PanelWidth", IntValue(180)),
         [](const Preferences& p) { EXPECT_EQ(p.PanelWidth, 180); }},
        {"an integer name under another tag is not a setting", Named(164, "PanelWidth", {1}),
         [](const Preferences& p) { EXPECT_EQ(p.PanelWidth, 100); }},
        {"tag 161 is understood and ignored", Named(161, "GPos", Bytes(8, 0x40)),
         [](const Preferences& p) { EXPECT_EQ(p.GroundHeight, 0.0f); }},
        {"tags 36, 37 and unknown tags are skipped", Cat({Chunk(36, {1, 2}), Chunk(37, {1}), Chunk(999, {})}),
         [](const Preferences&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each case keeps one case's settings from satisfying the check of
        // another.
        Preferences p;
        const PreferencesReadReport r =
            Parse(Cat({Version(16), c.chunk, Named(162, "PMaxSize", IntValue(77))}), p);
        EXPECT_EQ(r.Status, ConfigReadStatus::Ok);
        // Ignored is not the same as dropped. An unknown window, a lower-case page letter or an
        // unknown tag leaves this count at zero, which is kept for chunks with malformed content.
        EXPECT_EQ(r.DroppedChunks, 0);
        EXPECT_FALSE(r.StoppedEarly);
        EXPECT_EQ(p.PaintUndo.MaxSize, 77); // the reading went on
        c.check(p);
    }
}

TEST(PreferencesReaderTest, LaterChunkWins) {
    Preferences p;
    // There is no version chunk here, and the settings are applied all the same: the reader
    // objects to a different version, not to a missing one.
    Parse(Cat({Named(162, "UMaxNodes", IntValue(5)), Placement("MainForm", 1, 1, 500, 400, 0, 0),
               Named(162, "umaxnodes", IntValue(8)), Placement("MAINFORM", 2, 2, 600, 500, 1, 0),
               Recent(2, {"x", "y"}), Recent(1, {"z"})}),
          p);
    EXPECT_EQ(p.MainUndo.MaxNodes, 8);
    EXPECT_EQ(p.Window(PlacedWindow::Main).Width, 600);
    EXPECT_TRUE(p.Window(PlacedWindow::Main).Maximized);
    // The second list replaces the first as a whole. It has one entry, so the "y" from the longer
    // list must not stay behind in slot 1.
    EXPECT_EQ(p.RecentCount, 1);
    EXPECT_EQ(p.RecentFiles[0], "z");
    EXPECT_EQ(p.RecentFiles[1], ""); // beyond the list's length
}

TEST(PreferencesReaderTest, OtherVersionEndsTheReading) {
    {
        Preferences p;
        const PreferencesReadReport r = Parse(Cat({Version(17), Named(164, "Grid", {1})}), p);
        // Both a higher and a lower number than 16 are refused. Grid is off by default, so a chunk
        // applied after the version check would show up as true.
        EXPECT_EQ(r.Status, ConfigReadStatus::WrongVersion);
        EXPECT_FALSE(p.Grid);
    }
    {
        // What came before the version chunk stays applied.
        Preferences p;
        const PreferencesReadReport r =
            Parse(Cat({Named(162, "PanelWidth", IntValue(150)), Version(15), Named(164, "Grid", {1})}), p);
        EXPECT_EQ(r.Status, ConfigReadStatus::WrongVersion);
        EXPECT_EQ(p.PanelWidth, 150);
        EXPECT_FALSE(p.Grid);
    }
}

// Once a length cannot be trusted there is no way to find the next chunk, so the reader has to
// stop. It reports this through StoppedEarly while the status stays Ok, and the settings already
// applied are kept.
TEST(PreferencesReaderTest, BadLengthsEndTheReadingAndKeepWhatCameBefore) {
    const Bytes before = Named(162, "PanelWidth", IntValue(150));
    const Bytes after = Named(164, "Grid", {1});
    struct Case {
        const char* what;
        Bytes bad;
    };
    const std::vector<Case> cases = {
        {"length -8 (would loop on the same chunk)", Chunk(999, {}, -8)},
        {"length -1", Chunk(999, {}, -1)},
        {"most negative length", Chunk(999, {}, std::numeric_limits<std::int32_t>::min())},
        {"length past the end", Chunk(999, {1, 2, 3}, 1000)},
        {"largest length", Chunk(999, {1, 2, 3}, std::numeric_limits<std::int32_t>::max())},
        {"header cut short at the end", Bytes{0xA2, 0, 0, 0, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences p;
        // The six-byte case must be the last thing in the file. With another chunk behind it, that
        // chunk's first two bytes would complete the header, and the case would test an oversized
        // length instead of a cut header.
        const bool atEnd = c.bad.size() < 8;
        const PreferencesReadReport r = Parse(atEnd ? Cat({before, c.bad}) : Cat({before, c.bad, after}), p);
        EXPECT_EQ(r.Status, ConfigReadStatus::Ok);
        EXPECT_TRUE(r.StoppedEarly);
        EXPECT_EQ(p.PanelWidth, 150);
        EXPECT_FALSE(p.Grid);
    }
}

// Here the outer length is right and only the content is damaged, so the reader can skip to the
// next chunk. This is the counterpart of the bad lengths above, where it cannot go on.
TEST(PreferencesReaderTest, MalformedChunkIsDroppedAndTheRestKept) {
    Bytes unterminated = {'M', 'a', 'i', 'n', 'F', 'o', 'r', 'm'};
    // Holds the window name and the first of the four integers. A reader that stored values as it
    // went would leave a half-filled placement marked as known.
    Bytes shortPlacement;
    PutText(shortPlacement, "MainForm");
    PutI32(shortPlacement, 1);
    // The count promises over two billion entries, but the data ends after one name. The reader
    // has to be stopped by the end of the data, not by the count.
    Bytes hugeColourCount;
    PutI32(hugeColourCount, std::numeric_limits<std::int32_t>::max());
    PutText(hugeColourCount, "Tick");
    // The first entry is complete and gives Tick the index 9, and the second lacks its last byte.
    // The check that Tick still has its default shows that a colour chunk is applied whole or not
    // at all.
    Bytes cutColour;
    PutI32(cutColour, 2);
    PutText(cutColour, "Tick");
    PutI32(cutColour, 37);
    PutI32(cutColour, 1);
    cutColour.push_back(9);
    PutText(cutColour, "Bone");
    PutI32(cutColour, 37);
    PutI32(cutColour, 1); // the index byte is missing
    // The inner length is the damaged one here, while the outer chunk still declares its true
    // size, so only this chunk is lost.
    Bytes negativeInner;
    PutI32(negativeInner, 1);
    PutText(negativeInner, "Tick");
    PutI32(negativeInner, 37);
    PutI32(negativeInner, -5);
    Bytes unterminatedPath;
    PutText(unterminatedPath, "BasePath");
    unterminatedPath.push_back('x');
    struct Case {
        const char* what;
        Bytes bad;
    };
    const std::vector<Case> cases = {
        {"window name without terminator", Chunk(33, unterminated)},
        {"placement cut short", Chunk(33, shortPlacement)},
        {"recent count larger than the texts", Recent(4, {"a", "b"})},
        {"recent text without terminator", Chunk(34, Bytes{2, 0, 0, 0, 'a', 0, 'b'})},
        {"colour count larger than the data", Chunk(35, hugeColourCount)},
        {"colour entry cut short", Chunk(35, cutColour)},
        {"colour inner chunk with a negative length", Chunk(35, negativeInner)},
        {"named setting without terminator", Chunk(162, Bytes{'G', 'r', 'i', 'd'})},
        {"integer cut short", Named(162, "UMaxNodes", {1, 0})},
        {"text value without terminator", Chunk(163, unterminatedPath)},
        {"boolean missing", Named(164, "Grid", {})},
        {"ground height NaN", Named(160, "GPos", FloatValue(std::numeric_limits<float>::quiet_NaN()))},
        {"ground height infinite", Named(160, "gpos", FloatValue(-std::numeric_limits<float>::infinity()))},
        {"version cut short", Chunk(kVTSK, {16, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences p;
        const PreferencesReadReport r = Parse(Cat({c.bad, Named(164, "Grid", {1})}), p);
        // For the shortened version chunk this means that a version that cannot be read counts as
        // a dropped chunk, not as a wrong version.
        EXPECT_EQ(r.Status, ConfigReadStatus::Ok);
        EXPECT_EQ(r.DroppedChunks, 1);
        // The one applied chunk is the Grid setting placed after the damaged one.
        EXPECT_EQ(r.AppliedChunks, 1);
        EXPECT_TRUE(p.Grid);
        EXPECT_FALSE(p.Window(PlacedWindow::Main).Known);
        // Five is the count of a fresh object. The cases with damaged recent files must not leave
        // behind their own count or part of their texts.
        EXPECT_EQ(p.RecentCount, 5);
        EXPECT_EQ(p.Colours[SchemeColour::Tick], SchemeEntries()[0].defaultIndex);
        EXPECT_EQ(p.MainUndo.MaxNodes, -1);
        EXPECT_EQ(p.BasePath, DefaultBasePath());
        EXPECT_EQ(p.GroundHeight, 0.0f);
    }
}

TEST(PreferencesReaderTest, RecentCountIsClamped) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {-3, 0}, {0, 0}, {3, 3}, {5, 5}, {9, 5}};
    for (auto [stored, expected] : cases) {
        Preferences p;
        // Nine texts are always present, so no stored count exceeds the data and clamping is the
        // one thing tested. A count of 9 keeps the first five texts and -3 gives an empty list.
        Parse(Recent(stored, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}), p);
        EXPECT_EQ(p.RecentCount, expected) << stored;
        for (int i = 0; i < expected; ++i)
            EXPECT_EQ(p.RecentFiles[static_cast<std::size_t>(i)], std::to_string(i + 1));
    }
}

// Matching goes through the scheme in order and holds one stored entry at a time, moving to the
// next when the current one has matched. A stored name that fits no remaining scheme entry
// therefore blocks everything behind it.
TEST(PreferencesReaderTest, ColourMatchingFollowsTheSchemeOrder) {
    const auto& scheme = SchemeEntries();
    // Entry i gets the value i + 1, so a restored colour tells which stored entry it came from: 11
    // can only be the entry at index 10.
    std::vector<std::pair<std::string, std::uint8_t>> all;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        all.emplace_back(std::string(scheme[i].name), static_cast<std::uint8_t>(i + 1));
    {
        // One extra unknown entry at the front: nothing is restored.
        auto entries = all;
        entries.insert(entries.begin(), {"Unknown", 99});
        Preferences p;
        Parse(Colours(static_cast<std::int32_t>(entries.size()), entries), p);
        // "Unknown" is offered to each scheme entry in turn and never matches, so the 22 good
        // entries behind it are not reached.
        EXPECT_EQ(p.Colours.colours, ColourScheme().colours);
    }
    {
        // "Face Selection " and "Face Selection" differ by the trailing blank only; each gets its own.
        Preferences p;
        // The values 11 and 18 belong to indexes 10 and 17. A comparison that trimmed blanks would
        // treat the two names as one.
        Parse(Colours(22, all), p);
        EXPECT_EQ(p.Colours[SchemeColour::FaceSelectionEdge], 11);
        EXPECT_EQ(p.Colours[SchemeColour::FaceSelection], 18);
    }
    {
        // An entry missing in the middle: the next stored entry is offered to the following scheme
        // entries until one matches, so the rest still restores.
        auto entries = all;
        // Removes Background, at index 3. When the scheme reaches it, the waiting entry is
        // Background3D with value 5. It does not match, stays in hand and fits the next scheme
        // entry.
        entries.erase(entries.begin() + 3);
        Preferences p;
        Parse(Colours(21, entries), p);
        EXPECT_EQ(p.Colours[SchemeColour::Bone], 2);
        EXPECT_EQ(p.Colours[SchemeColour::Background], ColourScheme()[SchemeColour::Background]);
        EXPECT_EQ(p.Colours[SchemeColour::Background3D], 5);
        // Only count scheme entries are offered: the last one is not reached with count 21.
        EXPECT_EQ(p.Colours[SchemeColour::SelectedSkinVertex],
                  ColourScheme()[SchemeColour::SelectedSkinVertex]);
    }
    {
        // A run of the same name: the last of the run wins; entries beyond the scheme are ignored.
        auto entries = all;
        // "TICK" directly follows "Tick", so the same scheme entry takes both, first 1 and then
        // 42. The entries after the pair still line up, as the last one getting 22 shows.
        entries.insert(entries.begin() + 1, {"TICK", 42});
        entries.emplace_back("Extra", 1);
        Preferences p;
        // The count is 24 against 22 scheme entries, so the reader must also stop at the end of
        // the scheme and not go by the count alone.
        Parse(Colours(static_cast<std::int32_t>(entries.size()), entries), p);
        EXPECT_EQ(p.Colours[SchemeColour::Tick], 42);
        EXPECT_EQ(p.Colours[SchemeColour::SelectedSkinVertex], 22);
    }
}

// Values out of range are corrected, not rejected: negative limits become -1 and the panel width
// is brought to the nearer bound. 32767 is an ordinary limit and passes unchanged.
TEST(PreferencesReaderTest, LimitsAndPanelWidthAreKeptSane) {
    Preferences p;
    Parse(Cat({Named(162, "UMaxNodes", IntValue(-7)),
               Named(162, "PMaxSize", IntValue(std::numeric_limits<std::int32_t>::min())),
               Named(162, "SMaxNodes", IntValue(32767)), Named(162, "PanelWidth", IntValue(-50))}),
          p);
    EXPECT_EQ(p.MainUndo.MaxNodes, -1);
    EXPECT_EQ(p.PaintUndo.MaxSize, -1);
    EXPECT_EQ(p.SkinUndo.MaxNodes, 32767);
    EXPECT_EQ(p.PanelWidth, kMinPanelWidth);
    // Reads into the same object, which now holds the minimum width, so the result has to come
    // from this chunk.
    Parse(Named(162, "PanelWidth", IntValue(std::numeric_limits<std::int32_t>::max())), p);
    EXPECT_EQ(p.PanelWidth, kMaxPanelWidth);
}

// Cuts the file at every length, from an empty buffer to the whole file. StoppedEarly is not
// checked, because a cut that falls between two chunks leaves a shorter but well-formed file.
TEST(PreferencesReaderTest, EveryPrefixOfAFileReadsWithoutHarm) {
    const Bytes full = PreferencesBytes(Sample());
    for (std::size_t n = 0; n <= full.size(); ++n) {
        Preferences p;
        const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const PreferencesReadReport r = Parse(prefix, p);
        // A prefix that ends inside the version chunk must not be reported as a wrong version,
        // since that number was never read in full.
        EXPECT_EQ(r.Status, ConfigReadStatus::Ok);
        EXPECT_EQ(r.DroppedChunks, 0); // a cut chunk overruns the end and ends the reading
    }
}

class PreferencesFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The seed, the test name and the process id together keep parallel or repeated runs out
        // of each other's files.
        dir_ = fs::temp_directory_path() /
               ("karst-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(::getpid()));
        // The directory has to start empty, because the last test counts its entries and another
        // relies on a file that does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(PreferencesFileTest, WriteThenReadRestoresEverything) {
    const Preferences original = Sample();
    ASSERT_TRUE(WritePreferences(Path("KARST.CFG"), original).Ok());
    Preferences back;
    EXPECT_EQ(ReadPreferences(Path("KARST.CFG"), back).Status, ConfigReadStatus::Ok);
    ExpectSame(original, back);
}

TEST_F(PreferencesFileTest, UnreadableFilesLeaveThePreferencesAsTheyWere) {
    fs::create_directories(dir_ / "adir");
    {
        std::ofstream big(Path("big.cfg"), std::ios::binary);
        const Bytes chunk = Named(164, "Grid", {1});
        // Passes the limit by less than one chunk. The file is full of valid chunks that switch
        // Grid on, so a reader that applied even the first one before refusing the file would be
        // caught by the check below.
        for (std::size_t n = 0; n <= kMaxConfigFileSize; n += chunk.size())
            big.write(reinterpret_cast<const char*>(chunk.data()),
                      static_cast<std::streamsize>(chunk.size()));
    }
    const std::vector<std::pair<std::string, ConfigReadStatus>> cases = {
        {"missing.cfg", ConfigReadStatus::CannotOpen},
        {"adir", ConfigReadStatus::Refused},
        {"big.cfg", ConfigReadStatus::Refused},
    };
    for (const auto& [name, status] : cases) {
        Preferences p;
        EXPECT_EQ(ReadPreferences(Path(name), p).Status, status) << name;
        EXPECT_FALSE(p.Grid) << name;
    }
}

TEST_F(PreferencesFileTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    ASSERT_TRUE(WritePreferences(Path("KARST.CFG"), Preferences{}).Ok());
    // Taken while the file holds the defaults. Half of this size later serves as the limit, which
    // makes sure that the write is stopped before it is finished.
    const auto before = fs::file_size(Path("KARST.CFG"));
    EXPECT_FALSE(WritePreferences(Path("no-such-dir/KARST.CFG"), Sample()).Ok());
    EXPECT_FALSE(WritePreferences(dir_.string(), Sample()).Ok()); // a directory
    EXPECT_EQ(fs::file_size(Path("KARST.CFG")), before);
    // A write of the file itself that fails part way, as on a full disk.
    testsupport::WithFileSizeLimit(before / 2,
                                   [&] { EXPECT_FALSE(WritePreferences(Path("KARST.CFG"), Sample()).Ok()); });
    Preferences back;
    // Grid starts out as true so that the false below must come from the file. With a default
    // object the check would pass even if nothing had been read.
    back.Grid = true;
    EXPECT_EQ(ReadPreferences(Path("KARST.CFG"), back).Status, ConfigReadStatus::Ok);
    EXPECT_FALSE(back.Grid); // still the defaults written first
    EXPECT_EQ(back.BasePath, Preferences{}.BasePath);
    EXPECT_EQ(fs::file_size(Path("KARST.CFG")), before);
    // The one entry is KARST.CFG itself, so the failed writes may not leave a partial or temporary
    // file in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}
