// The glTF export spreads its frames over threads and writes a GLB's frame views, accessors and
// bounds itself: the file must not depend on the number of threads, a GLB must hold what the text
// file holds (tinygltf writes all of that one), every frame's bounds must be those of the
// displacements in the buffer, and a position that is not a number must be refused in any frame
// whichever thread reads it.
#include "formats/Gltf.h"
#include "formats/ModelFile.h"
#include "md2/Md2TestModels.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace karst;

namespace {

// The models from Models() are encoded by Export under each variant and thread count, and the
// resulting bytes are compared whole or taken apart. SplitGlb opens a GLB and Base64 decodes the
// buffer of the text form, so both containers can be checked against each other. The bounds are
// worked out again from the raw floats in the binary chunk. The last test damages copies of one
// model and expects the encoder to refuse them with its output untouched.
constexpr int kThreadCounts[] = {2, 3, 5, 16, 64};

// 256 colours of three bytes; the product wraps at 256, so entry 37 is 259 - 256 = 3.
std::vector<std::uint8_t> Palette() {
    std::vector<std::uint8_t> p(768);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 7);
    return p;
}

// Four vertices in three frames, one of them used by no face; coordinates of 0 and -0 so that
// the displacement bounds meet both zeros, in an order that differs between the model vertices and
// the glTF vertices.
void MakeZeros(TCompleteModel& m) {
    // The last four counts must agree with what is filled in below: 5 positions per frame, 4 skin
    // vertices, 2 triangles and 3 frames.
    testmodels::SetCounts(m, 1, 8, 8, 5, 4, 2, 3);
    // The two compare equal and differ only in the sign bit, so which one a minimum or maximum
    // keeps depends on the order of the vertices.
    const float z = 0.0f, nz = -0.0f;
    const float pos[3][5][3] = {
        {{z, z, z}, {nz, 1, z}, {1, nz, nz}, {1, 1, z}, {9, 9, 9}},
        {{nz, nz, 2}, {z, 1, nz}, {1, z, z}, {1, 1, nz}, {-9, 9, -9}},
        {{z, 3, nz}, {nz, 1, z}, {1, nz, nz}, {1, 1, z}, {9, -9, 9}},
    };
    for (std::size_t f = 0; f < 3; ++f)
        for (std::size_t v = 0; v < 5; ++v)
            m.Frames[f][v].SetPos(Vec3(pos[f][v][0], pos[f][v][1], pos[f][v][2]));
    m.WorkVerts = m.Frames[0];
    m.Tris[0].Verts = {3, 1, 0};
    m.Tris[0].SkinVerts = {3, 1, 0};
    m.Tris[1].Verts = {0, 2, 3};
    // Vertex 3 has skin vertex 3 in the first triangle and 2 here. A glTF vertex has a single
    // texture coordinate, so this position needs two glTF vertices.
    m.Tris[1].SkinVerts = {0, 2, 2};
    for (std::size_t s = 0; s < 4; ++s) m.SkinVerts[s] = {static_cast<float>(s), static_cast<float>(s) * 2, 0};
}

struct Case {
    std::string name;
    TCompleteModel model;
};

// Built on the first call and shared by the tests after it, which is why they take each case by
// const reference and must not change a model.
std::vector<Case>& Models() {
    static std::vector<Case> cases = [] {
        std::vector<Case> c(5);
        c[0].name = "tori";
        // 37 frames do not divide evenly by 2, 3, 5 or 16 threads, and 64 threads are more than
        // there are frames.
        testmodels::MakeTori(c[0].model, 5, 37, 3);
        c[1].name = "one frame";
        testmodels::MakeTorus(c[1].model, 5, 6, 1, 2);
        c[2].name = "zeros";
        MakeZeros(c[2].model);
        c[3].name = "tori, 2 frames";
        testmodels::MakeTori(c[3].model, 2, 2, 0);
        c[4].name = "sydney.md2";
        MakeStartupModel(c[4].model);
        const std::string sydney = "/usr/share/assimp/models/MD2/sydney.md2";
        // The file belongs to the system, not to the tests: where it is absent or does not load,
        // its case is dropped and the tests run on the other four.
        if (!std::filesystem::exists(sydney) || !LoadModelFile(sydney, c[4].model, ModelIoOptions{}).Ok())
            c.pop_back();
        return c;
    }();
    return cases;
}

// One combination of export settings; without skin the encoder is given no palette.
struct Variant {
    bool binary;
    double scale;
    bool skin;
};
constexpr Variant kVariants[] = {{true, 1.0, true}, {true, 0.37, false}, {false, 1.0, true}, {false, 2.5, true}};

// A failed encode is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The caller still gets whatever is in out.
std::vector<std::uint8_t> Export(const TCompleteModel& m, const Variant& v, int threads) {
    // Static because the options hold only a pointer into it, and so that it is built once.
    static const std::vector<std::uint8_t> palette = Palette();
    GltfExportOptions o;
    o.binary = v.binary;
    o.scale = v.scale;
    o.palette768 = v.skin ? palette.data() : nullptr;
    o.threads = threads;
    std::vector<std::uint8_t> out;
    const Outcome r = EncodeGltf(m, o, out);
    EXPECT_TRUE(r.Ok()) << r.Text();
    return out;
}

// Copied with memcpy, so the offset need not be aligned; the caller makes sure that four bytes are
// there. The word is read in the machine's own byte order, which has to be little-endian to match
// a GLB.
std::uint32_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t w = 0;
    std::memcpy(&w, b.data() + at, 4);
    return w;
}

// A GLB's JSON and binary chunks.
void SplitGlb(const std::vector<std::uint8_t>& glb, nlohmann::json& json, std::vector<std::uint8_t>& bin) {
    // The 28 bytes are the 12 of the file header and 8 for each of the two chunk headers. A failed
    // ASSERT leaves this function only, with json and bin as far as they were filled.
    ASSERT_GE(glb.size(), 28u);
    ASSERT_EQ(Word(glb, 0), 0x46546C67u);
    ASSERT_EQ(Word(glb, 8), glb.size());
    const std::size_t jsonLength = Word(glb, 12);
    ASSERT_EQ(jsonLength % 4, 0u);
    // Makes sure that the JSON and the header of the next chunk fit before either is read. With
    // 400 bytes of JSON, that header is at 420 and its data at 428.
    ASSERT_LE(28 + jsonLength, glb.size());
    json = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + static_cast<std::ptrdiff_t>(jsonLength));
    const std::size_t binAt = 20 + jsonLength;
    ASSERT_EQ(Word(glb, binAt + 4), 0x004E4942u);
    const std::size_t binLength = Word(glb, binAt);
    ASSERT_EQ(binAt + 8 + binLength, glb.size());
    bin.assign(glb.begin() + static_cast<std::ptrdiff_t>(binAt + 8), glb.end());
}

// Each character adds six bits to acc, and a byte is taken off as soon as eight are waiting. For
// "TW" the values 19 and 22 give 1238 in 12 bits; shifted right by 4 that is 77, the letter M.
// Older bits left in acc are cut off by the cast.
std::vector<std::uint8_t> Base64(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        // The padding character '=' ends up here too; the fewer than eight bits left at the end
        // are dropped.
        if (v < 0) continue;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    return out;
}

TEST(GltfThreadsTest, TheFileIsTheSameWhateverTheNumberOfThreads) {
    for (const Case& c : Models())
        for (const Variant& v : kVariants) {
            const std::vector<std::uint8_t> one = Export(c.model, v, 1);
            // Without this, two failed exports would both be empty and pass as equal.
            ASSERT_FALSE(one.empty()) << c.name;
            for (const int threads : kThreadCounts)
                EXPECT_TRUE(Export(c.model, v, threads) == one)
                    << c.name << (v.binary ? ", GLB" : ", text") << ", scale " << v.scale << ", " << threads << " threads";
            // The default, as many threads as the processor runs at once.
            EXPECT_TRUE(Export(c.model, v, 0) == one) << c.name;
        }
}

TEST(GltfThreadsTest, AGlbHoldsTheJsonAndTheBufferOfTheTextFile) {
    for (const Case& c : Models())
        for (const double scale : {1.0, 0.37}) {
            nlohmann::json json;
            std::vector<std::uint8_t> bin;
            SplitGlb(Export(c.model, {true, scale, true}, 4), json, bin);
            const std::vector<std::uint8_t> textBytes = Export(c.model, {false, scale, true}, 4);
            nlohmann::json text = nlohmann::json::parse(textBytes.begin(), textBytes.end());
            const std::string uri = text["buffers"][0]["uri"];
            const std::size_t comma = uri.find(',');
            // Checked first because npos + 1 is 0, which would decode the prefix of the URI as
            // data.
            ASSERT_NE(comma, std::string::npos);
            std::vector<std::uint8_t> buffer = Base64(uri.substr(comma + 1));
            ASSERT_EQ(text["buffers"][0]["byteLength"], buffer.size()) << c.name;
            EXPECT_EQ(json["buffers"][0]["byteLength"], buffer.size()) << c.name;
            // A GLB chunk is padded to a multiple of four while byteLength keeps the true size: 10
            // bytes become 13 / 4 * 4 = 12. This must hold before std::equal reads that far into
            // bin.
            ASSERT_EQ(bin.size(), (buffer.size() + 3) / 4 * 4) << c.name;
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bin.begin())) << c.name;
            for (std::size_t i = buffer.size(); i < bin.size(); ++i) EXPECT_EQ(bin[i], 0) << c.name;
            // The buffers entry is the one place where the two may differ, since only the text
            // file has a uri there.
            json.erase("buffers");
            text.erase("buffers");
            EXPECT_EQ(json, text) << c.name << ", scale " << scale;
        }
}

// Every frame's POSITION bounds are exactly the lowest and highest of the displacements in the
// buffer, taken in the order of the glTF vertices (so also which of 0 and -0 comes first).
TEST(GltfThreadsTest, EveryFramesBoundsAreThoseOfItsDisplacements) {
    for (const Case& c : Models())
        for (const double scale : {1.0, 0.37}) {
            nlohmann::json json;
            std::vector<std::uint8_t> bin;
            SplitGlb(Export(c.model, {true, scale, true}, 3), json, bin);
            const auto& targets = json["meshes"][0]["primitives"][0]["targets"];
            ASSERT_EQ(targets.size(), c.model.Frames.size()) << c.name;
            for (const auto& target : targets) {
                const auto& accessor = json["accessors"][target["POSITION"].get<std::size_t>()];
                const auto& view = json["bufferViews"][accessor["bufferView"].get<std::size_t>()];
                // glTF lets byteOffset be left out, meaning 0.
                const std::size_t count = accessor["count"], at = view.value("byteOffset", std::size_t{0});
                // Three floats of four bytes per vertex, with nothing between them, as the reading
                // below assumes.
                ASSERT_EQ(view["byteLength"], count * 12);
                ASSERT_LE(at + count * 12, bin.size());
                float lo[3], hi[3];
                for (std::size_t i = 0; i < count; ++i)
                    for (std::size_t k = 0; k < 3; ++k) {
                        float d;
                        std::memcpy(&d, bin.data() + at + i * 12 + k * 4, 4);
                        if (i == 0) lo[k] = hi[k] = d;
                        // The strict comparison keeps the zero that was met first: after -0, a 0
                        // is neither lower nor higher.
                        lo[k] = d < lo[k] ? d : lo[k];
                        hi[k] = d > hi[k] ? d : hi[k];
                    }
                for (std::size_t k = 0; k < 3; ++k) {
                    const float jl = accessor["min"][k].get<float>(), jh = accessor["max"][k].get<float>();
                    EXPECT_EQ(jl, lo[k]) << c.name;
                    EXPECT_EQ(jh, hi[k]) << c.name;
                    // EXPECT_EQ takes 0 and -0 as equal, so the signs are compared on their own.
                    EXPECT_EQ(std::signbit(jl), std::signbit(lo[k])) << c.name << " min " << k;
                    EXPECT_EQ(std::signbit(jh), std::signbit(hi[k])) << c.name << " max " << k;
                }
            }
        }
}

TEST(GltfThreadsTest, APositionThatIsNotANumberIsRefusedInAnyFrame) {
    TCompleteModel base;
    testmodels::MakeTori(base, 3, 29, 1);
    // And one vertex no face uses: it is checked as well.
    base.Header.NumVerts += 1;
    // Every frame has to grow with NumVerts, or the encoder would refuse the model for its vertex
    // count instead.
    for (auto& frame : base.Frames) frame.emplace_back();
    base.WorkVerts = base.Frames[0];
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const std::size_t last = static_cast<std::size_t>(base.Header.NumVerts - 1);
    struct Where {
        std::size_t frame, vertex;
        int axis;
    };
    // The first, a middle and the last of the 29 frames, so that the bad value falls to different
    // threads, on each of the three axes. The vertex called last is the one no face uses.
    const Where places[] = {{0, 0, 0}, {0, last, 2}, {14, 7, 1}, {28, last, 0}, {28, 3, 2}};
    for (const Where& w : places)
        for (const float value : bad)
            for (const int threads : {1, 4, 0})
                for (const bool binary : {true, false}) {
                    TCompleteModel m;
                    // A fresh copy each time, so that exactly one coordinate is bad.
                    m.Assign(base);
                    auto& p = m.Frames[w.frame][w.vertex];
                    (w.axis == 0 ? p.X : w.axis == 1 ? p.Y : p.Z) = value;
                    GltfExportOptions o;
                    o.binary = binary;
                    o.threads = threads;
                    // Filled beforehand to show that a refused export leaves the caller's bytes
                    // alone.
                    std::vector<std::uint8_t> out = {1, 2, 3};
                    const Outcome r = EncodeGltf(m, o, out);
                    EXPECT_FALSE(r.Ok()) << "frame " << w.frame << ", vertex " << w.vertex;
                    EXPECT_EQ(r.Text(), "The model has a vertex position that is not a number.\n");
                    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
                }
    // A frame short of a vertex is named as such, before any position is looked at.
    TCompleteModel shortFrame;
    shortFrame.Assign(base);
    // The header still counts the vertex that frame 20 has lost.
    shortFrame.Frames[20].pop_back();
    std::vector<std::uint8_t> out;
    EXPECT_EQ(EncodeGltf(shortFrame, GltfExportOptions{}, out).Text(), "The model's frames do not all hold every vertex.\n");
}

} // namespace
