/*
 * Tests reading and writing MDL files in memory and, for the save path, on disk. The reader tests
 * assemble a file section by section with a small byte builder, load it and compare the model or
 * the error message with values worked out by hand. The writer tests encode generated or real
 * models, then inspect bytes at computed offsets, load the result back, or compare it with a
 * separately written encoder. Where assimp is available, it serves as a second reader of the
 * written geometry.
 */
#include "formats/Mdl.h"
#include "LiteralMd2.h"
#include "Md2TestModels.h"
#include "formats/Md2.h"
#include "formats/ModelFile.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>

#ifdef KARST_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <unistd.h>
#endif

namespace karst {
namespace {

using testmodels::MakeTorus;

// Builds MDL files field by field.
struct MdlFile {
    // The file so far. The helpers only append, so a test must call them in file order: header,
    // skins, texture coordinates, triangles, frames.
    std::vector<std::uint8_t> b;
    void I32(std::int32_t v) { literal::PutI32(b, v); }
    void F32(float v) { literal::PutF32(b, v); }
    void Bytes(std::initializer_list<int> bytes) {
        for (int v : bytes)
            b.push_back(static_cast<std::uint8_t>(v));
    }

    // Appends 84 bytes: tag and version, scale at offset 8, origin at 20, the counts from 48
    // (vertices at 60) and a last float at 80. Tests that patch or read raw bytes rely on these
    // offsets. The skin and frame arguments count entries, and a group is one entry however many
    // images or frames it holds.
    void Header(int skins, int w, int h, int verts, int tris, int frames, const float scale[3],
                const float origin[3]) {
        I32(kIdentMDL);
        I32(6);
        for (int i = 0; i < 3; ++i)
            F32(scale[i]);
        for (int i = 0; i < 3; ++i)
            F32(origin[i]);
        F32(10.0f);
        for (int i = 0; i < 3; ++i)
            F32(0.0f);
        for (int v : {skins, w, h, verts, tris, frames, 0, 0})
            I32(v);
        F32(0.0f);
    }
    // Pixel i gets value + i, cut to a byte, so a check on one pixel shows both which image was
    // read and whether it began at the right byte.
    void Image(int w, int h, int value) {
        for (int i = 0; i < w * h; ++i)
            b.push_back(static_cast<std::uint8_t>(value + i));
    }
    // Appends 24 bytes plus 4 per vertex: the two corners of the bounding box, a 16-byte name,
    // then x, y, z and a fourth byte for each vertex. The box is fixed at 0 to 255 and not
    // computed from the vertices. Shorter names are padded with zeros and longer ones are cut.
    void FrameRecord(const std::string& name, const std::vector<std::array<int, 3>>& verts) {
        Bytes({0, 0, 0, 0, 255, 255, 255, 0});
        for (std::size_t i = 0; i < 16; ++i)
            b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
        for (const auto& v : verts)
            Bytes({v[0], v[1], v[2], 0});
    }
};

// The scales are powers of two and the origins whole numbers, so the decoded positions are exact
// in float and the tests can compare them with EXPECT_EQ.
const float kScale[3] = {0.5f, 1.0f, 2.0f};
const float kOrigin[3] = {-10.0f, 0.0f, 5.0f};

// Four vertices, two triangles (one front-facing, one back-facing), 8 x 4 skin.
void Geometry(MdlFile& f, std::array<int, 4> onSeam = {0, 0, 0, 0}) {
    const int st[4][2] = {{1, 1}, {2, 3}, {6, 2}, {9, 1}}; // the last s lies outside the 8-pixel skin
    // Each texture coordinate is a seam flag, s and t, 12 bytes in all. The section therefore
    // takes 48 bytes, and the triangles start right after it.
    for (int i = 0; i < 4; ++i) {
        f.I32(onSeam[static_cast<std::size_t>(i)]);
        f.I32(st[i][0]);
        f.I32(st[i][1]);
    }
    // A triangle is its facing flag and three vertex indices, 16 bytes. The flag is 1 for the
    // front-facing triangle here and 0 for the back-facing one below.
    f.I32(1);
    for (int v : {0, 1, 2})
        f.I32(v);
    f.I32(0);
    for (int v : {2, 1, 3})
        f.I32(v);
}
// Only x depends on base: vertex i gets x = base + i, while y and z are the same for every base.
// Frames built with different bases can thus be told apart by x alone. The base must stay at 252
// or below for the x values to fit a byte.
std::vector<std::array<int, 3>> Verts(int base) {
    return {{base, 1, 2}, {base + 1, 3, 4}, {base + 2, 5, 6}, {base + 3, 7, 8}};
}

struct Loaded {
    int result;
    std::vector<RecordedMessage> messages;
};
// The reader's status and the message boxes its result holds.
Loaded Load(TCompleteModel& m, const std::vector<std::uint8_t>& bytes) {
    const Outcome r = LoadMDLFromMemory(m, bytes.data(), bytes.size());
    Loaded l{r.Ok() ? 1 : 0, {}};
    // Text and title come from the reader's messages. The buttons are filled in as Ok here, so
    // they say nothing about the reader.
    for (const UserMessage& message : r.Messages())
        l.messages.push_back({message.text, message.title, MsgButtons::Ok});
    return l;
}

TEST(MdlReader, SkinGroupsBecomeConsecutiveSkins) {
    MdlFile f;
    f.Header(2, 8, 4, 4, 2, 1, kScale, kOrigin);
    f.I32(1); // a group of three
    // The group's image count is followed by one float per image and then by the images
    // themselves, which carry no type of their own.
    f.I32(3);
    for (int i = 0; i < 3; ++i)
        f.F32(0.1f * static_cast<float>(i + 1));
    // The images start at 0, 10 and 20, so pixel 31 of the third one must be 20 + 31 = 51.
    for (int i = 0; i < 3; ++i)
        f.Image(8, 4, 10 * i);
    // Type 0 is a single skin, with its pixels directly after the type. The two entries hold 3 + 1
    // = 4 images, which is the count the model must report in place of the header's 2.
    f.I32(0);
    f.Image(8, 4, 100);
    Geometry(f);
    f.I32(0);
    f.FrameRecord("stand", Verts(0));
    TCompleteModel m;
    const Loaded l = Load(m, f.b);
    ASSERT_EQ(l.result, 1);
    EXPECT_TRUE(l.messages.empty());
    ASSERT_EQ(m.Skins.size(), 4u);
    EXPECT_EQ(m.Header.NumSkins, 4);
    EXPECT_EQ(m.Skins[1][0], 10);
    EXPECT_EQ(m.Skins[2][31], 20 + 31);
    EXPECT_EQ(m.Skins[3][0], 100);
    // The tag and version of the file do not carry over into the loaded model's header.
    EXPECT_EQ(m.Header.Ident, 0);
    EXPECT_EQ(m.Header.Version, 0);
}

TEST(MdlReader, SkinsWithoutPixelsAreEmpty) {
    MdlFile f;
    f.Header(1, 0, 4, 4, 2, 1, kScale, kOrigin);
    // With a width of 0 the entry consists of its type alone, and the texture coordinates follow
    // at once.
    f.I32(0);
    Geometry(f);
    f.I32(0);
    f.FrameRecord("stand", Verts(0));
    TCompleteModel m;
    ASSERT_EQ(Load(m, f.b).result, 1);
    ASSERT_EQ(m.Skins.size(), 1u);
    EXPECT_TRUE(m.Skins[0].empty());
}

TEST(MdlReader, FrameGroupsBecomeConsecutiveFrames) {
    // A group of one still has the count, bounds and float of a group, so it must not be read like
    // a single frame.
    for (int groupSize : {4, 1}) {
        SCOPED_TRACE(groupSize);
        MdlFile f;
        f.Header(0, 8, 4, 4, 2, 2, kScale, kOrigin);
        Geometry(f);
        f.I32(1); // a group
        f.I32(groupSize);
        // The group has its own bounds ahead of the floats, in addition to those inside each frame
        // record.
        f.Bytes({0, 0, 0, 0, 255, 255, 255, 0});
        for (int i = 0; i < groupSize; ++i)
            f.F32(0.1f);
        // The records of a group follow each other without type fields; only the entry as a whole
        // has one.
        for (int i = 0; i < groupSize; ++i)
            f.FrameRecord("run" + std::to_string(i + 1), Verts(10 * i));
        f.I32(0);
        f.FrameRecord("stand", Verts(200));
        TCompleteModel m;
        ASSERT_EQ(Load(m, f.b).result, 1);
        ASSERT_EQ(m.Frames.size(), static_cast<std::size_t>(groupSize + 1));
        EXPECT_EQ(m.Header.NumFrames, groupSize + 1);
        for (int i = 0; i < groupSize; ++i) {
            EXPECT_EQ(NameToString(m.FrameNames[static_cast<std::size_t>(i)]), "run" + std::to_string(i + 1));
            // Vertex 1 has x byte 10 * i + 1, so the second frame gives 11 * 0.5 - 10 = -4.5.
            EXPECT_EQ(m.Frames[static_cast<std::size_t>(i)][1].X,
                      static_cast<float>(10 * i + 1) * 0.5f - 10.0f);
        }
        EXPECT_EQ(NameToString(m.FrameNames.back()), "stand");
        // byte * scale + origin per axis
        EXPECT_EQ(m.Frames.back()[3].X, 203 * 0.5f - 10.0f);
        EXPECT_EQ(m.Frames.back()[3].Y, 7.0f);
        EXPECT_EQ(m.Frames.back()[3].Z, 8 * 2.0f + 5.0f);
    }
}

TEST(MdlReader, SeamVerticesGetAShiftedTwinForBackFacingTriangles) {
    MdlFile f;
    f.Header(0, 8, 4, 4, 2, 1, kScale, kOrigin);
    Geometry(f, {0, 1, 1, 0}); // vertices 1 and 2 lie on the seam
    f.I32(0);
    f.FrameRecord("stand", Verts(0));
    TCompleteModel m;
    ASSERT_EQ(Load(m, f.b).result, 1);
    // The four coordinates of the file plus one twin for each of the two seam vertices. Twins are
    // appended in vertex order, so the original indices stay valid: vertex 1 gets index 4 and
    // vertex 2 gets index 5.
    ASSERT_EQ(m.SkinVerts.size(), 6u);
    EXPECT_EQ(m.Header.NumSkinVerts, 6);
    EXPECT_EQ(m.SkinVerts[3].S, 0.0f);        // s = 9 lies outside the skin and is reset
    EXPECT_EQ(m.SkinVerts[4].S, 2.0f + 4.0f); // twin of vertex 1, half the width further right
    EXPECT_EQ(m.SkinVerts[4].T, 3.0f);
    EXPECT_EQ(m.SkinVerts[5].S, 6.0f + 4.0f);
    // The front-facing triangle uses the plain coordinates, the back-facing one the twins.
    EXPECT_EQ(m.Tris[0].SkinVerts, (std::array<std::int16_t, 3>{0, 1, 2}));
    // Corners 2 and 1 move to their twins 5 and 4. Vertex 3 is not on the seam and keeps its own
    // coordinate, although the triangle is back-facing.
    EXPECT_EQ(m.Tris[1].SkinVerts, (std::array<std::int16_t, 3>{5, 4, 3}));
    EXPECT_EQ(m.Tris[1].Verts, (std::array<std::int16_t, 3>{2, 1, 3}));
}

TEST(MdlReader, RefusesBadFilesAndLeavesTheTargetAsItWas) {
    // Joins a header, a skin section, the fixed geometry and a frame section. The entry counts are
    // passed apart from the sections, so a case can announce more than it writes. Skins are 2 x 2
    // here, which keeps files with many images small.
    auto build = [](const std::function<void(MdlFile&)>& skins, int skinEntries, int frameEntries,
                    const std::function<void(MdlFile&)>& frames) {
        MdlFile f;
        f.Header(skinEntries, 2, 2, 4, 2, frameEntries, kScale, kOrigin);
        skins(f);
        Geometry(f);
        frames(f);
        return f.b;
    };
    auto none = [](MdlFile&) {};
    auto oneFrame = [](MdlFile& f) {
        f.I32(0);
        f.FrameRecord("a", Verts(0));
    };
    auto singles = [](int n) {
        return [n](MdlFile& f) {
            for (int i = 0; i < n; ++i) {
                f.I32(0);
                f.Image(2, 2, 0);
            }
        };
    };
    // One group entry of n frames, so the header counts it as 1. With n = 0 it ends after the
    // bounds.
    auto frameGroup = [](int n) {
        return [n](MdlFile& f) {
            f.I32(1);
            f.I32(n);
            f.Bytes({0, 0, 0, 0, 0, 0, 0, 0});
            for (int i = 0; i < n; ++i)
                f.F32(0.1f);
            for (int i = 0; i < n; ++i)
                f.FrameRecord("g", Verts(0));
        };
    };
    const std::string damagedCount = "The MDL File is damaged: a count in its header is out of range.";
    const std::string truncated = "The MDL File is damaged: it ends before its last section.";
    // Each case is a damaged file and the one message it must produce. Several of them sit one
    // past a limit, so they also fix where that limit lies.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    std::vector<Case> cases = {
        {"tag", {}, "Error, not an MDL File"},
        {"33 skin entries", build(singles(33), 33, 1, oneFrame),
         "Too Many Skins to load. File Open aborted."},
        {"group past 32 skins",
         build(
             [&](MdlFile& f) {
                 // 30 single skins and a group of 3 make 33 images in only 31 entries, so the
                 // header count alone does not reveal the excess.
                 singles(30)(f);
                 f.I32(1);
                 f.I32(3);
                 for (int i = 0; i < 3; ++i)
                     f.F32(0.1f);
                 for (int i = 0; i < 3; ++i)
                     f.Image(2, 2, 0);
             },
             31, 1, oneFrame),
         "Too Many Skins to load. File Open aborted."},
        {"single skin past 32 after a group",
         build(
             [&](MdlFile& f) {
                 // The group holds 31 images, so the first single is the 32nd and still allowed;
                 // the second one goes over.
                 f.I32(1);
                 f.I32(31);
                 for (int i = 0; i < 31; ++i)
                     f.F32(0.1f);
                 for (int i = 0; i < 31; ++i)
                     f.Image(2, 2, 0);
                 singles(2)(f); // the 32nd and a 33rd image
             },
             3, 1, oneFrame),
         "Too Many Skins to load. File Open aborted."},
        {"2049 frame entries", build(none, 0, 2049, oneFrame), "Too Many Frames to load. File Open aborted."},
        {"group past 2048 frames",
         build(none, 0, 2,
               [&](MdlFile& f) {
                   // 2000 + 49 = 2049 frames in two entries, one more than the limit, while the
                   // header announces just 2.
                   frameGroup(2000)(f);
                   frameGroup(49)(f);
               }),
         "Too Many Frames to load. File Open aborted."},
        {"unknown skin type", build([](MdlFile& f) { f.I32(2), f.Image(2, 2, 0); }, 1, 1, oneFrame),
         "The MDL File is damaged: a skin entry has an unknown type."},
        {"empty skin group", build([](MdlFile& f) { f.I32(1), f.I32(0); }, 1, 1, oneFrame),
         "The MDL File is damaged: a skin group holds no skins."},
        {"empty frame group", build(none, 0, 1, [&](MdlFile& f) { frameGroup(0)(f), oneFrame(f); }),
         "The MDL File is damaged: a frame group holds no frames."},
        {"frames missing", build(none, 0, 2, oneFrame), truncated},
        {"lying group count",
         build(none, 0, 1,
               [](MdlFile& f) {
                   // The thousand floats alone would need 4000 bytes, but just one 40-byte frame
                   // record follows. The announced count has to be checked against the bytes that
                   // remain.
                   f.I32(1), f.I32(1000), f.Bytes({0, 0, 0, 0, 0, 0, 0, 0});
                   f.FrameRecord("only", Verts(0)); // one of the thousand announced
               }),
         truncated},
        {"negative vertices", {}, damagedCount},
    };
    // The first and last cases were listed without bytes because they patch an otherwise valid
    // file. This must happen before more cases are appended, since back() still has to mean the
    // negative vertex count.
    cases[0].bytes = build(none, 0, 1, oneFrame);
    cases[0].bytes[3] = 'P';
    cases.back().bytes = build(none, 0, 1, oneFrame);
    literal::PutI32(cases.back().bytes, 0);
    // Offset 60 is the header's vertex count, and four bytes of 0xff make it -1.
    std::memcpy(&cases.back().bytes[60], "\xff\xff\xff\xff", 4);
    {
        std::vector<std::uint8_t> bad = build(none, 0, 1, oneFrame);
        // Past the 84-byte header, 48 bytes of texture coordinates and the facing flag. Index 4 is
        // the first invalid one, as the four vertices are numbered 0 to 3.
        bad[84 + 48 + 4] = 4; // first triangle's first vertex index
        cases.push_back(
            {"vertex index", bad, "The MDL File is damaged: a face refers to a vertex that does not exist."});
        bad = build(none, 0, 1, oneFrame);
        bad.resize(bad.size() - 1);
        cases.push_back({"last byte missing", bad, truncated});
        // One byte short of a full header. The tag at the front is intact, yet the file is
        // reported as not being an MDL file and not as truncated.
        cases.push_back({"short header", std::vector<std::uint8_t>(bad.begin(), bad.begin() + 83),
                         "Error, not an MDL File"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCompleteModel target;
        // The target starts with a model of 9 vertices and 2 frames, and the checks after the
        // failed load look for those same sizes.
        MakeTorus(target, 3, 3, 2);
        const Loaded l = Load(target, c.bytes);
        EXPECT_EQ(l.result, 0);
        ASSERT_EQ(l.messages.size(), 1u);
        EXPECT_EQ(l.messages[0].text, c.message);
        EXPECT_EQ(l.messages[0].title, "Error");
        EXPECT_EQ(target.Frames.size(), 2u);
        EXPECT_EQ(target.WorkVerts.size(), 9u);
    }
}

TEST(MdlWriter, WritesOneScaleAndOriginAndAFlatAxisAsZero) {
    TCompleteModel m;
    MakeTorus(m, 6, 4, 3);
    for (auto& frame : m.Frames)
        for (auto& v : frame)
            v.Z = 5.0f; // the plane z = 5
    // MakeTorus filled the working vertices before the frames were flattened. The writer's bounds
    // start from them, so the old heights would give the z axis a range again.
    m.WorkVerts = m.Frames[0];
    std::vector<std::uint8_t> b;
    const Outcome written = EncodeMDL(m, b);
    ASSERT_TRUE(written.Ok());
    EXPECT_TRUE(written.Messages().empty());
    // Scale begins at byte 8 and origin at byte 20, so their z parts lie 8 bytes further on, at 16
    // and 28.
    float scaleZ, originZ;
    std::memcpy(&scaleZ, &b[16], 4);
    std::memcpy(&originZ, &b[28], 4);
    EXPECT_EQ(scaleZ, 0.0f);
    EXPECT_EQ(originZ, 5.0f);
    TCompleteModel back;
    ASSERT_EQ(Load(back, b).result, 1);
    // Skips the header, one skin with its type, 24 texture coordinates of 12 bytes and 48
    // triangles of 16 bytes.
    const std::size_t frames = 84 + 4 + 256 * 128 + 24 * 12 + 48 * 16;
    // From the frame's type, 4 bytes lead to the record and 24 more to its first vertex; z is the
    // third of each vertex's four bytes. A byte of 0 decodes as 0 * 0 + 5 = 5.
    for (std::size_t i = 0; i < 24; ++i)
        EXPECT_EQ(b[frames + 4 + 24 + 4 * i + 2], 0);
    for (const auto& frame : back.Frames)
        for (const auto& v : frame)
            EXPECT_EQ(v.Z, 5.0f);
}

TEST(MdlWriter, RoundTripKeepsPositionsWithinOneStepAndMakesEveryFaceBackFacing) {
    TCompleteModel m;
    MakeTorus(m, 9, 7, 5, 2, 2);
    m.Skins[1][77] = 9;
    std::vector<std::uint8_t> b;
    ASSERT_TRUE(EncodeMDL(m, b).Ok());
    TCompleteModel back;
    ASSERT_EQ(Load(back, b).result, 1);
    // The bounds start at the working vertices and grow over all frames, as the writer's do, so
    // each axis range divided by 255 is the step allowed below.
    float lo[3] = {m.WorkVerts[0].X, m.WorkVerts[0].Y, m.WorkVerts[0].Z}, hi[3] = {lo[0], lo[1], lo[2]};
    for (const auto& frame : m.Frames)
        for (const auto& v : frame) {
            const float p[3] = {v.X, v.Y, v.Z};
            for (int a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
    for (std::size_t f = 0; f < m.Frames.size(); ++f)
        for (std::size_t v = 0; v < m.Frames[f].size(); ++v) {
            EXPECT_NEAR(back.Frames[f][v].X, m.Frames[f][v].X, (hi[0] - lo[0]) / 255.0f);
            EXPECT_NEAR(back.Frames[f][v].Y, m.Frames[f][v].Y, (hi[1] - lo[1]) / 255.0f);
            EXPECT_NEAR(back.Frames[f][v].Z, m.Frames[f][v].Z, (hi[2] - lo[2]) / 255.0f);
        }
    EXPECT_EQ(back.Skins, m.Skins);
    // The writer emits one texture coordinate per vertex, and none gains a twin on loading. A
    // triangle's skin indices therefore come back equal to its vertex indices, not to the indices
    // the model had before.
    ASSERT_EQ(back.SkinVerts.size(), m.WorkVerts.size());
    for (const auto& sv : back.SkinVerts)
        EXPECT_EQ(sv.S + sv.T, 0.0f);
    for (std::size_t t = 0; t < m.Tris.size(); ++t) {
        EXPECT_EQ(back.Tris[t].Verts, m.Tris[t].Verts);
        EXPECT_EQ(back.Tris[t].SkinVerts, m.Tris[t].Verts);
    }
    // Per-frame bounding boxes hold the smallest and largest compressed bytes.
    const std::size_t frame0 = 84 + 2 * (4 + 256 * 128) + 63 * 12 + 126 * 16;
    // Finds the extremes of the x bytes in the first frame. The vertices start 28 bytes after the
    // frame's type: 4 for the type, 8 for the bounds and 16 for the name.
    std::uint8_t mn = 255, mx = 0;
    for (std::size_t i = 0; i < 63; ++i) {
        mn = std::min(mn, b[frame0 + 28 + 4 * i]);
        mx = std::max(mx, b[frame0 + 28 + 4 * i]);
    }
    EXPECT_EQ(b[frame0 + 4], mn);
    EXPECT_EQ(b[frame0 + 8], mx);
    // The fourth byte of the lower corner is written as 0.
    EXPECT_EQ(b[frame0 + 7], 0);
}

TEST(MdlWriter, AsksAboutMissingPartsAndANoWritesNothing) {
    TCompleteModel empty;
    MakeBlankModel(empty, 8, 8);
    // The vector and the header count are cleared together, so the model stays consistent and
    // simply has no skins.
    empty.Skins.clear();
    empty.Header.NumSkins = 0;
    {
        const std::vector<UserMessage> questions = MdlSaveQuestions(empty);
        std::vector<std::string> titles;
        for (const auto& q : questions)
            titles.push_back(q.title);
        EXPECT_EQ(titles, (std::vector<std::string>{"No Skins", "No Vertices", "No Faces"}));
        EXPECT_EQ(questions[0].text, "The Current Model has no Skins. Continue saving?");
        EXPECT_EQ(questions[2].text, "The Current Model has no Faces defined. Continue saving?");
        EXPECT_EQ(questions[0].icon, MsgIcon::Question);
        std::vector<std::uint8_t> b;
        EXPECT_TRUE(EncodeMDL(empty, b).Ok()); // the writer itself writes what it is given
    }
    // The save dispatch asks them in order while the answers are yes.
    std::vector<std::string> asked;
    std::vector<bool> answers;
    ModelIoOptions io;
    // Records each question and answers it from the list by position. A question beyond the end of
    // the list gets a No, so an unexpected one stops the save and shows up in the count.
    io.confirm = [&](const UserMessage& q) {
        asked.push_back(q.text);
        const bool yes = asked.size() <= answers.size() && answers[asked.size() - 1];
        return yes;
    };
    {
        // The first answer is No, so the later questions about vertices and faces must not be
        // asked and no file may appear.
        answers = {false};
        const std::string path =
            (std::filesystem::temp_directory_path() / ("karst_mdl_no_" + std::to_string(::getpid()) + ".mdl"))
                .string();
        std::filesystem::remove(path);
        const Outcome r = SaveModelFile(path, empty, io);
        EXPECT_TRUE(r.WasCancelled());
        EXPECT_TRUE(r.Messages().empty()) << "a No is the user's choice: nothing more is said";
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    {
        asked.clear();
        // Without frames the model gets one more question, which comes ahead of the one about
        // skins. The Yes lets the save go on to the second question, and the No ends it there.
        empty.Frames.clear();
        empty.FrameNames.clear();
        empty.Header.NumFrames = 0;
        answers = {true, false};
        EXPECT_FALSE(SaveModelFile("/nonexistent/x.mdl", empty, io).Ok());
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0], "The Current Model has no Frames. Continue saving?");
        EXPECT_EQ(asked[1], "The Current Model has no Skins. Continue saving?");
    }
    TCompleteModel m;
    MakeTorus(m, 3, 3, 1);
    // Called directly, the writer has no questions to ask, so the failure comes from the path
    // alone.
    const Outcome uncreatable = SaveMDL(m, "/nonexistent/x.mdl");
    EXPECT_FALSE(uncreatable.Ok()); // not creatable: reported as not written
    ASSERT_EQ(uncreatable.Messages().size(), 1u) << "the file and why it could not be written";
    EXPECT_EQ(uncreatable.Messages()[0].text,
              "Could not write file: /nonexistent/x.mdl\nIts directory does not exist.");
}

TEST(MdlWriter, EqualsTheIndependentEncoder) {
    // Seed 0 leaves the triangles in the order they were built; 5 shuffles them and turns their
    // corners, which both encoders must preserve alike.
    for (unsigned seed : {0u, 5u}) {
        TCompleteModel m;
        MakeTorus(m, 14, 9, 7, seed, 2);
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(EncodeMDL(m, b).Ok());
        EXPECT_TRUE(b == literal::EncodeMdl(m)) << seed;
    }
    for (const char* path : testmodels::kRealMd2Files) {
        TCompleteModel m;
        ASSERT_TRUE(LoadMD2(m, path, "").Ok());
        m.WorkVerts = m.Frames[0];
        // Replaces whatever skins the load produced with a single one of the header's size, so the
        // comparison does not depend on skin images beside the model. The count in the header has
        // to follow.
        m.Skins.assign(1, std::vector<std::uint8_t>(
                              static_cast<std::size_t>(m.Header.SkinWidth * m.Header.SkinHeight), 3));
        m.Header.NumSkins = 1;
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(EncodeMDL(m, b).Ok());
        EXPECT_TRUE(b == literal::EncodeMdl(m)) << path;
    }
}

#ifdef KARST_HAVE_ASSIMP
TEST(MdlAssimp, FilesWeWriteLoadInAssimpWithTheSameGeometry) {
    TCompleteModel m;
    MakeTorus(m, 10, 8, 3, 6);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("karst_assimp_" + std::to_string(::getpid()) + ".mdl"))
            .string();
    ASSERT_TRUE(SaveMDL(m, path).Ok());
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const auto& frame : m.Frames)
        for (const auto& v : frame) {
            const float p[3] = {v.X, v.Y, v.Z};
            for (int a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
    // One compression step of the widest axis, used as the tolerance for all three axes.
    const float step = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 255.0f;
    // assimp reads the first frame of a Quake model.
    for (int f = 0; f < 1; ++f) {
        // The importer owns the scene it returns, so the scene and its mesh are used only while
        // the importer is alive.
        Assimp::Importer importer;
        // Flags of 0 request no post-processing, so face t of the mesh can be compared with
        // triangle t of the model.
        const aiScene* scene = importer.ReadFile(path, 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        ASSERT_EQ(scene->mNumMeshes, 1u);
        const aiMesh* mesh = scene->mMeshes[0];
        ASSERT_EQ(mesh->mNumFaces, m.Tris.size());
        int bad = 0;
        for (std::size_t t = 0; t < m.Tris.size(); ++t) {
            // Each face's corners, in either winding.
            const aiFace& face = mesh->mFaces[t];
            ASSERT_EQ(face.mNumIndices, 3u);
            for (std::size_t k = 0; k < 3; ++k) {
                const Vec3 p =
                    m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(m.Tris[t].Verts[k])].Pos();
                bool found = false;
                // Accepts a match with whichever of the face's three corners is close enough,
                // which makes the check independent of winding and of the first corner.
                for (unsigned j = 0; j < 3; ++j) {
                    const aiVector3D& q = mesh->mVertices[face.mIndices[j]];
                    found = found || (std::fabs(p.x - q.x) <= step && std::fabs(p.y - q.y) <= step &&
                                      std::fabs(p.z - q.z) <= step);
                }
                // Reports only the first three mismatches, so one systematic error does not flood
                // the log with up to 480 corners.
                if (!found && ++bad < 4) ADD_FAILURE() << "frame " << f << " face " << t << " corner " << k;
            }
        }
    }
    std::filesystem::remove(path);
}
#endif

} // namespace
} // namespace karst
