// Quake 3 models read by the program's own reader: every key frame with its exact positions, the
// surfaces joined, frame names, the skin, assimp's reading of the first frame as an independent
// check, the tool, and damaged or hostile files refused with the model unchanged.
#include "formats/Md3.h"
#include "formats/AssimpImport.h"
#include "formats/ModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using Xyz = std::array<std::int16_t, 3>;

struct Md3Surface {
    std::string name;
    std::string shader;                   // empty: no shader
    std::vector<std::vector<Xyz>> frames; // per frame, per vertex, in 1/64 units
    std::vector<std::array<float, 2>> st;
    std::vector<std::array<std::int32_t, 3>> tris;
};

// Where the fields that the hostile cases change lie in the file Md3Bytes writes.
struct Md3Layout {
    std::size_t surfaces = 0;               // offset of surface 1
    std::vector<std::size_t> surfaceStarts; // every surface's offset
};

void I32(std::string& out, std::int32_t v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}
void F32(std::string& out, float v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}
void Name(std::string& out, const std::string& n, std::size_t size) {
    out += n.substr(0, size);
    out.append(size - std::min(size, n.size()), '\0');
}

// An MD3 file: the header, the frames, one tag per frame, then the surfaces.
std::string Md3Bytes(const std::vector<Md3Surface>& surfaces, const std::vector<std::string>& frameNames,
                     Md3Layout* layout = nullptr) {
    const int nf = static_cast<int>(frameNames.size());
    std::string frames;
    for (const std::string& n : frameNames) {
        for (float v : {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 2.f})
            F32(frames, v);
        Name(frames, n, 16);
    }
    std::string tags;
    for (int f = 0; f < nf; ++f) {
        Name(tags, "tag_weapon", 64);
        for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f})
            F32(tags, v);
    }
    std::vector<std::string> bodies;
    for (const Md3Surface& s : surfaces) {
        const int nv = static_cast<int>(s.st.size()), nt = static_cast<int>(s.tris.size());
        const int ns = s.shader.empty() ? 0 : 1;
        const int triOfs = 108, shaderOfs = triOfs + 12 * nt, stOfs = shaderOfs + 68 * ns,
                  xyzOfs = stOfs + 8 * nv, end = xyzOfs + 8 * nv * nf;
        std::string b = "IDP3";
        Name(b, s.name, 64);
        for (int v : {0, nf, ns, nv, nt, triOfs, shaderOfs, stOfs, xyzOfs, end})
            I32(b, v);
        for (const auto& t : s.tris)
            for (std::int32_t i : t)
                I32(b, i);
        if (ns) {
            Name(b, s.shader, 64);
            I32(b, 0);
        }
        for (const auto& st : s.st) {
            F32(b, st[0]);
            F32(b, st[1]);
        }
        for (const auto& frame : s.frames)
            for (const Xyz& p : frame) {
                const std::int16_t rec[4] = {p[0], p[1], p[2], 0};
                b.append(reinterpret_cast<const char*>(rec), 8);
            }
        bodies.push_back(b);
    }
    std::string file = "IDP3";
    I32(file, 15);
    Name(file, "test", 64);
    const int framesOfs = 108, tagsOfs = framesOfs + static_cast<int>(frames.size()),
              surfOfs = tagsOfs + static_cast<int>(tags.size());
    int end = surfOfs;
    for (const std::string& b : bodies)
        end += static_cast<int>(b.size());
    for (int v : {0, nf, 1, static_cast<int>(surfaces.size()), 0, framesOfs, tagsOfs, surfOfs, end})
        I32(file, v);
    file += frames + tags;
    if (layout) layout->surfaces = file.size();
    for (const std::string& b : bodies) {
        if (layout) layout->surfaceStarts.push_back(file.size());
        file += b;
    }
    return file;
}

// Two surfaces over three frames that move: a quad (two triangles) that slides along x, and a
// triangle that rises along z and shares its first vertex with the quad's second in every frame,
// so the two join there. Positions in 1/64 units, some not whole.
std::vector<Md3Surface> WalkingSurfaces(const std::string& shader = "models/test/skin.tga") {
    Md3Surface quad;
    quad.name = "body";
    quad.shader = shader;
    quad.st = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    quad.tris = {{0, 1, 2}, {0, 2, 3}};
    Md3Surface tri;
    tri.name = "head";
    tri.shader = "models/test/head.tga";
    tri.st = {{0.5f, 0.25f}, {0.75f, 0.5f}, {0.25f, 0.75f}};
    tri.tris = {{0, 2, 1}};
    for (int f = 0; f < 3; ++f) {
        const auto dx = static_cast<std::int16_t>(f * 320 + 1); // 5 units a frame, and 1/64
        quad.frames.push_back({{dx, 0, 0},
                               {static_cast<std::int16_t>(dx + 640), 0, 0},
                               {static_cast<std::int16_t>(dx + 640), 640, -33},
                               {dx, 640, 0}});
        const auto dz = static_cast<std::int16_t>(f * 128);
        tri.frames.push_back({{static_cast<std::int16_t>(dx + 640), 0, 0},
                              {static_cast<std::int16_t>(dx + 320), -640, dz},
                              {-32768, 32767, static_cast<std::int16_t>(dz + 3)}});
    }
    return {quad, tri};
}

const std::vector<std::string> kWalkNames = {"stand", "walk1", "walk2"};

// A 4 x 2 uncompressed 24-bit TGA, bottom row first.
std::string TgaBytes() {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = 4;
    t[14] = 2;
    t[16] = 24;
    for (int i = 0; i < 8; ++i)
        t += std::string{static_cast<char>(i * 30), static_cast<char>(i * 20), static_cast<char>(i * 10)};
    return t;
}

class Md3Test : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("karst-Md3-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir_;
    ModelIoOptions io_;
};

// Every key frame of both surfaces, exactly (the file's 1/64 units), the surfaces joined where they
// share a vertex, the triangles in the file's corner order, the frame names, and the skin from the
// first surface's shader with its coordinates on the skin's pixels.
TEST_F(Md3Test, EveryKeyFrameOfEverySurfaceIsRead) {
    const std::vector<Md3Surface> surfaces = WalkingSurfaces();
    const std::string path = Write("walk.md3", Md3Bytes(surfaces, kWalkNames));
    Write("skin.tga", TgaBytes());
    TCompleteModel m;
    const Outcome r = LoadModelFile(path, m, io_);
    ASSERT_TRUE(r.Ok()) << r.Text();
    EXPECT_TRUE(r.Messages().empty()) << r.Text();

    // The source vertices in file order; the head's first is the body's second in every frame.
    std::vector<std::pair<std::size_t, std::size_t>> sources; // surface, vertex
    for (std::size_t s = 0; s < surfaces.size(); ++s)
        for (std::size_t v = 0; v < surfaces[s].st.size(); ++v)
            sources.emplace_back(s, v);
    std::vector<int> modelVertex(sources.size(), -1);
    for (std::size_t i = 0; i < sources.size(); ++i)
        modelVertex[i] = i == 4 ? 1 : static_cast<int>(i < 4 ? i : i - 1);
    ASSERT_EQ(m.Header.NumVerts, 6);
    ASSERT_EQ(m.Header.NumFrames, 3);
    ASSERT_EQ(m.Header.NumTris, 3);
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(NameToString(m.FrameNames[f]), kWalkNames[f]);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const Xyz& p = surfaces[sources[i].first].frames[f][sources[i].second];
            const TModelVertex& v = m.Frames[f][static_cast<std::size_t>(modelVertex[i])];
            SCOPED_TRACE("frame " + std::to_string(f) + " source " + std::to_string(i));
            EXPECT_EQ(v.X, p[0] / 64.0f);
            EXPECT_EQ(v.Y, p[1] / 64.0f);
            EXPECT_EQ(v.Z, p[2] / 64.0f);
        }
    }
    EXPECT_EQ(m.Frames[2][0].X, (2 * 320 + 1) / 64.0f);
    EXPECT_EQ(m.Frames[2][5].X, -512.0f);
    const std::array<std::int16_t, 3> expected[3] = {{0, 1, 2}, {0, 2, 3}, {1, 5, 4}};
    for (std::size_t t = 0; t < 3; ++t)
        EXPECT_EQ(m.Tris[t].Verts, expected[t]) << t;

    // The first surface's shader names skin.tga beside the file: a 4 x 2 skin.
    EXPECT_EQ(m.Header.SkinWidth, 4);
    EXPECT_EQ(m.Header.SkinHeight, 2);
    EXPECT_EQ(NameToString(m.SkinNames[0]), "skin.pcx");
    std::map<std::pair<float, float>, int> skin;
    for (const TSkinVertex& s : m.SkinVerts)
        ++skin[{s.S, s.T}];
    EXPECT_EQ(skin.size(), 7u);
    EXPECT_EQ(skin.count({3.5f, 1.5f}), 1u); // (1, 1) on 4 x 2: 1 * 4 - 0.5, 1 * 2 - 0.5
    EXPECT_EQ(skin.count({1.5f, 0.0f}), 1u); // the head's (0.5, 0.25)
    EXPECT_EQ(m.SkinVerts[static_cast<std::size_t>(m.Tris[0].SkinVerts[1])].S, 3.5f);
    EXPECT_EQ(m.SkinVerts[static_cast<std::size_t>(m.Tris[0].SkinVerts[1])].T, -0.5f);
}

// assimp's MD3 reader, through the same baking, reads frame 0 as the program's own reader does: the
// same vertices in the same order, faces and skin coordinates (within assimp's flips of t).
TEST_F(Md3Test, AssimpReadsTheFirstFrameAlike) {
    // No shaders: assimp would look for every surface's texture.
    std::vector<Md3Surface> surfaces = WalkingSurfaces("");
    surfaces[1].shader.clear();
    const std::string path = Write("walk.md3", Md3Bytes(surfaces, kWalkNames));
    TCompleteModel own, theirs;
    const Outcome ours = LoadModelFile(path, own, io_);
    ASSERT_TRUE(ours.Ok()) << ours.Text();
    const Outcome r = ImportAssimpFile(path, theirs, io_.import);
    ASSERT_TRUE(r.Ok()) << r.Text();
    ASSERT_EQ(theirs.Header.NumVerts, own.Header.NumVerts);
    ASSERT_EQ(theirs.Header.NumTris, own.Header.NumTris);
    ASSERT_EQ(theirs.Header.NumSkinVerts, own.Header.NumSkinVerts);
    EXPECT_EQ(theirs.Header.SkinWidth, own.Header.SkinWidth);
    // assimp numbers the vertices in another order: each of ours is found among theirs by position.
    std::vector<int> theirsOf(own.Frames[0].size(), -1);
    for (std::size_t v = 0; v < own.Frames[0].size(); ++v)
        for (std::size_t w = 0; w < theirs.Frames[0].size(); ++w) {
            const TModelVertex &a = own.Frames[0][v], &b = theirs.Frames[0][w];
            if (std::abs(a.X - b.X) < 1e-4f && std::abs(a.Y - b.Y) < 1e-4f && std::abs(a.Z - b.Z) < 1e-4f)
                theirsOf[v] = static_cast<int>(w);
        }
    for (std::size_t v = 0; v < theirsOf.size(); ++v)
        ASSERT_GE(theirsOf[v], 0) << "vertex " << v << " is not among assimp's";
    // The same faces, turning the same way (each may start at another corner), with the same skin
    // coordinates at each corner.
    using Corner = std::array<float, 5>; // vertex (theirs), S, T
    auto face = [](std::array<Corner, 3> c) {
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        return c;
    };
    std::vector<std::array<Corner, 3>> ownFaces, theirFaces;
    for (std::size_t t = 0; t < own.Tris.size(); ++t) {
        std::array<Corner, 3> a{}, b{};
        for (std::size_t k = 0; k < 3; ++k) {
            const TSkinVertex& sa = own.SkinVerts[static_cast<std::size_t>(own.Tris[t].SkinVerts[k])];
            const TSkinVertex& sb = theirs.SkinVerts[static_cast<std::size_t>(theirs.Tris[t].SkinVerts[k])];
            a[k] = {static_cast<float>(theirsOf[static_cast<std::size_t>(own.Tris[t].Verts[k])]),
                    std::round(sa.S * 1000) / 1000, std::round(sa.T * 1000) / 1000};
            b[k] = {static_cast<float>(theirs.Tris[t].Verts[k]), std::round(sb.S * 1000) / 1000,
                    std::round(sb.T * 1000) / 1000};
        }
        ownFaces.push_back(face(a));
        theirFaces.push_back(face(b));
    }
    std::sort(ownFaces.begin(), ownFaces.end());
    std::sort(theirFaces.begin(), theirFaces.end());
    EXPECT_EQ(ownFaces, theirFaces);
}

// The skin: the first surface's shader under another image extension, none beside the file (a
// blank skin, said), no shader at all (blank, nothing said), and a name that would lead elsewhere. Frame
// names that repeat are numbered.
TEST_F(Md3Test, SkinFromTheFirstShaderOrBlank) {
    Write("skin.tga", TgaBytes());
    TCompleteModel m;
    const std::string other = Write("other.md3", Md3Bytes(WalkingSurfaces("skin.jpg"), kWalkNames));
    ASSERT_TRUE(LoadModelFile(other, m, io_).Ok());
    EXPECT_EQ(m.Header.SkinWidth, 4);

    const std::string missing =
        Write("missing.md3", Md3Bytes(WalkingSurfaces("models/x/gone.tga"), {"a", "a", "b"}));
    const Outcome r = LoadModelFile(missing, m, io_);
    ASSERT_TRUE(r.Ok()) << r.Text();
    EXPECT_EQ(m.Header.SkinWidth, 256);
    EXPECT_NE(r.Text().find("The texture models/x/gone.tga that the file names was not found"),
              std::string::npos)
        << r.Text();
    EXPECT_EQ(NameToString(m.FrameNames[0]), "frame01");
    EXPECT_EQ(NameToString(m.FrameNames[2]), "frame03");

    const Outcome none = LoadModelFile(Write("none.md3", Md3Bytes(WalkingSurfaces(""), kWalkNames)), m, io_);
    ASSERT_TRUE(none.Ok());
    EXPECT_TRUE(none.Messages().empty()) << none.Text();

    // A name that leads out of the model's directory (or its parent) finds nothing there.
    fs::create_directories(dir_ / "a" / "b");
    Write("outside.tga", TgaBytes());
    for (const std::string& shader : {std::string("../../outside.tga"), (dir_ / "outside.tga").string()}) {
        SCOPED_TRACE(shader);
        const Outcome out =
            LoadModelFile(Write("a/b/out.md3", Md3Bytes(WalkingSurfaces(shader), kWalkNames)), m, io_);
        ASSERT_TRUE(out.Ok()) << out.Text();
        EXPECT_EQ(m.Header.SkinWidth, 256);
        EXPECT_NE(out.Text().find("was not found"), std::string::npos) << out.Text();
    }
}

// The tool converts an MD3 with all its frames and appends its frames to a model of the same mesh.
TEST_F(Md3Test, ToolConvertsAndImportsEveryFrame) {
    const std::string path = Write("walk.md3", Md3Bytes(WalkingSurfaces(""), kWalkNames));
    const std::string tool = std::string(KARST_BIN_DIR) + "/karst-tool";
    const std::string kst = (dir_ / "walk.kst").string(), out = (dir_ / "more.kst").string();
    ASSERT_EQ(std::system((tool + " convert '" + path + "' '" + kst + "' 2>/dev/null").c_str()), 0);
    TCompleteModel m;
    ASSERT_TRUE(LoadModelFile(kst, m, io_).Ok());
    EXPECT_EQ(m.Header.NumFrames, 3);
    ASSERT_EQ(std::system(
                  (tool + " import '" + kst + "' '" + out + "' --frames '" + path + "' 2>/dev/null").c_str()),
              0);
    ASSERT_TRUE(LoadModelFile(out, m, io_).Ok());
    ASSERT_EQ(m.Header.NumFrames, 6);
    EXPECT_EQ(NameToString(m.FrameNames[5]), "walk2");
    EXPECT_EQ(m.Frames[5][0].X, m.Frames[2][0].X);
}

void PutI32(std::string& bytes, std::size_t at, std::int32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}

// Damaged and lying files: each refused with its reason, the model as it was.
TEST_F(Md3Test, DamagedOrHostileFilesAreRefused) {
    Md3Layout layout;
    const std::string good = Md3Bytes(WalkingSurfaces(""), kWalkNames, &layout);
    const std::size_t s1 = layout.surfaceStarts[0], s2 = layout.surfaceStarts[1];
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"short", [](std::string& b) { b.resize(60); }, "Error, not an MD3 File"},
        {"ident", [](std::string& b) { b[3] = '2'; }, "Error, not an MD3 File"},
        {"version", [](std::string& b) { PutI32(b, 4, 16); }, "has version 16; only version 15"},
        {"negative frames", [](std::string& b) { PutI32(b, 76, -1); },
         "a count in its header is out of range"},
        {"no frames", [](std::string& b) { PutI32(b, 76, 0); }, "holds no frames"},
        {"too many frames", [](std::string& b) { PutI32(b, 76, 0x7fffffff); }, "frames, more than the 2048"},
        {"no surfaces", [](std::string& b) { PutI32(b, 84, 0); }, "holds no surfaces"},
        {"surfaces overflow", [](std::string& b) { PutI32(b, 84, 0x7fffffff); },
         "surfaces, more than can be read"},
        {"surface past the end", [](std::string& b) { PutI32(b, 84, 3); },
         "surface 3 starts outside the file"},
        {"frames past the end",
         [](std::string& b) { PutI32(b, 92, static_cast<std::int32_t>(b.size()) - 60); },
         "its frames lie outside the file"},
        {"frames before the header", [](std::string& b) { PutI32(b, 92, -8); },
         "its frames lie outside the file"},
        {"tags overflow", [](std::string& b) { PutI32(b, 80, 0x7fffffff); }, "its tags lie outside the file"},
        {"surfaces past the end", [](std::string& b) { PutI32(b, 100, 0x7ffffff0); },
         "surface 1 starts outside the file"},
        {"vertices overflow", [s1](std::string& b) { PutI32(b, s1 + 80, 0x7fffffff); },
         "the texture coordinates of surface 1 lie outside the file"},
        {"negative triangles", [s1](std::string& b) { PutI32(b, s1 + 84, -3); },
         "a count of surface 1 is out of range"},
        {"triangles overflow", [s2](std::string& b) { PutI32(b, s2 + 84, 0x40000000); },
         "the triangles of surface 2 lie outside the file"},
        {"positions past the end", [s2](std::string& b) { PutI32(b, s2 + 100, 0x7fff0000); },
         "the positions of surface 2 lie outside the file"},
        {"negative offset", [s1](std::string& b) { PutI32(b, s1 + 96, -100); },
         "the texture coordinates of surface 1 lie outside the file"},
        {"other frame count", [s2](std::string& b) { PutI32(b, s2 + 72, 2); },
         "surface 2 has 2 frames, the file 3"},
        {"end inside its header", [s1](std::string& b) { PutI32(b, s1 + 104, 0); },
         "the end of surface 1 lies outside the file"},
        {"vertex out of range", [s1](std::string& b) { PutI32(b, s1 + 108 + 4, 4); },
         "a triangle of surface 1 names a vertex the surface does not have"},
        {"negative vertex", [s2](std::string& b) { PutI32(b, s2 + 108, -1); },
         "a triangle of surface 2 names a vertex the surface does not have"},
        {"nan texture coordinate", [s1](std::string& b) { PutI32(b, s1 + 108 + 24 + 4, 0x7fc00000); },
         "a texture coordinate of surface 1 is not a usable number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.change(bytes);
        TCompleteModel m;
        MakeBlankModel(m, 8, 8);
        m.FrameNames[0] = MakeName<kFrameNameSize>("untouched");
        const Outcome r = LoadModelFile(Write("bad.md3", bytes), m, io_);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.Text().find(c.message), std::string::npos) << r.Text();
        EXPECT_NE(r.Text().find("Error Loading file: "), std::string::npos) << r.Text();
        EXPECT_EQ(NameToString(m.FrameNames[0]), "untouched");
        EXPECT_EQ(m.Header.SkinWidth, 8);
        // The same bytes from memory, as an archive entry gives them.
        TCompleteModel fromMemory;
        const Outcome rm = LoadMD3FromMemory(fromMemory, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size(), AssimpImportOptions{});
        EXPECT_FALSE(rm.Ok());
        EXPECT_NE(rm.Text().find(c.message), std::string::npos) << rm.Text();
    }
}

// A 1 GiB file that is almost all hole, whose header describes a surface that fits inside it but
// more vertex records over all frames than a model can hold: refused from the headers alone, the
// positions never read.
TEST_F(Md3Test, LargeSparseFileIsRefusedFromItsHeaders) {
    Md3Layout layout;
    std::string bytes = Md3Bytes(WalkingSurfaces(""), kWalkNames, &layout);
    const std::size_t s1 = layout.surfaceStarts[0];
    const std::int32_t frames = 2048, verts = 10000;
    // Enough frame records: one after the surfaces, the surface's positions after them.
    const auto framesAt = static_cast<std::int32_t>(bytes.size());
    PutI32(bytes, 76, frames);
    PutI32(bytes, 92, framesAt);
    PutI32(bytes, 80, 0); // no tags
    PutI32(bytes, 84, 1); // the first surface alone
    PutI32(bytes, s1 + 72, frames);
    PutI32(bytes, s1 + 80, verts);
    PutI32(bytes, s1 + 84, 0);
    PutI32(bytes, s1 + 96, framesAt + frames * 56 - static_cast<std::int32_t>(s1));
    PutI32(bytes, s1 + 100, framesAt + frames * 56 + verts * 8 - static_cast<std::int32_t>(s1));
    PutI32(bytes, s1 + 104, static_cast<std::int32_t>(bytes.size() - s1));
    const std::string path = (dir_ / "huge.md3").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        out.seekp((std::streamoff{1} << 30) - 1);
        out.put('\0');
    }
    ASSERT_EQ(fs::file_size(path), std::uintmax_t{1} << 30);
    TCompleteModel m;
    m.Header.NumFrames = 7;
    const Outcome r = LoadModelFile(path, m, io_);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.Text().find("The MD3 File's vertices over all frames are more than a model can hold."),
              std::string::npos)
        << r.Text();
    EXPECT_EQ(m.Header.NumFrames, 7);
}

} // namespace
