/*
 * Tests the native file format from both sides: what the writer stores, what the reader accepts
 * and what it must refuse. Expected files are built byte by byte by KstBuilder, so a mistake
 * shared by reader and writer cannot cancel out. Damaged files start from the bytes of one rich
 * model, with single fields changed, and are loaded into a sentinel model that must come through
 * unchanged. Further tests cover how a save treats existing targets, links and permissions, and
 * run karst-tool on an independently built file.
 */
#include "formats/Native.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory per test, removed afterwards (tests run as separate processes in parallel).
class NativeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite name is included because the refusal tests share this fixture. For
        // parameterised tests both names can hold slashes, which would make nested paths.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("karst-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // Removing entries needs write and search permission on the directory, so the owner's
        // rights are restored first. Errors go into `ec` here and below and are ignored.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// A missing file reads as empty, so comparisons with non-empty expected bytes fail on it as they
// should.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the complete file is there for whatever reads it next.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Two 4 x 3 skins with names, five skin vertices, three triangles covering every flag combination
// that matters, four vertices over three frames (one with a 16-character name) and header fields
// left by an earlier MD2 operation. One frame vertex carries unusual reserved values and flags.
void MakeRichModel(TCompleteModel& m) {
    // The header is reset first, so the result does not depend on what the model held before. The
    // counts must be in place before Allocate, which gives the arrays the sizes that the code
    // below indexes.
    m.Header = TModelHeader{};
    TModelHeader& h = m.Header;
    h.Ident = kIdentMD2;
    h.Version = 8;
    h.SkinWidth = 4;
    h.SkinHeight = 3;
    h.FrameSize = 56;
    h.NumSkins = 2;
    h.NumVerts = 4;
    h.NumSkinVerts = 5;
    h.NumTris = 3;
    h.NumGlCmds = 17;
    h.NumFrames = 3;
    // The offsets fit an MD2 file with these counts: 68 + 2 * 64 = 196, + 5 * 4 = 216, + 3 * 12 =
    // 252, + 3 * 56 = 420, + 17 * 4 = 488. The native file lays its sections out differently and
    // just carries these numbers along.
    h.OfsSkins = 68;
    h.OfsSkinVerts = 196;
    h.OfsTris = 216;
    h.OfsFrames = 252;
    h.OfsGlCmds = 420;
    h.OfsEnd = 488;
    m.Allocate(true);
    // Skin 0 runs from 3 to 80 and skin 1 from 103 to 180, so swapped skins or shifted pixels
    // show, and nothing overflows a byte.
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 12; ++i)
            m.Skins[s][i] = static_cast<std::uint8_t>(s * 100 + i * 7 + 3);
    m.SkinNames[0] = MakeName<kSkinNameSize>("models/monsters/ogre/skin.pcx");
    // The name fills its 64-byte field completely, so code that relies on a closing zero would run
    // on into the next record.
    m.SkinNames[1] = MakeName<kSkinNameSize>(std::string(64, 'n')); // no terminator
    for (int i = 0; i < 5; ++i) {
        // Multiples of a quarter are exact in a float, so these can be compared with plain
        // equality after the round trip.
        m.SkinVerts[i].S = 0.5f + static_cast<float>(i);
        m.SkinVerts[i].T = 2.25f - static_cast<float>(i) * 0.5f;
        m.SkinVerts[i].Selected = static_cast<std::uint8_t>(i % 2);
    }
    // The first three numbers of a row are vertex indices, below 4; the last three are skin-vertex
    // indices, below 5. The two halves differ in some rows, so mixing them up is noticed.
    const std::array<std::array<int, 6>, 3> corners = {
        {{0, 1, 2, 0, 1, 2}, {0, 3, 1, 4, 3, 1}, {1, 3, 2, 2, 3, 4}}};
    // In the order Selected, Visible, SkinSelected, which is also their order in the file.
    const std::array<std::array<std::uint8_t, 3>, 3> flags = {{{1, 1, 0}, {0, 0, 1}, {1, 0, 1}}};
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 3; ++k) {
            m.Tris[t].Verts[k] = static_cast<std::int16_t>(corners[t][k]);
            m.Tris[t].SkinVerts[k] = static_cast<std::int16_t>(corners[t][3 + k]);
        }
        // Not the real centre and normal of the triangle, so a reader that recomputed them would
        // be caught.
        m.Tris[t].Centre = Vec3(1.5f * t, -2.0f, 0.125f);
        m.Tris[t].Normal = Vec3(0.0f, 0.6f, -0.8f * t);
        m.Tris[t].Selected = flags[t][0];
        m.Tris[t].Visible = flags[t][1];
        m.Tris[t].SkinSelected = flags[t][2];
    }
    m.FrameNames[0] = MakeName<kFrameNameSize>("stand1");
    // Exactly 16 characters, the full width of the field, again without a closing zero.
    m.FrameNames[1] = MakeName<kFrameNameSize>("abcdefghijklmnop");
    m.FrameNames[2] = MakeName<kFrameNameSize>("run");
    // The value depends on frame and vertex, so exchanged frames or vertices do not compare equal.
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i)
            m.Frames[f][i].SetPos(
                {static_cast<float>(i) + 0.25f * f, -static_cast<float>(f), 3.0f * i - 1e-3f});
    m.Frames[2][3].Reserved1 = 2.5f;
    // The last word has its top bit set and four different bytes, which shows a sign or byte-order
    // mistake.
    m.Frames[2][3].Reserved2 = {7, 0, 0, 0xDEADBEEF};
    m.Frames[2][3].Selected = 1;
    m.Frames[2][3].Visible = 0;
    // These two flags differ from the defaults on purpose: the working vertices are not part of
    // the file, and the round-trip test checks that the flags do not come back.
    m.WorkVerts[1].Selected = 1;
    m.WorkVerts[2].Visible = 0;
}

// Compares what the file stores and leaves the working vertices out. The sizes are asserted before
// the elements are indexed; a failed assert leaves only this helper, and the calling test goes on.
void ExpectSameStoredModel(const TCompleteModel& a, const TCompleteModel& b) {
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        EXPECT_EQ(a.Header.Field(i), b.Header.Field(i)) << "field " << i;
    EXPECT_EQ(a.Skins, b.Skins);
    for (std::size_t i = 0; i < a.Skins.size(); ++i)
        EXPECT_EQ(a.SkinNames[i], b.SkinNames[i]);
    ASSERT_EQ(a.SkinVerts.size(), b.SkinVerts.size());
    for (std::size_t i = 0; i < a.SkinVerts.size(); ++i) {
        EXPECT_EQ(a.SkinVerts[i].S, b.SkinVerts[i].S);
        EXPECT_EQ(a.SkinVerts[i].T, b.SkinVerts[i].T);
        EXPECT_EQ(a.SkinVerts[i].Selected, b.SkinVerts[i].Selected);
    }
    ASSERT_EQ(a.Tris.size(), b.Tris.size());
    for (std::size_t i = 0; i < a.Tris.size(); ++i) {
        EXPECT_EQ(a.Tris[i].Verts, b.Tris[i].Verts);
        EXPECT_EQ(a.Tris[i].SkinVerts, b.Tris[i].SkinVerts);
        EXPECT_EQ(a.Tris[i].Centre, b.Tris[i].Centre);
        EXPECT_EQ(a.Tris[i].Normal, b.Tris[i].Normal);
        EXPECT_EQ(a.Tris[i].Selected, b.Tris[i].Selected);
        EXPECT_EQ(a.Tris[i].Visible, b.Tris[i].Visible);
        EXPECT_EQ(a.Tris[i].SkinSelected, b.Tris[i].SkinSelected);
    }
    EXPECT_EQ(a.FrameNames, b.FrameNames);
    ASSERT_EQ(a.Frames.size(), b.Frames.size());
    for (std::size_t f = 0; f < a.Frames.size(); ++f) {
        ASSERT_EQ(a.Frames[f].size(), b.Frames[f].size());
        for (std::size_t i = 0; i < a.Frames[f].size(); ++i) {
            const auto &va = a.Frames[f][i], &vb = b.Frames[f][i];
            EXPECT_EQ(va.Pos(), vb.Pos());
            EXPECT_EQ(va.Selected, vb.Selected);
            EXPECT_EQ(va.Visible, vb.Visible);
            EXPECT_EQ(va.Reserved1, vb.Reserved1);
            EXPECT_EQ(va.Reserved2, vb.Reserved2);
        }
    }
}

// Writes a native file byte by byte from the record layout, sharing no code with the writer.
struct KstBuilder {
    // The file so far; each method appends at its end, so the order of calls is the layout.
    Bytes b;
    void U8(std::uint8_t v) { b.push_back(v); }
    // Lowest byte first, whatever the byte order of the machine: 0x01020304 is appended as 04 03
    // 02 01.
    void U32(std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I16(std::int16_t v) {
        // The detour through the unsigned type makes the shift well defined for negative values:
        // -1 gives FF FF.
        const auto u = static_cast<std::uint16_t>(v);
        b.push_back(static_cast<std::uint8_t>(u & 0xFF));
        b.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    void F32(float f) {
        std::uint32_t u;
        // Copies the bit pattern, so the exact float is stored, including the sign of a zero.
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Text(const std::string& s, std::size_t width) {
        // Fills up with zeros to the field's width, or cuts a longer text. A text of exactly that
        // width gets no closing zero.
        for (std::size_t i = 0; i < width; ++i)
            b.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    void Zeros(std::size_t n) { b.insert(b.end(), n, 0); }
};

// The file of a model laid out record by record from the layout, sharing no code with the writer.
Bytes LaidOut(const TCompleteModel& m) {
    // Three bytes of tag and seventeen header fields of four bytes make the 71 bytes that the size
    // tests start from.
    KstBuilder k;
    k.Text("KST", 3);
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        k.I32(m.Header.Field(i));
    // The pixels of the skins come first, one skin after the other; their names follow as a block
    // of 64 bytes each.
    for (const auto& skin : m.Skins)
        for (std::uint8_t p : skin)
            k.U8(p);
    for (std::size_t i = 0; i < m.Skins.size(); ++i)
        for (char c : m.SkinNames[i])
            k.U8(static_cast<std::uint8_t>(c));
    // Twelve bytes per skin vertex: two floats, one flag and three zero bytes that fill up the
    // record.
    for (const auto& sv : m.SkinVerts) {
        k.F32(sv.S);
        k.F32(sv.T);
        k.U8(sv.Selected);
        k.Zeros(3);
    }
    // Forty bytes per triangle: six 16-bit indices (12), six floats (24), three flags and one
    // filler byte.
    for (const auto& t : m.Tris) {
        for (auto v : t.Verts)
            k.I16(v);
        for (auto v : t.SkinVerts)
            k.I16(v);
        for (float f : {t.Centre.x, t.Centre.y, t.Centre.z, t.Normal.x, t.Normal.y, t.Normal.z})
            k.F32(f);
        k.U8(t.Selected);
        k.U8(t.Visible);
        k.U8(t.SkinSelected);
        k.Zeros(1);
    }
    // The frame names stand together before the vertices, 16 bytes each, and not in front of their
    // own frame.
    for (const auto& name : m.FrameNames)
        for (char c : name)
            k.U8(static_cast<std::uint8_t>(c));
    for (const auto& frame : m.Frames)
        for (const auto& v : frame) {
            // Thirty-six bytes per vertex: position (12), two flags and two filler bytes (4), one
            // reserved float (4) and four reserved words (16).
            k.F32(v.X);
            k.F32(v.Y);
            k.F32(v.Z);
            k.U8(v.Selected);
            k.U8(v.Visible);
            k.Zeros(2);
            k.F32(v.Reserved1);
            for (auto word : v.Reserved2)
                k.U32(word);
        }
    return k.b;
}

// The rich model's file, as the layout gives it: the damaged files below are built from it.
Bytes RichBytes() {
    TCompleteModel m;
    MakeRichModel(m);
    return LaidOut(m);
}

// Overwrites in place and keeps the file's length, so a changed count no longer matches the data
// behind the header. The four bytes must lie inside the buffer.
void PutI32(Bytes& b, std::size_t offset, std::int32_t v) {
    for (int k = 0; k < 4; ++k)
        b[offset + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
}
void PutI16(Bytes& b, std::size_t offset, std::int16_t v) {
    b[offset] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF);
    b[offset + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}
// Skips the tag of three bytes: the triangle count is field 8 and stands at byte 3 + 32 = 35.
std::size_t HeaderOffset(int field) {
    return 3 + 4 * static_cast<std::size_t>(field);
}
// Header field numbers in file order.
enum Field {
    // The values come from the order of the names, so an entry must not be moved or left out. The
    // list ends at the frame count because no damage function touches the offsets that follow.
    kIdent,
    kVersion,
    kSkinW,
    kSkinH,
    kFrameSize,
    kSkins,
    kVerts,
    kSkinVerts,
    kTris,
    kGlCmds,
    kFrames
};

// Rich model section offsets.
constexpr std::size_t kRichTrisOffset = 71 + 2 * 12 + 2 * 64 + 5 * 12;

// A model that tells whether a refused load touched it.
void MakeSentinel(TCompleteModel& m) {
    // The frame name is changed afterwards, so a target that was reset to the start-up model also
    // differs from the sentinel.
    MakeStartupModel(m);
    m.FrameNames[0] = MakeName<kFrameNameSize>("sentinel");
}
void ExpectSentinel(const TCompleteModel& m) {
    // Checked first because the lines below index into the arrays. The sizes tell whether a
    // refused load had already begun to allocate for the new counts.
    ASSERT_FALSE(m.Empty);
    EXPECT_EQ(m.Header.Ident, kIdentMDL);
    EXPECT_EQ(m.Header.SkinWidth, 256);
    ASSERT_EQ(m.FrameNames.size(), 1u);
    EXPECT_EQ(NameToString(m.FrameNames[0]), "sentinel");
    ASSERT_EQ(m.Skins.size(), 1u);
    // One skin of 256 x 256 pixels.
    EXPECT_EQ(m.Skins[0].size(), 65536u);
    EXPECT_EQ(m.SkinVerts.size(), 1u);
}

} // namespace

// The saved file is checked in two ways, by reading it back and against bytes laid out by hand.
// The round trip alone would miss a mistake that writer and reader have in common.
TEST_F(NativeFileTest, RoundTripKeepsEverythingStored) {
    TCompleteModel original, loaded;
    MakeRichModel(original);
    ASSERT_TRUE(SaveNative(original, Path("rich.kst")).Ok());
    ASSERT_TRUE(LoadNative(loaded, Path("rich.kst")).Ok());
    ExpectSameStoredModel(original, loaded);
    EXPECT_FALSE(loaded.Empty);
    EXPECT_EQ(NameToString(loaded.FrameNames[1]), "abcdefghijklmnop");
    EXPECT_EQ(NameToString(loaded.SkinNames[1]), std::string(64, 'n'));
    EXPECT_EQ(loaded.Tris[1].Visible, 0) << "hidden triangles stay hidden";
    // The working vertices are not stored: they come back fresh, so hidden vertices are visible again.
    ASSERT_EQ(loaded.WorkVerts.size(), 4u);
    // The positions are zero, not those of frame 0: filling the working frame is left to the load
    // dispatch, not to this reader.
    for (const auto& v : loaded.WorkVerts) {
        EXPECT_EQ(v.Pos(), Vec3(0, 0, 0));
        EXPECT_EQ(v.Selected, 0);
        EXPECT_EQ(v.Visible, 1);
    }
    EXPECT_EQ(ReadFile(Path("rich.kst")), LaidOut(original));
    // The in-memory form must equal the file, so other tests may use either of them.
    EXPECT_EQ(NativeBytes(original), LaidOut(original));
}

TEST_F(NativeFileTest, LoadKeepsTheTargetsBones) {
    TCompleteModel model, target;
    MakeRichModel(model);
    ASSERT_TRUE(SaveNative(model, Path("rich.kst")).Ok());
    // Bones are not in the file. Comparing the pointer after the load shows that the same bone
    // object is still there, not a copy.
    TBone* bone = target.Bones.CreateBone(1, 2, 3);
    ASSERT_TRUE(LoadNative(target, Path("rich.kst")).Ok());
    EXPECT_EQ(target.Bones.First(), bone);
}

TEST_F(NativeFileTest, StartupModelFileSize) {
    TCompleteModel m;
    MakeStartupModel(m);
    ASSERT_TRUE(SaveNative(m, Path("startup.kst")).Ok());
    // 71 for tag and header, 65536 for the skin, 64 for its name, 12 for one skin vertex and 16
    // for one frame name make 65699; there are no triangles and no frame vertices.
    EXPECT_EQ(fs::file_size(Path("startup.kst")), 65699u);
    const Bytes b = ReadFile(Path("startup.kst"));
    ASSERT_EQ(b.size(), 65699u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "KST");
    // The ident is a number in the header; stored lowest byte first, it reads as text in the file.
    EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 7), "IDPO");
    // Without vertices the frame name is the last 16 bytes of the file, and the text takes the
    // first seven of them.
    EXPECT_EQ(std::string(b.end() - 16, b.end() - 9), "Frame 1");
}

TEST_F(NativeFileTest, FileSizeFollowsTheHeader) {
    // An empty header leaves just the tag and the header itself.
    TModelHeader h;
    EXPECT_EQ(NativeFileSize(h), 71u);
    // 32 skins of almost 2^31 by 2^31 pixels come to about 2^67 bytes, more than 64 bits can
    // count.
    h.NumSkins = 32;
    h.SkinWidth = INT_MAX;
    h.SkinHeight = INT_MAX;
    EXPECT_FALSE(NativeFileSize(h)) << "no file can be that long; the sum must not wrap round";
    // A file without skins still names a skin size, which later sizes the skin editor's surface.
    h = TModelHeader{};
    // The side limit is 16384, so 16385 is the first refused value. The file size would not reveal
    // it, since without skins the product never enters the sum.
    h.SkinWidth = 16385;
    h.SkinHeight = 1;
    EXPECT_FALSE(NativeFileSize(h)) << "a skin side over the limit is refused even without skins";
    h.SkinWidth = 16384;
    EXPECT_EQ(NativeFileSize(h), 71u);
    h = TModelHeader{};
    // The frame, vertex and skin-vertex counts are at their highest allowed values. The triangle
    // records alone take 85,899,345,880 bytes, so the sum has to be formed in 64 bits.
    h.NumFrames = 2048;
    h.NumVerts = 32767;
    h.NumTris = INT_MAX;
    h.NumSkinVerts = 32767;
    EXPECT_EQ(NativeFileSize(h),
              71u + 32767u * 12u + static_cast<std::uint64_t>(INT_MAX) * 40u + 2048u * (16u + 32767u * 36u));
}

struct BadFileCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get their
    // constants from the header-offset helpers.
    void (*damage)(Bytes&);
};

// Lets a failing test name the kind of damage instead of printing the struct's bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.what;
}

// Joins the file fixture with a parameter, since NativeFileTest itself has to stay usable for
// ordinary tests.
class NativeRefusalTest : public NativeFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(NativeRefusalTest, RefusedAndTargetUntouched) {
    Bytes bytes = RichBytes();
    // The triangle section starts at byte 71 + 24 + 128 + 60 = 283. "VertexIndexAtCount" thus
    // writes 4 at 283 + 40 + 2 = 325, the second corner of the second triangle; with four vertices
    // the highest valid index is 3.
    GetParam().damage(bytes);
    TCompleteModel target;
    MakeSentinel(target);
    // Memory and file are tested one after the other on the same target, so the sentinel is
    // checked in between to show which of them changed it.
    EXPECT_FALSE(LoadNativeFromMemory(target, bytes.data(), bytes.size()).Ok());
    ExpectSentinel(target);
    WriteFile(Path("bad.kst"), bytes);
    // A damaged file has to come back as a failed result; an exception, for instance from a huge
    // allocation, fails the test.
    EXPECT_NO_THROW(EXPECT_FALSE(LoadNative(target, Path("bad.kst")).Ok()));
    ExpectSentinel(target);
}

// Some rows keep the length plausible: in "NegativeSkinSize" -4 times -3 is 12, the true skin
// size, so the file length still adds up and only a check of each side can refuse it. The
// trailing-data rows need an exact match of the length, not just enough bytes.
INSTANTIATE_TEST_SUITE_P(
    Damaged, NativeRefusalTest,
    ::testing::Values(
        BadFileCase{"Md2Tag", [](Bytes& b) { b[2] = 'P', b[1] = 'D', b[0] = 'I'; }},
        BadFileCase{"LowerCaseTag", [](Bytes& b) { b[0] = 'k'; }},
        BadFileCase{"ThirtyThreeSkins", [](Bytes& b) { PutI32(b, HeaderOffset(kSkins), 33); }},
        BadFileCase{"TooManyFrames", [](Bytes& b) { PutI32(b, HeaderOffset(kFrames), 2049); }},
        BadFileCase{"NegativeVerts", [](Bytes& b) { PutI32(b, HeaderOffset(kVerts), -1); }},
        BadFileCase{"NegativeTris", [](Bytes& b) { PutI32(b, HeaderOffset(kTris), -3); }},
        BadFileCase{"NegativeFrames", [](Bytes& b) { PutI32(b, HeaderOffset(kFrames), -1); }},
        BadFileCase{"VertsBeyondIndexRange", [](Bytes& b) { PutI32(b, HeaderOffset(kVerts), 32768); }},
        BadFileCase{"SkinVertsBeyondIndexRange",
                    [](Bytes& b) { PutI32(b, HeaderOffset(kSkinVerts), 32768); }},
        BadFileCase{"NegativeSkinWidth", [](Bytes& b) { PutI32(b, HeaderOffset(kSkinW), -4); }},
        BadFileCase{
            "NegativeSkinSize",
            [](Bytes& b) { PutI32(b, HeaderOffset(kSkinW), -4), PutI32(b, HeaderOffset(kSkinH), -3); }},
        BadFileCase{"SkinsLargerThanFile", [](Bytes& b) { PutI32(b, HeaderOffset(kSkinW), 1 << 20); }},
        BadFileCase{"OneTriangleMore", [](Bytes& b) { PutI32(b, HeaderOffset(kTris), 4); }},
        BadFileCase{"OneTriangleLess", [](Bytes& b) { PutI32(b, HeaderOffset(kTris), 2); }},
        BadFileCase{"TrailingByte", [](Bytes& b) { b.push_back(0); }},
        BadFileCase{"TrailingRecord", [](Bytes& b) { b.insert(b.end(), 36, 0); }},
        BadFileCase{"VertexIndexAtCount", [](Bytes& b) { PutI16(b, kRichTrisOffset + 40 + 2, 4); }},
        BadFileCase{"NegativeVertexIndex", [](Bytes& b) { PutI16(b, kRichTrisOffset + 80 + 4, -1); }},
        BadFileCase{"SkinVertexIndexAtCount", [](Bytes& b) { PutI16(b, kRichTrisOffset + 6, 5); }},
        BadFileCase{"NegativeSkinVertexIndex",
                    [](Bytes& b) { PutI16(b, kRichTrisOffset + 80 + 10, -32768); }},
        BadFileCase{"HugeCountsInTinyFile",
                    [](Bytes& b) {
                        // Cuts the file down to its header and then announces 2^45 bytes of skins.
                        // The counts have to be checked before memory is requested for them.
                        b.resize(71);
                        PutI32(b, HeaderOffset(kSkins), 32);
                        PutI32(b, HeaderOffset(kSkinW), 1 << 20);
                        PutI32(b, HeaderOffset(kSkinH), 1 << 20);
                        PutI32(b, HeaderOffset(kFrames), 2048);
                        PutI32(b, HeaderOffset(kVerts), 32767);
                        PutI32(b, HeaderOffset(kTris), INT_MAX);
                    }},
        BadFileCase{"HeaderOnlyPart", [](Bytes& b) { b.resize(40); }},
        BadFileCase{"Nothing", [](Bytes& b) { b.clear(); }}),
    [](const ::testing::TestParamInfo<BadFileCase>& p) { return std::string(p.param.what); });

TEST_F(NativeFileTest, TruncatedFilesAreRefusedAtEveryCut) {
    // 883 bytes, short enough to try each possible length in memory.
    const Bytes full = RichBytes();
    TCompleteModel target;
    MakeSentinel(target);
    // Starts at 0, the empty buffer, and stops one byte before the full file. One target serves
    // the whole loop, because a refused load must leave it as it was.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        ASSERT_FALSE(LoadNativeFromMemory(target, full.data(), cut).Ok()) << "cut at " << cut;
        ExpectSentinel(target);
    }
    // Through real files at the section boundaries and between them.
    for (std::size_t cut : {std::size_t{2}, std::size_t{3}, std::size_t{70}, std::size_t{71}, std::size_t{95},
                            kRichTrisOffset - 1, kRichTrisOffset + 39, full.size() - 36, full.size() - 1}) {
        // A selection of the cuts: inside and just after the tag, around the end of the header
        // (70, 71), after the skin pixels (95), around the triangles, and one vertex record or one
        // byte short.
        WriteFile(Path("cut.kst"), Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_FALSE(LoadNative(target, Path("cut.kst")).Ok()) << "cut at " << cut;
        ExpectSentinel(target);
    }
}

TEST_F(NativeFileTest, UnreadablePathsAreRefused) {
    TCompleteModel target;
    MakeSentinel(target);
    EXPECT_FALSE(LoadNative(target, Path("missing.kst")).Ok());
    // On Linux a directory can be opened for reading, and only the read itself fails, so checking
    // the open alone would not be enough.
    fs::create_directory(Path("dir.kst"));
    EXPECT_FALSE(LoadNative(target, Path("dir.kst")).Ok());
    ExpectSentinel(target);
}

TEST_F(NativeFileTest, ModelThatBreaksItsCountsIsNotWritten) {
    struct Case {
        const char* what;
        // Changes one thing in a model that is otherwise consistent, so each refusal has a single
        // cause.
        void (*spoil)(TCompleteModel&);
    };
    const Case cases[] = {
        {"triangle index past the vertices", [](TCompleteModel& m) { m.Tris[0].Verts[2] = 4; }},
        {"skin-vertex index past the skin vertices", [](TCompleteModel& m) { m.Tris[2].SkinVerts[0] = 5; }},
        {"fewer frame arrays than frames", [](TCompleteModel& m) { m.Frames.pop_back(); }},
        {"short frame", [](TCompleteModel& m) { m.Frames[1].pop_back(); }},
        {"skin of the wrong size", [](TCompleteModel& m) { m.Skins[1].push_back(0); }},
        {"thirty-three skins",
         [](TCompleteModel& m) {
             // Header and skin array agree here and each skin has the right 12 pixels; the model
             // breaks only the limit of 32 skins.
             m.Header.NumSkins = 33;
             m.Skins.resize(33, std::vector<std::uint8_t>(12));
         }},
    };
    const Bytes before = {'o', 'l', 'd'};
    for (const auto& c : cases) {
        TCompleteModel m;
        MakeRichModel(m);
        c.spoil(m);
        // Written anew for each case, so one case cannot hide damage done by an earlier one.
        WriteFile(Path("keep.kst"), before);
        // The index cases use 4 and 5, the first values past four vertices and five skin vertices.
        // A model like that would produce a file the reader refuses, so the save has to stop
        // before it touches the old one.
        EXPECT_FALSE(SaveNative(m, Path("keep.kst")).Ok()) << c.what;
        EXPECT_FALSE(NativeBytes(m)) << c.what;
        EXPECT_EQ(ReadFile(Path("keep.kst")), before) << c.what;
    }
}

// A write that fails half-way is one row of the table in FailedWriteTest.cpp, with every other writer.
TEST_F(NativeFileTest, TargetsThatCannotBeWrittenAreRefused) {
    TCompleteModel m;
    MakeStartupModel(m);
    // The target is a directory, a pipe, or its directory does not exist.
    fs::create_directory(Path("taken.kst"));
    // A save that renames a temporary file into place fails on a directory at the last step, which
    // makes this a test of the clean-up too.
    EXPECT_FALSE(SaveNative(m, Path("taken.kst")).Ok());
    EXPECT_TRUE(fs::is_directory(Path("taken.kst")));
    // Nobody reads from this pipe, so simply opening it for writing would block for ever; the save
    // has to notice the file type beforehand.
    ASSERT_EQ(::mkfifo(Path("pipe.kst").c_str(), 0600), 0);
    EXPECT_FALSE(SaveNative(m, Path("pipe.kst")).Ok());
    EXPECT_TRUE(fs::is_fifo(Path("pipe.kst"))) << "a pipe is not replaced by a regular file";
    EXPECT_FALSE(SaveNative(m, Path("no/such/dir/x.kst")).Ok());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_))
        left.push_back(e.path().filename().string());
    // The directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"pipe.kst", "taken.kst"}))
        << "no temporary file is left behind";
}

TEST_F(NativeFileTest, SaveReplacesAndKeepsPermissionsAndLinks) {
    TCompleteModel m;
    MakeRichModel(m);
    WriteFile(Path("real.kst"), {'x'});
    // Mode 0640 differs from what a newly created file usually gets, so a replacement that did not
    // take over the old permissions would be seen.
    fs::permissions(Path("real.kst"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link's target is relative, so it is resolved from the directory of the link and not from
    // the working directory.
    fs::create_symlink("real.kst", Path("link.kst"));
    ASSERT_TRUE(SaveNative(m, Path("link.kst")).Ok());
    // Renaming a new file onto the link's own path would replace the link and leave real.kst with
    // its old content; the save has to follow the link first.
    EXPECT_TRUE(fs::is_symlink(Path("link.kst")));
    EXPECT_EQ(ReadFile(Path("real.kst")), LaidOut(m));
    // The mask leaves out the set-id and sticky bits and compares only the read, write and execute
    // bits.
    EXPECT_EQ(fs::status(Path("real.kst")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

namespace {

// The finished bytes together with the positions of frame 0, which the test compares with the
// loaded model.
struct IndependentModel {
    Bytes file;
    std::vector<Vec3> frame0;
};

// Two 3 x 2 skins, four skin vertices, two flagged triangles, four vertices over three frames.
// Centres and normals are those of frame 0, so loading through the dispatch (which recomputes them)
// and saving again gives the same bytes.
IndependentModel BuildIndependentFile() {
    const int numVerts = 4, numFrames = 3;
    // Three vertex indices, then three skin-vertex indices. In the second triangle the halves
    // differ, (0, 3, 1) and (3, 2, 1), so a swap is noticed.
    const std::vector<std::array<int, 6>> tris = {{0, 1, 2, 0, 1, 2}, {0, 3, 1, 3, 2, 1}};
    const std::vector<std::array<std::uint8_t, 3>> triFlags = {{1, 0, 1}, {0, 1, 1}};
    // No coordinate is -0: the working copy turns it into +0, and the recomputed centre would differ.
    auto position = [](int f, int i) {
        // For frame 2 and vertex 1 this gives x = 3 + 2 = 5, y = 0 and z = 0.25 * 2 = 0.5, the
        // position that the test checks by hand.
        return Vec3(static_cast<float>(i % 2) * 3.0f + static_cast<float>(f),
                    static_cast<float>(i / 2) * 2.0f, i == 3 ? 1.5f : 0.25f * static_cast<float>(f));
    };
    IndependentModel out;
    for (int i = 0; i < numVerts; ++i)
        out.frame0.push_back(position(0, i));

    KstBuilder k;
    k.Text("KST", 3);
    // Field by field in file order. The last offset, 999, does not fit the length of this file and
    // has to come through unchanged: the reader keeps such fields and does not use them to find
    // data.
    const std::int32_t header[17] = {kIdentMD2, 8,         3,  2,  56, 2,   numVerts, 4,  2,
                                     9,         numFrames, 68, 80, 96, 176, 232,      999};
    for (auto v : header)
        k.I32(v);
    // Counts down from 250 to 245 in the first skin and from 244 to 239 in the second.
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 6; ++p)
            k.U8(static_cast<std::uint8_t>(250 - s * 6 - p));
    k.Text("models/a/skin0.pcx", 64);
    k.Text("models/a/skin1.pcx", 64);
    for (int s = 0; s < 4; ++s) {
        // Skin vertex 3 gets S = 2.25 and T = 0.5, the values checked after loading.
        k.F32(static_cast<float>(s) * 0.75f);
        k.F32(2.0f - static_cast<float>(s) * 0.5f);
        k.U8(s == 2 ? 1 : 0);
        k.Zeros(3);
    }
    // The model is used only for its UpdateTriangle. Centre and normal come from the program's own
    // calculation because the recomputed floats must match to the last bit when the tool converts
    // the file.
    TCompleteModel calc;
    std::vector<TModelVertex> verts(numVerts);
    for (int i = 0; i < numVerts; ++i)
        verts[i].SetPos(out.frame0[i]);
    for (std::size_t t = 0; t < tris.size(); ++t) {
        // The corners have to be set before UpdateTriangle, which looks the positions up through
        // them.
        TModelTriangle tri;
        for (int c = 0; c < 3; ++c)
            tri.Verts[c] = static_cast<std::int16_t>(tris[t][c]);
        calc.UpdateTriangle(tri, verts);
        for (int c = 0; c < 6; ++c)
            k.I16(static_cast<std::int16_t>(tris[t][c]));
        for (float f : {tri.Centre.x, tri.Centre.y, tri.Centre.z, tri.Normal.x, tri.Normal.y, tri.Normal.z})
            k.F32(f);
        // Selected, Visible and SkinSelected; the first triangle is hidden, so the conversion also
        // shows that loading does not make it visible.
        for (auto flag : triFlags[t])
            k.U8(flag);
        k.Zeros(1);
    }
    k.Text("stand", 16);
    // Sixteen characters, so this name too has no closing zero in the file.
    k.Text("walk0123456789ab", 16);
    k.Text("x", 16);
    for (int f = 0; f < numFrames; ++f)
        for (int i = 0; i < numVerts; ++i) {
            const Vec3 p = position(f, i);
            k.F32(p.x);
            k.F32(p.y);
            k.F32(p.z);
            // Not selected, but visible; two filler bytes follow.
            k.U8(0);
            k.U8(1);
            k.Zeros(2);
            k.F32(1.0f);
            k.Zeros(16);
        }
    out.file = k.b;
    return out;
}

struct ToolRun {
    // Stays -1 when the tool did not end normally, which no real exit status can be.
    int status = -1;
    std::string out, err;
};

// Goes through the shell, so the caller has to quote paths inside `args`. The output files lie in
// the test's directory and are overwritten by the next run, which is why their contents are read
// before returning.
ToolRun RunTool(const std::string& args, const fs::path& dir) {
    const std::string outFile = (dir / "tool.out").string(), errFile = (dir / "tool.err").string();
    const std::string cmd =
        std::string("'") + KARST_BIN_DIR + "/karst-tool' " + args + " >'" + outFile + "' 2>'" + errFile + "'";
    const int raw = std::system(cmd.c_str());
    ToolRun r;
    // std::system returns a wait status, not the exit status itself, and has to be taken apart.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const Bytes o = ReadFile(outFile), e = ReadFile(errFile);
    r.out.assign(o.begin(), o.end());
    r.err.assign(e.begin(), e.end());
    return r;
}

} // namespace

TEST_F(NativeFileTest, IndependentlyWrittenFileLoadsPrintsAndConvertsUnchanged) {
    const IndependentModel built = BuildIndependentFile();
    const std::size_t expectedSize = 71 + 2 * 6 + 2 * 64 + 4 * 12 + 2 * 40 + 3 * 16 + 3 * 4 * 36;
    // Checks the builder before it is used as a yardstick: 71 + 12 + 128 + 48 + 80 + 48 + 432 =
    // 819 bytes.
    ASSERT_EQ(built.file.size(), expectedSize);
    WriteFile(Path("a.kst"), built.file);

    TCompleteModel m;
    ASSERT_TRUE(LoadNative(m, Path("a.kst")).Ok());
    EXPECT_EQ(m.Header.Ident, kIdentMD2);
    EXPECT_EQ(m.Header.OfsEnd, 999);
    EXPECT_EQ(m.Header.NumGlCmds, 9);
    ASSERT_EQ(m.Skins.size(), 2u);
    EXPECT_EQ(m.Skins[1], (std::vector<std::uint8_t>{244, 243, 242, 241, 240, 239}));
    EXPECT_EQ(NameToString(m.SkinNames[1]), "models/a/skin1.pcx");
    ASSERT_EQ(m.SkinVerts.size(), 4u);
    EXPECT_EQ(m.SkinVerts[3].S, 2.25f);
    EXPECT_EQ(m.SkinVerts[3].T, 0.5f);
    EXPECT_EQ(m.SkinVerts[2].Selected, 1);
    ASSERT_EQ(m.Tris.size(), 2u);
    EXPECT_EQ(m.Tris[1].Verts, (std::array<std::int16_t, 3>{0, 3, 1}));
    EXPECT_EQ(m.Tris[1].SkinVerts, (std::array<std::int16_t, 3>{3, 2, 1}));
    EXPECT_EQ(m.Tris[0].Selected, 1);
    EXPECT_EQ(m.Tris[0].Visible, 0);
    EXPECT_EQ(m.Tris[1].Visible, 1);
    EXPECT_EQ(m.Tris[1].SkinSelected, 1);
    ASSERT_EQ(m.FrameNames.size(), 3u);
    EXPECT_EQ(NameToString(m.FrameNames[1]), "walk0123456789ab");
    ASSERT_EQ(m.Frames.size(), 3u);
    EXPECT_EQ(m.Frames[0][3].Pos(), built.frame0[3]);
    // The hand-computed position confirms the order of frames and vertices independently of the
    // builder's stored frame.
    EXPECT_EQ(m.Frames[2][1].Pos(), Vec3(5.0f, 0.0f, 0.5f));

    // The expected text shows the ident as a plain decimal number, 844121161, which is "IDP2" read
    // lowest byte first. The value 56 in the last line is the header's frame size field.
    const ToolRun info = RunTool("info '" + Path("a.kst") + "'", dir_);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out,
              "File Name: " + Path("a.kst") +
                  "\n \nID: 844121161\nVersion: 8\nNumber of Skins: 2\nSkin Width: 3\nSkin Height: 2\n"
                  "Number of Vertices: 4\nNumber of Skin Vertices: 4\nNumber of Faces: 2\n"
                  "Number of Frames: 3\nAverage Size of Triangles: 56\n");

    const ToolRun convert = RunTool("convert '" + Path("a.kst") + "' '" + Path("b.kst") + "'", dir_);
    EXPECT_EQ(convert.status, 0) << convert.err;
    const Bytes converted = ReadFile(Path("b.kst"));
    // The equal length is asserted first because std::mismatch is given no end for the second
    // range.
    ASSERT_EQ(converted.size(), built.file.size());
    // Reports the first differing byte, which points to the section at fault better than a dump of
    // both files would.
    const auto diff = std::mismatch(converted.begin(), converted.end(), built.file.begin());
    EXPECT_TRUE(diff.first == converted.end())
        << "first difference at byte " << (diff.first - converted.begin());
}

// Root may write any file, so as root the save runs in a child process that has become "nobody"
// (uid and gid 65534 when the system has no such user); the directory belongs to that user, so only
// the file's own read-only mode stands in the way (replacing it by rename would get past it).
TEST_F(NativeFileTest, ReadOnlyTargetIsNotReplaced) {
    const Bytes before = {'k', 'e', 'e', 'p'};
    WriteFile(Path("ro.kst"), before);
    fs::permissions(Path("ro.kst"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // An ordinary user runs the same child without changing identity, since the read-only mode
    // already binds that user.
    const bool asRoot = ::geteuid() == 0;
    uid_t uid = 65534;
    gid_t gid = 65534;
    // getpwnam returns null when there is no such user, and the fallback numbers stay in force.
    if (const passwd* nobody = ::getpwnam("nobody")) uid = nobody->pw_uid, gid = nobody->pw_gid;
    if (asRoot) {
        // Must be done before the fork, while the process still is root. The directory is handed
        // over as well, so that creating and renaming files in it would be allowed.
        ASSERT_EQ(::chown(dir_.c_str(), uid, gid), 0);
        ASSERT_EQ(::chown(Path("ro.kst").c_str(), uid, gid), 0);
    }
    // Giving up root cannot be undone, so it happens in a child and the test process keeps the
    // rights it needs to clean up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: changing groups needs root, so the user id goes last. Clearing the
        // supplementary groups removes access that root's groups might still grant.
        if (asRoot && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(10);
        if (::geteuid() == 0) ::_exit(11); // still root: the test would prove nothing
        // Built after the change of user, so the save below runs entirely with the lowered rights.
        TCompleteModel m;
        MakeStartupModel(m);
        // The same user may write beside it: the refusal is the read-only file's.
        if (!SaveNative(m, Path("beside.kst")).Ok()) ::_exit(12);
        ::_exit(SaveNative(m, Path("ro.kst")).Ok() ? 13 : 0);
    }
    int status = 0;
    // Each exit status names the step that went wrong, because a failed check inside the child
    // would not reach the test's result.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not become nobody, 11: still root, 12: the directory "
                                         "was not writable, 13: the read-only file was replaced";
    // Looks at the file itself, so a save that reported a refusal but had already changed the
    // contents fails as well.
    EXPECT_EQ(ReadFile(Path("ro.kst")), before);
    EXPECT_TRUE(fs::exists(Path("beside.kst")));
}
