/*
 * Exercises the MD2 reader and writer through exact bytes, message texts and geometry. Many tests
 * encode a small torus in memory, alter bytes at known file offsets or fields of the model, and
 * run the result through Load, which turns an Outcome into a status and a list of messages to
 * compare. Writer output is also held against a second encoder and, when KARST_HAVE_ASSIMP is
 * defined, against the faces assimp reads. EncodeMD2 changes the model it is given (header, skin
 * names, skin coordinates), so values needed from before a save must be taken first.
 */
#include "formats/Md2.h"
#include "LiteralMd2.h"
#include "Md2TestModels.h"
#include "image/Pcx.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#ifdef KARST_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#endif

namespace karst {
namespace {

using testmodels::MakeTorus;
using testmodels::ReadBytes;
using testmodels::SetCounts;

// Copies through memcpy because the offset need not be aligned for the type. Nothing checks the
// range: at + 4 must not pass the end of the buffer. The bytes are taken in the host's order, so
// the file's little-endian values come out right only on a little-endian host.
std::int32_t GetI32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void SetI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
float GetF32(const std::vector<std::uint8_t>& b, std::size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// A valid MD2 file of a small torus with the given numbers of skins and frames.
std::vector<std::uint8_t> SmallMd2(int skins = 1, int frames = 2) {
    TCompleteModel m;
    // A 4 x 3 torus has 12 vertices, 12 skin vertices and 24 triangles on a 256 x 128 skin; the
    // damage cases and offsets below rely on these numbers.
    MakeTorus(m, 4, 3, frames, 0, skins);
    for (int i = 0; i < skins; ++i)
        m.SkinNames[static_cast<std::size_t>(i)] = MakeName<64>("skins/s" + std::to_string(i) + ".pcx");
    std::vector<std::uint8_t> bytes;
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(EncodeMD2(m, bytes).Ok());
    return bytes;
}

// The outcome in a form that is easy to compare: result is 1 for success and 0 for refusal, and
// messages keeps the order in which they were raised. Success does not mean an empty list, since a
// load with blank skins succeeds and still has messages.
struct Loaded {
    int result;
    std::vector<RecordedMessage> messages;
};
// The reader's status and the message boxes its result holds.
Loaded Load(TCompleteModel& target, const std::vector<std::uint8_t>& bytes,
            const std::string& base = "/nonexistent/") {
    // The default base directory is meant not to exist, so a file with skins gives a message for
    // each one while its geometry still loads.
    const Outcome r = LoadMD2FromMemory(target, bytes.data(), bytes.size(), base);
    Loaded l{r.Ok() ? 1 : 0, {}};
    for (const UserMessage& m : r.Messages())
        l.messages.push_back({m.text, m.title, MsgButtons::Ok});
    return l;
}

// The process id in the name keeps test processes that run at the same time from sharing a file.
// Only the path is built here; the test creates what it needs and removes it again.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("karst_md2_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

TEST(Md2Reader, ReadsSectionsInOrderAndKeepsTheHeaderAsRead) {
    const std::vector<std::uint8_t> bytes = ReadBytes(testmodels::kRealMd2Files[0]);
    TCompleteModel m;
    const Loaded l = Load(m, bytes);
    ASSERT_EQ(l.result, 1);
    EXPECT_TRUE(l.messages.empty());
    // The header is 17 consecutive 32-bit integers, so field i lies at byte 4 * i, and the reader
    // must keep each one exactly as stored.
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        EXPECT_EQ(m.Header.Field(i), GetI32(bytes, 4 * static_cast<std::size_t>(i)));
    EXPECT_EQ(m.Frames.size(), 198u);
    EXPECT_EQ(m.Tris.size(), 654u);
    EXPECT_FALSE(m.Empty);
    // Frame 5, vertex 7 decodes as byte * scale + translate.
    const std::size_t frame =
        static_cast<std::size_t>(m.Header.OfsFrames) + 5 * static_cast<std::size_t>(m.Header.FrameSize);
    // A frame starts with three scale floats at 0, three translate floats at 12 and a 16-byte name
    // at 24. Vertices follow at 40 with four bytes each, so the x byte of vertex 7 is at 40 + 4 *
    // 7 = 40 + 28.
    const float x =
        static_cast<float>(bytes[frame + 40 + 28]) * GetF32(bytes, frame) + GetF32(bytes, frame + 12);
    EXPECT_EQ(m.Frames[5][7].X, x);
    EXPECT_EQ(NameToString(m.FrameNames[5]),
              std::string(reinterpret_cast<const char*>(&bytes[frame + 24])).substr(0, 16));
    // Visible is not stored in the file; the reader has to set it on vertices and faces alike.
    EXPECT_EQ(m.Frames[5][7].Visible, 1);
    EXPECT_EQ(m.Tris[3].Visible, 1);
}

TEST(Md2Reader, RefusesBadFilesAndLeavesTheTargetAsItWas) {
    const std::vector<std::uint8_t> good = SmallMd2(1, 2); // a skin that cannot be found
    // Header byte 52 holds the offset of the triangles. The two index cases below capture it to
    // reach the first triangle.
    const std::size_t ofsTris = static_cast<std::size_t>(GetI32(good, 52));
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::string message;
    };
    const std::string notMd2 = "Error, not an MD2 File";
    // Each case damages one thing. 33 skins and 2049 frames are one past the limits, while 2048
    // frames passes the limit and fails on the file's size. The truncated case removes the whole
    // command list, which comes last, plus one byte of the last frame. Vertex index 12 is the
    // first that does not exist among 12 vertices. A triangle is three 16-bit vertex indices and
    // then three skin-vertex indices, so byte 7 is the high byte of the first skin-vertex index
    // and 0x80 puts it far out of range.
    const Case cases[] = {
        {"tag", [](auto& b) { b[3] = 'O'; }, notMd2},
        {"version", [](auto& b) { SetI32(b, 4, 6); }, notMd2},
        {"empty", [](auto& b) { b.clear(); }, notMd2},
        {"short header", [](auto& b) { b.resize(67); }, notMd2},
        {"33 skins", [](auto& b) { SetI32(b, 20, 33); }, "Too Many Skins to load. File Open aborted."},
        {"2049 frames", [](auto& b) { SetI32(b, 40, 2049); }, "Too Many Frames to load. File Open aborted."},
        {"truncated", [](auto& b) { b.resize(b.size() - static_cast<std::size_t>(GetI32(b, 36)) * 4 - 1); },
         "The MD2 File is damaged: it ends before its last section."},
        {"lying frame count", [](auto& b) { SetI32(b, 40, 2048); },
         "The MD2 File is damaged: it ends before its last section."},
        {"negative vertices", [](auto& b) { SetI32(b, 24, -1); },
         "The MD2 File is damaged: a count in its header is out of range."},
        {"huge skin", [](auto& b) { SetI32(b, 8, 1 << 20); },
         "The MD2 File is damaged: a count in its header is out of range."},
        {"skins too large together",
         [](auto& b) {
             // Five skins are well within the limit of 32, but at 4096 x 4096 bytes each they
             // would need 80 MB. The expected message shows that the product is judged too, before
             // the file's size is.
             SetI32(b, 8, 4096), SetI32(b, 12, 4096), SetI32(b, 20, 5); // 5 x 16 MB
         },
         "The MD2 File is damaged: a count in its header is out of range."},
        {"vertex index", [&](auto& b) { b[ofsTris] = 12; },
         "The MD2 File is damaged: a face refers to a vertex or skin vertex that does not exist."},
        {"skin-vertex index", [&](auto& b) { b[ofsTris + 7] = 0x80; },
         "The MD2 File is damaged: a face refers to a vertex or skin vertex that does not exist."},
    };
    // The target is a 5 x 5 torus with 3 frames, unlike the 12 vertices and 2 frames of the
    // damaged file. A reader that filled the target before it had checked everything would
    // therefore show up in the last two comparisons.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        TCompleteModel target;
        MakeTorus(target, 5, 5, 3);
        const Loaded l = Load(target, bytes);
        EXPECT_EQ(l.result, 0);
        ASSERT_EQ(l.messages.size(), 1u);
        EXPECT_EQ(l.messages[0].text, c.message);
        EXPECT_EQ(l.messages[0].title, "Error");
        EXPECT_EQ(target.Frames.size(), 3u);
        EXPECT_EQ(target.WorkVerts.size(), 25u);
    }
}

// Goes through LoadMD2 because only the path-based entry can fail to open a file. The single
// message must carry both the path and the cause, and the new model must still count as empty.
TEST(Md2Reader, MissingFileSaysSo) {
    TCompleteModel m;
    const Outcome r = LoadMD2(m, "/nonexistent/file.md2", "");
    EXPECT_FALSE(r.Ok());
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].text, "Cannot read file: /nonexistent/file.md2 (no such file)");
    EXPECT_TRUE(m.Empty);
}

TEST(Md2Reader, SkinAndFrameLimitsAreInclusive) {
    TCompleteModel m;
    // 32 skins load; each skin that cannot be read becomes blank with a message.
    Loaded l = Load(m, SmallMd2(32, 1), "/nonexistent/base/");
    EXPECT_EQ(l.result, 1);
    ASSERT_EQ(l.messages.size(), 32u);
    EXPECT_EQ(l.messages[31].text,
              "Could not load the PCX file: /nonexistent/base/skins/s31.pcx.  Using blank skin.");
    EXPECT_EQ(l.messages[31].title, "Message");
    EXPECT_EQ(m.Skins.size(), 32u);
    // A blank skin is a full buffer of zeros in the header's size, not an empty vector, so code
    // that indexes the pixels needs no special case.
    EXPECT_EQ(m.Skins[31], std::vector<std::uint8_t>(256 * 128, 0));

    // Loads the largest permitted frame count over a model that already holds 32 skins. The file
    // has no skins, so no message per skin is involved.
    std::vector<std::uint8_t> many = SmallMd2(0, 2048);
    l = Load(m, many);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(m.Frames.size(), 2048u);
}

TEST(Md2Reader, SkinsAreLoadedFromTheBasePathWhenTheirSizeMatches) {
    const std::string base = TempPath("base") + "/";
    std::filesystem::create_directories(base + "skins");
    auto writeSkin = [&](const std::string& name, int w, int h) {
        auto s = std::make_unique<TDIBitmap8>();
        s->SetSize(w, h);
        // The pattern depends on both x and y, so swapped axes or a wrong row length would show.
        // Pixel (5, 1) is 35 + 3 = 38, and (255, 127) is 2166 % 256 = 118.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s->At(x, y) = static_cast<std::uint8_t>((x * 7 + y * 3) % 256);
        ASSERT_TRUE(WritePcx(*s, base + name).Ok());
    };
    writeSkin("skins/s0.pcx", 256, 128);
    writeSkin("skins/s1.pcx", 128, 128);                        // another size: stays blank, silently
    std::filesystem::create_directories(base + "skins/s2.pcx"); // a directory is no image
    // 200 bytes of text open and read without trouble, so the failure comes from the image reader.
    // Its own message must stand before the one about the blank skin.
    std::ofstream(base + "skins/s3.pcx", std::ios::binary) << std::string(200, 'x'); // no PCX header
    TCompleteModel m;
    const Loaded l = Load(m, SmallMd2(4, 1), base);
    ASSERT_EQ(l.result, 1);
    ASSERT_EQ(l.messages.size(), 3u); // the third skin; the fourth with the image reader's refusal first
    EXPECT_EQ(l.messages[0].text,
              "Could not load the PCX file: " + base + "skins/s2.pcx.  Using blank skin.");
    EXPECT_EQ(l.messages[0].title, "Message");
    EXPECT_EQ(l.messages[1].text, "Not a PCX file");
    EXPECT_EQ(l.messages[1].title, "Error");
    EXPECT_EQ(l.messages[2].text,
              "Could not load the PCX file: " + base + "skins/s3.pcx.  Using blank skin.");
    ASSERT_EQ(m.Skins.size(), 4u);
    // Pixels are stored row by row from the top without padding, so (x, y) is at y * 256 + x.
    for (int y : {0, 1, 77, 127})
        for (int x : {0, 5, 255})
            EXPECT_EQ(m.Skins[0][static_cast<std::size_t>(y * 256 + x)], (x * 7 + y * 3) % 256)
                << x << "," << y;
    EXPECT_EQ(m.Skins[1], std::vector<std::uint8_t>(256 * 128, 0));
    std::filesystem::remove_all(base);
}

TEST(Md2Reader, SkinNamesThatLeaveTheBasePathAreNotOpened) {
    std::vector<std::uint8_t> bytes = SmallMd2(3, 1);
    const char* names[] = {"../../etc/passwd", "/etc/passwd", "models\\x\\skin.pcx"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Skin names start right after the 68-byte header in slots of 64 bytes. Clearing the slot
        // first ends the new name with a zero and leaves nothing of the old one behind a shorter
        // name.
        std::memset(&bytes[68 + 64 * i], 0, 64);
        std::memcpy(&bytes[68 + 64 * i], names[i], std::strlen(names[i]));
    }
    TCompleteModel m;
    const Loaded l = Load(m, bytes, "/base/");
    ASSERT_EQ(l.result, 1);
    ASSERT_EQ(l.messages.size(), 3u);
    EXPECT_EQ(l.messages[0].text, "Could not load the PCX file: /base/../../etc/passwd.  Using blank skin.");
    // Backslashes become slashes in the path that is looked up, while the name kept in the model
    // retains its own spelling.
    EXPECT_EQ(l.messages[2].text, "Could not load the PCX file: /base/models/x/skin.pcx.  Using blank skin.");
    EXPECT_EQ(NameToString(m.SkinNames[2]), "models\\x\\skin.pcx"); // the stored name is kept
}

TEST(Md2Reader, SkinCoordinatesOutsideTheSkinAreResetToZero) {
    std::vector<std::uint8_t> bytes = SmallMd2(0, 1); // skin 256 x 128
    const std::size_t sv = static_cast<std::size_t>(GetI32(bytes, 48));
    // Each pair is s, t. The permitted range includes both 0 and the skin's size, and each
    // coordinate is judged alone: (-3, 5) becomes (0, 5), (257, 128) becomes (0, 128) and (256,
    // 129) becomes (256, 0).
    const std::int16_t pairs[][2] = {{-3, 5}, {257, 128}, {256, 129}, {100, -1}};
    for (std::size_t i = 0; i < 4; ++i)
        std::memcpy(&bytes[sv + 4 * i], pairs[i], 4);
    TCompleteModel m;
    ASSERT_EQ(Load(m, bytes).result, 1);
    EXPECT_EQ(m.SkinVerts[0].S, 0.0f);
    EXPECT_EQ(m.SkinVerts[0].T, 5.0f);
    EXPECT_EQ(m.SkinVerts[1].S, 0.0f);
    EXPECT_EQ(m.SkinVerts[1].T, 128.0f); // the edge itself stays
    EXPECT_EQ(m.SkinVerts[2].S, 256.0f);
    EXPECT_EQ(m.SkinVerts[2].T, 0.0f);
    EXPECT_EQ(m.SkinVerts[3].T, 0.0f);
}

TEST(Md2Writer, WritesHeaderOffsetsAndSectionsAndUpdatesTheModel) {
    TCompleteModel m;
    MakeTorus(m, 4, 3, 2, 0, 2);
    m.SkinNames[0] = MakeName<64>("Models\\Ogre\\SKIN.PCX");
    m.SkinNames[1] = MakeName<64>("a.pcx");
    m.SkinNames[1][10] = 'X'; // garbage after the terminator
    // Three skin vertices cover the three treatments: -2 and 129 lie outside the 256 x 128 skin
    // and are reset to 0, and 12.75 is inside and is rounded, floor(12.75 + 0.5) = 13.
    m.SkinVerts[0].S = -2.0f;
    m.SkinVerts[1].S = 12.75f;
    m.SkinVerts[2].T = 129.0f;
    std::vector<std::uint8_t> b;
    const Outcome written = EncodeMD2(m, b);
    ASSERT_TRUE(written.Ok());
    // The command list's length depends on how the triangles are grouped into runs, so it is taken
    // from the file and only its effect on the last offset is checked.
    const std::int32_t words = GetI32(b, 36);
    // Header fields in file order. A frame is 40 bytes plus 4 for each of 12 vertices, 88 in all.
    // The sections follow one another without gaps: two 64-byte names from 68, 12 skin vertices of
    // 4 bytes from 196, 24 triangles of 12 bytes from 244, two frames from 532 and the commands
    // from 708.
    const std::int32_t expected[17] = {kIdentMD2,
                                       8,
                                       256,
                                       128,
                                       40 + 48,
                                       2,
                                       12,
                                       12,
                                       24,
                                       words,
                                       2,
                                       68,
                                       68 + 128,
                                       68 + 128 + 48,
                                       68 + 128 + 48 + 288,
                                       68 + 128 + 48 + 288 + 2 * 88,
                                       68 + 128 + 48 + 288 + 2 * 88 + 4 * words};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(GetI32(b, 4 * static_cast<std::size_t>(i)), expected[i]) << i;
        EXPECT_EQ(m.Header.Field(i), expected[i]) << i;
    }
    EXPECT_EQ(b.size(), static_cast<std::size_t>(expected[16]));
    // A zero count ends the command list; a program that walks the list has no other sign to stop
    // at.
    EXPECT_EQ(GetI32(b, b.size() - 4), 0);
    // Names are put in lower case with forward slashes, in the model as well as in the file.
    EXPECT_EQ(NameToString(m.SkinNames[0]), "models/ogre/skin.pcx");
    // Bytes after the terminator are cleared, so leftovers in the name array do not reach the file
    // and equal names give equal bytes.
    EXPECT_EQ(m.SkinNames[1][10], '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[68])), "models/ogre/skin.pcx");
    EXPECT_EQ(m.SkinVerts[0].S, 0.0f); // reset in the model too
    EXPECT_EQ(m.SkinVerts[2].T, 0.0f);
    // Skips the header, two names and the first skin vertex, which leads to the s of the second
    // one.
    std::int16_t s1;
    std::memcpy(&s1, &b[68 + 128 + 4], 2);
    EXPECT_EQ(s1, 13); // rounded to the nearest pixel
    EXPECT_TRUE(written.Messages().empty());
}

TEST(Md2Writer, CompressesEachFrameBetweenItsBounds) {
    TCompleteModel m;
    SetCounts(m, 0, 8, 8, 3, 1, 1, 1);
    m.Tris[0].Verts = {0, 1, 2};
    // The extent on x is 40, from -10 to 30, so one byte step is 40 / 255, about 0.157. Min and
    // max have to land exactly on 0 and 255.
    const float xs[3] = {-10.0f, 30.0f, 5.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        m.Frames[0][i].X = xs[i];
        m.Frames[0][i].Y = 2.0f * static_cast<float>(i);
        m.Frames[0][i].Z = 7.5f; // flat axis
    }
    std::vector<std::uint8_t> b;
    ASSERT_TRUE(EncodeMD2(m, b).Ok());
    const std::size_t f = static_cast<std::size_t>(GetI32(b, 56));
    EXPECT_EQ(GetF32(b, f), 40.0f * (1.0f / 255.0f));
    // An extent of 0 would give a scale of 0. With 1 in its place, byte 0 still decodes to 0 * 1 +
    // 7.5, the exact position.
    EXPECT_EQ(GetF32(b, f + 8), 1.0f); // a flat axis stores scale 1
    EXPECT_EQ(GetF32(b, f + 12), -10.0f);
    EXPECT_EQ(GetF32(b, f + 20), 7.5f);
    // Vertex i takes four bytes from f + 40 + 4 * i, with x, y and z in the first three.
    EXPECT_EQ(b[f + 40], 0);   // at min
    EXPECT_EQ(b[f + 44], 255); // at max
    EXPECT_EQ(b[f + 48], 96);  // 15 / (40/255) + 0.5 = 96.1
    EXPECT_EQ(b[f + 42], 0);   // flat axis
    EXPECT_EQ(b[f + 50], 0);
    EXPECT_EQ(b[f + 41], 0);   // y at min
    EXPECT_EQ(b[f + 49], 255); // y at max
}

TEST(Md2Writer, LimitsAndTheQuake2FrameWarning) {
    struct Case {
        int skins, frames;
        int result;
        std::vector<std::string> messages;
    };
    // The values sit on both sides of each limit. Up to 512 frames nothing is said, from 513 to
    // 2048 the save goes on with a warning, and 2049 frames or 33 skins refuse it.
    const Case cases[] = {
        {32, 1, 1, {}},
        {33, 1, 0, {"Warning: Too Many Skins to Save. File Save aborted."}},
        {0, 512, 1, {}},
        {0, 513, 1, {"Warning: Too Many Frames for Quake 2 to Handle."}},
        {0, 2048, 1, {"Warning: Too Many Frames for Quake 2 to Handle."}},
        {0, 2049, 0, {"Warning: Too Many Frames to Save. File Save aborted."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skins << " skins, " << c.frames << " frames");
        TCompleteModel m;
        MakeTorus(m, 3, 3, c.frames, 0, c.skins);
        // The checks speak before anything is asked or written; the writer refuses the same models.
        const Outcome checked = CheckMD2(m);
        std::vector<std::uint8_t> b;
        const Outcome written = EncodeMD2(m, b);
        EXPECT_EQ(checked.Ok() ? 1 : 0, c.result);
        EXPECT_EQ(written.Ok() ? 1 : 0, c.result);
        std::vector<std::string> texts;
        for (const auto& msg : checked.Messages()) {
            texts.push_back(msg.text);
            EXPECT_EQ(msg.title, "Error");
        }
        EXPECT_EQ(texts, c.messages);
        if (!c.result) {
            // A refusal must read the same from both functions, so a caller that skips CheckMD2
            // still learns the reason.
            EXPECT_EQ(written.Text(), checked.Text());
        } else {
            EXPECT_EQ(written.Text(), "") << "the warning is the checks' alone";
        }
    }
}

TEST(Md2Writer, SkinNamesAreTheOnesGivenAndLongNamesAreRefused) {
    TCompleteModel m;
    MakeTorus(m, 3, 3, 1, 0, 2);
    Md2SaveOptions options;
    options.skinNames = std::vector<std::string>{"Models/Skin0.PCX", "Models/Skin1.PCX"};
    const std::string path = TempPath("names.md2");
    ASSERT_TRUE(SaveMD2(m, path, options).Ok());
    // The names given in the options replace those in the model after the same change to lower
    // case, so model and file agree after a save.
    EXPECT_EQ(NameToString(m.SkinNames[0]), "models/skin0.pcx");
    EXPECT_EQ(NameToString(m.SkinNames[1]), "models/skin1.pcx");
    TCompleteModel back;
    ASSERT_EQ(Load(back, ReadBytes(path)).result, 1);
    EXPECT_EQ(NameToString(back.SkinNames[1]), "models/skin1.pcx");
    std::filesystem::remove(path);

    // One name per skin or nothing is written.
    options.skinNames = std::vector<std::string>{"a.pcx"};
    EXPECT_FALSE(SaveMD2(m, path, options).Ok());
    // The file was removed above, so its absence shows that the names are checked before the
    // output is created.
    EXPECT_FALSE(std::filesystem::exists(path));

    // 64 characters are one too many, because the 64-byte slot must also hold the terminator; 63
    // just fit.
    options.skinNames = std::vector<std::string>{"a.pcx", std::string(64, 'a')};
    const Outcome tooLong = SaveMD2(m, path, options);
    EXPECT_FALSE(tooLong.Ok());
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(tooLong.Messages().empty());
    EXPECT_EQ(tooLong.Messages().back().text,
              "The skin name is longer than 63 characters: " + std::string(64, 'a'));
    options.skinNames = std::vector<std::string>{"a.pcx", std::string(63, 'a')};
    EXPECT_TRUE(SaveMD2(m, path, options).Ok());
    std::filesystem::remove(path);

    // A stored name that fills all 64 bytes has no terminator for the game to stop at.
    m.SkinNames[1].fill('b');
    std::vector<std::uint8_t> kept;
    const Outcome unterminated = EncodeMD2(m, kept);
    EXPECT_FALSE(unterminated.Ok());
    ASSERT_FALSE(unterminated.Messages().empty());
    EXPECT_EQ(unterminated.Messages().back().text,
              "The skin name is longer than 63 characters: " + std::string(64, 'b'));
    // A zero in the last byte leaves a name of 63 characters, which is the longest the writer
    // accepts.
    m.SkinNames[1].back() = '\0';
    EXPECT_TRUE(EncodeMD2(m, kept).Ok());

    // The base path is matched without regard to case or kind of slash, but the returned rest
    // keeps the spelling of the input. The next check shows that the base may also lack its final
    // slash.
    EXPECT_EQ(SkinNameUnderBasePath("C:\\Q2Play\\baseq2\\models\\x.pcx", "c:/q2play/baseq2/"),
              "models\\x.pcx");
    EXPECT_EQ(SkinNameUnderBasePath("/games/q2/models/x.pcx", "/games/q2"), "models/x.pcx");
    EXPECT_EQ(SkinNameUnderBasePath("/elsewhere/x.pcx", "/games/q2/"), std::nullopt);
    // A name too long for its slot gives nullopt, just as a path outside the base does, so callers
    // handle one kind of failure.
    EXPECT_EQ(SkinNameUnderBasePath("/q/" + std::string(64, 'a'), "/q/"), std::nullopt);
    // Names the reader would not open are not recorded either.
    EXPECT_EQ(SkinNameUnderBasePath("/games/q2/../../etc/x.pcx", "/games/q2/"), std::nullopt);
    EXPECT_EQ(SkinNameUnderBasePath("/games/q2/models\\..\\..\\x.pcx", "/games/q2/"), std::nullopt);
    EXPECT_EQ(SkinNameUnderBasePath("/games/q2/x.pcx", ""), std::nullopt);
    // Only a whole path component of two dots counts as a step upwards; a name that merely begins
    // with them is accepted. With an empty base a relative path is returned as it is, while the
    // absolute one above is turned down.
    EXPECT_EQ(SkinNameUnderBasePath("models/..x/a.pcx", ""), "models/..x/a.pcx");
}

TEST(Md2Writer, ReportsProgressPerFrameAndFailsQuietlyOnAnUncreatableFile) {
    TCompleteModel m;
    MakeTorus(m, 3, 3, 3);
    std::vector<std::string> seen;
    Md2SaveOptions options;
    options.progress = [&](int done, int total, const std::string& name) {
        seen.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + name);
    };
    std::vector<std::uint8_t> b;
    ASSERT_TRUE(EncodeMD2(m, b, options).Ok());
    // The first number is the frame's index and not a finished count, so the last call reports 2/3
    // and a progress display does not reach its total through these calls.
    EXPECT_EQ(seen, (std::vector<std::string>{"0/3 frame0", "1/3 frame1", "2/3 frame2"}));
    const Outcome uncreatable = SaveMD2(m, "/nonexistent/dir/x.md2");
    EXPECT_FALSE(uncreatable.Ok());
    ASSERT_EQ(uncreatable.Messages().size(), 1u) << "the file and why it could not be written";
    EXPECT_EQ(uncreatable.Messages()[0].text,
              "Could not write file: /nonexistent/dir/x.md2\nIts directory does not exist.");
}

TEST(Md2Writer, RefusesMoreFacesThanTheCommandListHolds) {
    TCompleteModel m;
    // 32 x 65 cells with two triangles each make 4160 faces, 64 above the 4096 the command list
    // can hold.
    MakeTorus(m, 32, 65, 1, 1); // 4160 triangles
    std::vector<std::uint8_t> b;
    const Outcome r = EncodeMD2(m, b);
    EXPECT_FALSE(r.Ok());
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(
        r.Messages()[0].text,
        "Warning: Too Many Faces to Save (the MD2 command list holds at most 4096). File Save aborted.");
}

// A plainly written encoder reproduces our files byte for byte.
TEST(Md2Writer, EqualsTheIndependentEncoder) {
    for (const char* path : testmodels::kRealMd2Files) {
        TCompleteModel m;
        ASSERT_TRUE(LoadMD2(m, path, "").Ok());
        // The expected bytes are made before EncodeMD2 runs, because that call updates the model
        // and the second encoder would otherwise start from names and coordinates already
        // adjusted.
        const std::vector<std::uint8_t> expected = literal::EncodeMd2(m);
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(EncodeMD2(m, b).Ok());
        EXPECT_TRUE(b == expected) << path;
    }
    for (unsigned seed : {0u, 4u}) {
        TCompleteModel m;
        testmodels::MakeTori(m, 12, 12, seed);
        const std::vector<std::uint8_t> expected = literal::EncodeMd2(m);
        std::vector<std::uint8_t> b;
        const Outcome r = EncodeMD2(m, b);
        ASSERT_TRUE(r.Ok()) << r.Text();
        EXPECT_TRUE(b == expected) << seed;
    }
}

TEST(Md2Writer, RealModelsSurviveARoundTrip) {
    for (const char* path : testmodels::kRealMd2Files) {
        TCompleteModel m, back;
        ASSERT_TRUE(LoadMD2(m, path, "").Ok());
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(EncodeMD2(m, b).Ok());
        ASSERT_TRUE(LoadMD2FromMemory(back, b.data(), b.size(), "").Ok());
        ASSERT_EQ(back.Frames.size(), m.Frames.size());
        for (std::size_t f = 0; f < m.Frames.size(); ++f) {
            const std::size_t at = static_cast<std::size_t>(back.Header.OfsFrames) +
                                   f * static_cast<std::size_t>(back.Header.FrameSize);
            // Each frame has its own scale on each axis, so the tolerance is worked out per frame.
            // Rounding to the nearest byte moves a position by at most half a step, and 1e-4
            // allows for float error in the arithmetic.
            const float step[3] = {GetF32(b, at), GetF32(b, at + 4), GetF32(b, at + 8)};
            for (std::size_t v = 0; v < m.Frames[f].size(); ++v) {
                EXPECT_NEAR(back.Frames[f][v].X, m.Frames[f][v].X, step[0] * 0.5f + 1e-4f);
                EXPECT_NEAR(back.Frames[f][v].Y, m.Frames[f][v].Y, step[1] * 0.5f + 1e-4f);
                EXPECT_NEAR(back.Frames[f][v].Z, m.Frames[f][v].Z, step[2] * 0.5f + 1e-4f);
            }
        }
        // Triangles are stored as indices without compression, so they must come back exactly and
        // in the same order.
        for (std::size_t t = 0; t < m.Tris.size(); ++t) {
            EXPECT_EQ(back.Tris[t].Verts, m.Tris[t].Verts);
            EXPECT_EQ(back.Tris[t].SkinVerts, m.Tris[t].SkinVerts);
        }
    }
}

#ifdef KARST_HAVE_ASSIMP
// Corner positions of every face of frame `frame` as assimp reads them (it keeps the face order
// and reverses each face's winding).
std::vector<std::array<Vec3, 3>> AssimpFaces(const std::string& path, int frame) {
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_IMPORT_MD2_KEYFRAME, frame);
    importer.SetPropertyInteger(AI_CONFIG_IMPORT_MDL_KEYFRAME, frame);
    // No post-processing flags are given, so assimp does not merge or reorder anything on request.
    // The importer owns the scene and frees it on return, which is why the corners are copied out.
    const aiScene* scene = importer.ReadFile(path, 0);
    std::vector<std::array<Vec3, 3>> faces;
    // An empty list stands for a failed import. ExpectSameFaces then stops at its face count
    // check, so a failed read cannot pass as a match.
    if (!scene || scene->mNumMeshes != 1) return faces;
    const aiMesh* mesh = scene->mMeshes[0];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices != 3) return {};
        std::array<Vec3, 3> corners;
        for (unsigned k = 0; k < 3; ++k) {
            // Reading the indices as 2, 1, 0 undoes assimp's reversed winding, so corner k here is
            // corner k of the model's triangle.
            const aiVector3D& p = mesh->mVertices[face.mIndices[2 - k]];
            corners[k] = Vec3(p.x, p.y, p.z);
        }
        faces.push_back(corners);
    }
    return faces;
}

void ExpectSameFaces(const TCompleteModel& m, int frame, const std::vector<std::array<Vec3, 3>>& faces,
                     float tol) {
    // The fatal check leaves only this helper, and it has to come first because the loop indexes
    // faces by triangle number.
    ASSERT_EQ(faces.size(), m.Tris.size()) << "frame " << frame;
    int bad = 0;
    for (std::size_t t = 0; t < m.Tris.size(); ++t)
        for (std::size_t k = 0; k < 3; ++k) {
            const Vec3 p =
                m.Frames[static_cast<std::size_t>(frame)][static_cast<std::size_t>(m.Tris[t].Verts[k])].Pos();
            const Vec3 q = faces[t][k];
            // The counter goes up only for a corner that is off, thanks to the short circuit, and
            // just the first three are reported. One is enough to fail the test, and a wholly
            // wrong frame does not flood the log.
            if ((std::fabs(p.x - q.x) > tol || std::fabs(p.y - q.y) > tol || std::fabs(p.z - q.z) > tol) &&
                ++bad < 4)
                ADD_FAILURE() << "frame " << frame << " face " << t << " corner " << k << ": " << p.x << ","
                              << p.y << "," << p.z << " vs " << q.x << "," << q.y << "," << q.z;
        }
}

TEST(Md2Assimp, EveryFrameOfTheRealModelsMatchesAssimp) {
    for (const char* path : testmodels::kRealMd2Files) {
        TCompleteModel m;
        ASSERT_TRUE(LoadMD2(m, path, "").Ok());
        // Each frame is a new import, as assimp returns the one keyframe asked for. Both sides
        // decode the same stored bytes, so the tolerance only has to cover float rounding.
        for (int f = 0; f < static_cast<int>(m.Frames.size()); ++f)
            ExpectSameFaces(m, f, AssimpFaces(path, f), 1e-4f);
    }
}

TEST(Md2Assimp, FilesWeWriteLoadInAssimpWithTheSameGeometry) {
    // The 24 x 20 torus and the sphere hold runs that end at the 128-vertex cap.
    std::vector<std::pair<std::string, std::function<void(TCompleteModel&)>>> models = {
        {"torus 12 x 10", [](TCompleteModel& m) { MakeTorus(m, 12, 10, 4, 3); }},
        {"torus 24 x 20", [](TCompleteModel& m) { MakeTorus(m, 24, 20, 3); }},
        {"sphere of 4000 faces", [](TCompleteModel& m) { testmodels::MakeSphere(m, 50, 41, 2); }}};
    // The real files join the built models in one list. The path is captured by value, and an
    // ASSERT inside the lambda returns from the lambda alone.
    for (const char* real : testmodels::kRealMd2Files)
        models.emplace_back(real, [real](TCompleteModel& m) { ASSERT_TRUE(LoadMD2(m, real, "").Ok()); });
    for (const auto& [name, make] : models) {
        SCOPED_TRACE(name);
        TCompleteModel m;
        make(m);
        const std::string path = TempPath("assimp.md2");
        const Outcome written = SaveMD2(m, path);
        ASSERT_TRUE(written.Ok()) << written.Text();
        EXPECT_TRUE(written.Messages().empty());
        // Four frames at most are compared per model, because each one costs a full import of the
        // file.
        const int frames = std::min(static_cast<int>(m.Frames.size()), 4);
        for (int f = 0; f < frames; ++f) {
            // One compression step of this frame at most.
            float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
            for (const auto& v : m.Frames[static_cast<std::size_t>(f)]) {
                const float p[3] = {v.X, v.Y, v.Z};
                for (int a = 0; a < 3; ++a)
                    lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
            }
            // Takes the widest axis as the tolerance for all three. Rounding costs at most half a
            // step, so a whole step leaves room for float error; an extent of 51 would allow 0.2.
            const float step = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 255.0f;
            ExpectSameFaces(m, f, AssimpFaces(path, f), step);
        }
        // The next model is saved under the same name, so removing the file here ensures that it
        // is not checked against this one's data.
        std::filesystem::remove(path);
    }
}
#endif

} // namespace
} // namespace karst
