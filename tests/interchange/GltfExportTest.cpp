// glTF export: what independent readers make of it (assimp reads every frame back, the Khronos
// validator finds no error), the frame groups that become animations, the skin and the refusals.
#include "formats/Gltf.h"
#include "formats/Interchange.h"
#include "formats/ModelFile.h"
#include "image/Palette.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// The tests that read this model check that the file exists first: one skips itself, the validator
// test just leaves the model out of its list.
const std::string kSydney = "/usr/share/assimp/models/MD2/sydney.md2";
// The glTF corner of each game corner: the winding turns from clockwise to counter-clockwise.
constexpr unsigned kCorner[3] = {0, 2, 1};

// Only a missing file is reported here; the other statuses pass. The check is an EXPECT because
// the fatal ASSERT form returns without a value, which a function with a return type can't do.
PaletteBytes SourcePalette() {
    PaletteBytes palette{};
    EXPECT_NE(ReadPaletteFile(std::string(KARST_SOURCE_DIR) + "/data/QUAKE2.PAL", palette), TableFileStatus::Missing);
    return palette;
}

// A square of two faces over four vertices, its skin mapped, in three frames "run1" "run2" "jump".
void MakeSquare(TCompleteModel& m, bool withSkin) {
    MakeStartupModel(m);
    // The counts go into the header before Allocate, and the arrays are indexed only after it. A
    // new count has to be set above that call.
    m.Header.NumVerts = 4;
    m.Header.NumTris = 2;
    m.Header.NumSkinVerts = 4;
    m.Header.NumFrames = 3;
    m.Header.SkinWidth = 8;
    m.Header.SkinHeight = 4;
    m.Header.NumSkins = withSkin ? 1 : 0;
    m.Allocate(true);
    const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int f = 0; f < 3; ++f)
        for (int v = 0; v < 4; ++v) {
            // Every frame differs from the others, so swapped frames would show: frame f shifts
            // the square by f along x and lifts it by 2f, and vertex v adds v to the height.
            // Vertex 3 of frame 2 lands at (0 + 2, 10, 4 + 3) = (2, 10, 7).
            m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(v)].SetPos(
                Vec3(corners[v][0] + f, corners[v][1], 2.0f * f + v));
        }
    m.WorkVerts = m.Frames[0];
    // The two faces share the diagonal from 0 to 2, and each vertex keeps the same skin vertex in
    // both. A different skin vertex on one side would make a seam and change the vertex count the
    // tests expect.
    m.Tris[0].Verts = {0, 1, 2};
    m.Tris[0].SkinVerts = {0, 1, 2};
    m.Tris[1].Verts = {0, 2, 3};
    m.Tris[1].SkinVerts = {0, 2, 3};
    // The outermost texels of the 8 by 4 skin: 7 is the width less one, 3 the height less one.
    const float st[4][2] = {{0, 0}, {7, 0}, {7, 3}, {0, 3}};
    for (int s = 0; s < 4; ++s) m.SkinVerts[static_cast<std::size_t>(s)] = {st[s][0], st[s][1], 0};
    m.FrameNames[0] = MakeName<kFrameNameSize>("run1");
    m.FrameNames[1] = MakeName<kFrameNameSize>("run2");
    m.FrameNames[2] = MakeName<kFrameNameSize>("jump");
    // Consecutive bytes get consecutive palette indices, starting again at 0 after 255. The
    // condition matters because NumSkins is 0 without a skin, so Skins[0] can't be relied on.
    if (withSkin)
        for (std::size_t i = 0; i < m.Skins[0].size(); ++i) m.Skins[0][i] = static_cast<std::uint8_t>(i);
}

// Gives each test an empty directory of its own and a palette. GoogleTest builds a new fixture
// object per test, so nothing carries over between tests except what is left on disk.
class GltfExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test name and the process id keep tests that run at the same time in separate
        // processes out of each other's files.
        dir_ = fs::temp_directory_path() / ("karst-gltf-" + name + "-" + std::to_string(::getpid()));
        // Process ids are reused, so an interrupted earlier run may have left a directory of the
        // same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        palette_ = SourcePalette();
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload doesn't throw, so a directory that can't be deleted doesn't fail
        // a test that has passed.
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::vector<std::uint8_t> Encode(const TCompleteModel& m, bool binary) {
        GltfExportOptions options;
        options.binary = binary;
        // The options hold a bare pointer into palette_, which outlives the call because the
        // fixture owns it.
        options.palette768 = palette_.data();
        std::vector<std::uint8_t> bytes;
        const Outcome r = EncodeGltf(m, options, bytes);
        // A failure is recorded but doesn't stop the test, so the caller may receive empty or
        // partial bytes.
        EXPECT_TRUE(r.Ok()) << r.Text();
        return bytes;
    }
    nlohmann::json Json(const TCompleteModel& m) {
        const auto bytes = Encode(m, false);
        // The text form is parsed directly from memory. Malformed or empty output makes parse
        // throw, which GoogleTest reports as a failure of the calling test.
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    }

    fs::path dir_;
    PaletteBytes palette_{};
};

TEST_F(GltfExportTest, AssimpReadsEveryFrameBackAtTheSamePositions) {
    if (!fs::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    TCompleteModel m;
    MakeStartupModel(m);
    ASSERT_TRUE(LoadModelFile(kSydney, m, ModelIoOptions{}).Ok());
    const auto bytes = Encode(m, true);

    Assimp::Importer importer;
    // Flags of 0 ask for no post-processing, so assimp doesn't join vertices or reorder faces and
    // face i can be compared with m.Tris[i]. The importer owns the scene and must stay alive while
    // it is read.
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "glb");
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh* mesh = scene->mMeshes[0];
    ASSERT_EQ(mesh->mNumFaces, static_cast<unsigned>(m.Header.NumTris));
    ASSERT_EQ(mesh->mNumAnimMeshes, static_cast<unsigned>(m.Header.NumFrames));
    // Samples the first two frames, one further in and the last. Index 57 needs a model of at
    // least 58 frames.
    for (int f : {0, 1, 57, m.Header.NumFrames - 1}) {
        const aiAnimMesh* target = mesh->mAnimMeshes[f];
        double worst = 0.0;
        for (unsigned i = 0; i < mesh->mNumFaces; ++i) {
            ASSERT_EQ(mesh->mFaces[i].mNumIndices, 3u);
            for (unsigned k = 0; k < 3; ++k) {
                // Counter-clockwise in glTF: the game's corners 0, 2, 1.
                const unsigned v = mesh->mFaces[i].mIndices[kCorner[k]];
                // The same k picks the game corner here and, through kCorner, the glTF corner
                // above: k = 1 pairs Verts[1] with index 2 of the face. Swapping 1 and 2 is its
                // own inverse, so one table serves both directions.
                const auto& p = m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(m.Tris[i].Verts[k])];
                float want[3];
                ZUpToYUp(p.X, p.Y, p.Z, 1.0, want);
                // The vertices of an assimp anim mesh are full positions, not offsets from the
                // base mesh, so they compare directly with the frame.
                const aiVector3D got = target->mVertices[v];
                worst = std::max({worst, double(std::abs(got.x - want[0])), double(std::abs(got.y - want[1])), double(std::abs(got.z - want[2]))});
            }
        }
        EXPECT_LT(worst, 1e-5) << "frame " << f;
    }
    // Counter-clockwise front faces: the enclosed volume is positive, and the normals point out.
    double volume = 0.0, outward = 0.0;
    // In assimp's vector class ^ is the cross product and * the dot product. a * (b ^ c) is six
    // times the signed volume of the tetrahedron from the origin to the face, so only the sign of
    // the sum is used. The second sum weighs each face's corner normals by its area; single
    // corners may disagree as long as the total points out.
    for (unsigned i = 0; i < mesh->mNumFaces; ++i) {
        const aiVector3D a = mesh->mVertices[mesh->mFaces[i].mIndices[0]];
        const aiVector3D b = mesh->mVertices[mesh->mFaces[i].mIndices[1]];
        const aiVector3D c = mesh->mVertices[mesh->mFaces[i].mIndices[2]];
        const aiVector3D n = (b - a) ^ (c - a);
        volume += a * (b ^ c);
        outward += n * (mesh->mNormals[mesh->mFaces[i].mIndices[0]] + mesh->mNormals[mesh->mFaces[i].mIndices[1]] +
                        mesh->mNormals[mesh->mFaces[i].mIndices[2]]);
    }
    EXPECT_GT(volume, 0.0);
    EXPECT_GT(outward, 0.0);
    // Texture coordinates of every corner: (skin vertex + 0.5) / skin size (assimp turns v over).
    ASSERT_TRUE(mesh->HasTextureCoords(0));
    for (unsigned i = 0; i < mesh->mNumFaces; ++i)
        for (unsigned k = 0; k < 3; ++k) {
            // The half puts the coordinate at the centre of a texel: in a skin 8 wide, S = 7 gives
            // 7.5 / 8 = 0.9375.
            const auto& s = m.SkinVerts[static_cast<std::size_t>(m.Tris[i].SkinVerts[k])];
            const aiVector3D uv = mesh->mTextureCoords[0][mesh->mFaces[i].mIndices[kCorner[k]]];
            ASSERT_NEAR(uv.x, (s.S + 0.5) / m.Header.SkinWidth, 1e-6);
            ASSERT_NEAR(1.0 - uv.y, (s.T + 0.5) / m.Header.SkinHeight, 1e-6);
        }
}

TEST_F(GltfExportTest, FramesBecomeMorphTargetsAndGroupsBecomeAnimations) {
    TCompleteModel m;
    MakeSquare(m, true);
    const auto j = Json(m);
    const auto& mesh = j["meshes"][0];
    EXPECT_EQ(mesh["extras"]["targetNames"], nlohmann::json({"run1", "run2", "jump"}));
    EXPECT_EQ(mesh["weights"], nlohmann::json({0.0, 0.0, 0.0}));
    ASSERT_EQ(mesh["primitives"][0]["targets"].size(), 3u);
    // Seams: the square's four corners share their skin vertices, so four glTF vertices.
    const int position = mesh["primitives"][0]["attributes"]["POSITION"];
    EXPECT_EQ(j["accessors"][position]["count"], 4);
    // "run1" and "run2" lose their digits and form one animation of two frames; "jump" stands
    // alone as the second.
    ASSERT_EQ(j["animations"].size(), 2u);
    EXPECT_EQ(j["animations"][0]["name"], "run");
    EXPECT_EQ(j["animations"][1]["name"], "jump");
    const auto& sampler = j["animations"][0]["samplers"][0];
    EXPECT_EQ(sampler["interpolation"], "LINEAR");
    // The sampler's input accessor holds the key times, one per frame of the group: 0 and 0.1
    // seconds for "run". The tolerance allows for 0.1 not being exact in single precision.
    EXPECT_EQ(j["accessors"][int(sampler["input"])]["count"], 2);
    EXPECT_NEAR(double(j["accessors"][int(sampler["input"])]["max"][0]), 0.1, 1e-7); // 10 keys a second
    EXPECT_EQ(j["animations"][0]["channels"][0]["target"]["path"], "weights");
    // The skin: unlit, nearest, embedded.
    EXPECT_EQ(j["extensionsUsed"], nlohmann::json({"KHR_materials_unlit"}));
    EXPECT_EQ(j["samplers"][0]["magFilter"], 9728);
    EXPECT_EQ(j["samplers"][0]["minFilter"], 9728);
    EXPECT_EQ(j["images"][0]["mimeType"], "image/png");
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_TRUE(std::string(j["buffers"][0]["uri"]).rfind("data:application/octet-stream;base64,", 0) == 0);
}

TEST_F(GltfExportTest, ASeparateGltfNamesItsBufferAndSkinBesideIt) {
    TCompleteModel m;
    MakeSquare(m, true);
    GltfExportOptions options;
    options.palette768 = palette_.data();
    options.separate = true;
    ASSERT_TRUE(SaveGltf(Path("sq.gltf"), m, options).Ok());
    std::ifstream in(Path("sq.gltf"));
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["buffers"][0]["uri"], "sq.bin");
    // The declared length has to match the file on disk to the byte, so padding at the end must be
    // counted too.
    EXPECT_EQ(j["buffers"][0]["byteLength"], fs::file_size(Path("sq.bin")));
    EXPECT_EQ(j["images"][0]["uri"], "sq.png");
    Assimp::Importer importer;
    // Reading from the path rather than from memory makes assimp find sq.bin through the relative
    // name in the JSON.
    const aiScene* scene = importer.ReadFile(Path("sq.gltf"), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    EXPECT_EQ(scene->mMeshes[0]->mNumAnimMeshes, 3u);
}

TEST_F(GltfExportTest, AModelWithoutASkinGetsAGreyMaterialAndNoTexture) {
    TCompleteModel m;
    MakeSquare(m, false);
    const auto j = Json(m);
    EXPECT_FALSE(j.contains("images"));
    EXPECT_FALSE(j.contains("textures"));
    EXPECT_EQ(j["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"], nlohmann::json({0.5, 0.5, 0.5, 1.0}));
}

TEST(GltfFrameGroups, NamesCutAtTheirTrailingDigits) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::tuple<std::string, int, int>> groups;
    };
    // Each group is name, first frame and count. Only neighbouring frames join, so "pain" coming
    // back after "death1" becomes "pain_2", starting at frame 3. Where no two neighbours share a
    // stem, or the names are digits only, all the frames form one group called "frames". No names
    // give no groups.
    const Case cases[] = {
        {{"run1", "run2", "run3", "stand01", "stand02"}, {{"run", 0, 3}, {"stand", 3, 2}}},
        {{"pain1", "pain2", "death1", "pain3", "pain4"}, {{"pain", 0, 2}, {"death", 2, 1}, {"pain_2", 3, 2}}},
        {{"base", "other", "third"}, {{"frames", 0, 3}}},
        {{"001", "002", "003"}, {{"frames", 0, 3}}},
        {{"Frame 1"}, {{"frames", 0, 1}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::tuple<std::string, int, int>> got;
        for (const auto& g : GroupFramesByName(c.names)) got.emplace_back(g.name, g.first, g.count);
        EXPECT_EQ(got, c.groups) << (c.names.empty() ? "(none)" : c.names.front());
    }
}

TEST_F(GltfExportTest, RefusesWhatItCannotWrite) {
    TCompleteModel noFaces;
    MakeStartupModel(noFaces);
    TCompleteModel notANumber;
    MakeSquare(notANumber, true);
    // The bad value sits in the second frame, so a check that looked at the first frame alone
    // would miss it.
    notANumber.Frames[1][2].X = std::numeric_limits<float>::quiet_NaN();
    TCompleteModel fine;
    MakeSquare(fine, true);
    GltfExportOptions zeroFps;
    zeroFps.fps = 0.0;
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(EncodeGltf(noFaces, GltfExportOptions{}, out).Ok());
    EXPECT_FALSE(EncodeGltf(notANumber, GltfExportOptions{}, out).Ok());
    EXPECT_FALSE(EncodeGltf(fine, zeroFps, out).Ok());
    // A failed save leaves an existing file alone.
    std::ofstream(Path("keep.glb")) << "old";
    // The temporary stream above is closed at the end of its statement, so "old" is already on
    // disk when the save is tried.
    EXPECT_FALSE(SaveGltf(Path("keep.glb"), notANumber, GltfExportOptions{}).Ok());
    std::ifstream in(Path("keep.glb"));
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old");
}

// The Khronos validator (npm package gltf-validator, installed by scripts/deps.sh when node is there).
TEST_F(GltfExportTest, TheKhronosValidatorFindsNoError) {
    const std::string validator = std::string(KARST_SOURCE_DIR) + "/tools/gltf-validator/validate.js";
    // The shell's own lookup returns nonzero when node isn't on the path, and the redirections
    // keep the test output quiet.
    if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
    if (!fs::exists(std::string(KARST_SOURCE_DIR) + "/tools/gltf-validator/node_modules/gltf-validator"))
        GTEST_SKIP() << "gltf-validator is not installed (npm ci in tools/gltf-validator)";
    std::vector<std::pair<std::string, std::string>> files; // file, what it is
    TCompleteModel square, bare;
    MakeSquare(square, true);
    MakeSquare(bare, false);
    GltfExportOptions options;
    options.palette768 = palette_.data();
    ASSERT_TRUE(SaveGltf(Path("square.glb"), square, options).Ok());
    ASSERT_TRUE(SaveGltf(Path("square.gltf"), square, options).Ok());
    ASSERT_TRUE(SaveGltf(Path("bare.glb"), bare, options).Ok());
    // A copy, so the palette pointer carries over and the earlier options stay unchanged for the
    // sydney save below.
    GltfExportOptions separate = options;
    separate.separate = true;
    ASSERT_TRUE(SaveGltf(Path("apart.gltf"), square, separate).Ok());
    EXPECT_TRUE(fs::exists(Path("apart.bin")));
    EXPECT_TRUE(fs::exists(Path("apart.png")));
    std::vector<std::string> names = {"square.glb", "square.gltf", "bare.glb", "apart.gltf"};
    if (fs::exists(kSydney)) {
        TCompleteModel sydney;
        MakeStartupModel(sydney);
        ASSERT_TRUE(LoadModelFile(kSydney, sydney, ModelIoOptions{}).Ok());
        ASSERT_TRUE(SaveGltf(Path("sydney.glb"), sydney, options).Ok());
        names.push_back("sydney.glb");
    }
    for (const auto& name : names) {
        const std::string report = Path(name + ".json");
        // The order of the redirections matters: stdout goes to the report first, then stderr
        // follows it, so error messages land in the report as well. The single quotes keep paths
        // with spaces whole.
        const int status = std::system(("node '" + validator + "' '" + Path(name) + "' > '" + report + "' 2>&1").c_str());
        std::ifstream in(report);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A nonzero status is a failure, but the loop goes on to the remaining files. The report
        // is cut at 4000 characters to keep the message readable.
        EXPECT_EQ(status, 0) << name << ":\n" << text.substr(0, 4000);
    }
}

} // namespace
