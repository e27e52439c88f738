// OBJ export: assimp reads a frame back at the same positions, with its material and skin beside
// it; a range becomes one numbered file per frame; and karst-tool convert writes both today's
// formats with their options checked.
#include "tool/ToolRunner.h"
#include "formats/Interchange.h"
#include "formats/ModelFile.h"
#include "formats/Obj.h"
#include "image/Palette.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace karst;
namespace fs = std::filesystem;

namespace karst::test {
namespace {

const std::string kSydney = "/usr/share/assimp/models/MD2/sydney.md2";

class ObjExportTest : public ToolDirTest {
  protected:
    ObjExportTest() : ToolDirTest("obj") {}
};

TEST_F(ObjExportTest, AssimpReadsAFrameBackWithItsSkin) {
    if (!fs::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    TCompleteModel m;
    MakeStartupModel(m);
    ASSERT_TRUE(LoadModelFile(kSydney, m, ModelIoOptions{}).Ok());
    ASSERT_FALSE(m.Skins.empty()) << "sydney.bmp beside the model is its skin";
    const PaletteBytes palette = [] {
        PaletteBytes p{};
        for (int i = 0; i < 768; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 3);
        return p;
    }();
    ObjExportOptions options;
    options.firstFrame = options.lastFrame = 57;
    options.palette768 = palette.data();
    ASSERT_TRUE(SaveObj(Path("frame.obj"), m, options).Ok());
    EXPECT_TRUE(fs::exists(Path("frame.mtl")));
    EXPECT_TRUE(fs::exists(Path("frame.png")));

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(Path("frame.obj"), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh* mesh = scene->mMeshes[0];
    ASSERT_EQ(mesh->mNumFaces, static_cast<unsigned>(m.Header.NumTris));
    ASSERT_TRUE(mesh->HasTextureCoords(0));
    constexpr unsigned kCorner[3] = {0, 2, 1}; // counter-clockwise in OBJ
    double worst = 0.0, worstUv = 0.0;
    for (unsigned i = 0; i < mesh->mNumFaces; ++i)
        for (unsigned k = 0; k < 3; ++k) {
            const unsigned v = mesh->mFaces[i].mIndices[kCorner[k]];
            const auto& p = m.Frames[57][static_cast<std::size_t>(m.Tris[i].Verts[k])];
            float want[3];
            ZUpToYUp(p.X, p.Y, p.Z, 1.0, want);
            for (int c = 0; c < 3; ++c) worst = std::max(worst, double(std::abs(mesh->mVertices[v][c] - want[c])));
            const auto& s = m.SkinVerts[static_cast<std::size_t>(m.Tris[i].SkinVerts[k])];
            worstUv = std::max(worstUv, std::abs(mesh->mTextureCoords[0][v].x - (s.S + 0.5) / m.Header.SkinWidth));
            worstUv = std::max(worstUv, std::abs(mesh->mTextureCoords[0][v].y - (1.0 - (s.T + 0.5) / m.Header.SkinHeight)));
        }
    EXPECT_LT(worst, 1e-5);
    EXPECT_LT(worstUv, 1e-6);
    aiString texture;
    ASSERT_EQ(scene->mMaterials[mesh->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture), aiReturn_SUCCESS);
    EXPECT_STREQ(texture.C_Str(), "frame.png");
}

TEST_F(ObjExportTest, ConvertWritesGltfAndNumberedObjFiles) {
    if (!fs::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    auto r = Tool("convert " + kSydney + " walk.obj --range 3-5");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"walk_0001.obj", "walk_0002.obj", "walk_0003.obj", "walk_0001.mtl", "walk.png"})
        EXPECT_TRUE(fs::exists(Path(name))) << name;
    EXPECT_FALSE(fs::exists(Path("walk_0004.obj")));
    EXPECT_NE(ReadText(Path("walk_0002.obj")).find("o stand5"), std::string::npos) << "frame 4 is stand5";

    r = Tool("convert " + kSydney + " model.glb --fps 15 --scale 0.0254");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadText(Path("model.glb")).substr(0, 4), "glTF");
    r = Tool("convert " + kSydney + " model.gltf");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadText(Path("model.gltf")).find("\"targetNames\""), std::string::npos);
    // Read back through assimp: silent, unless asked how far the baking has come.
    r = Tool("convert model.glb back.kst");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("baked"), std::string::npos) << r.err;
    r = Tool("convert model.glb back.kst --progress");
    ASSERT_EQ(r.status, 0) << r.err;
    // model.glb holds its frames at 15 keys a second; read at 10 a second they are 144 samples.
    EXPECT_NE(r.err.find("karst-tool convert: baked 144 of 144 frames\n"), std::string::npos) << r.err;
}

TEST_F(ObjExportTest, ConvertRefusesOptionsThatDoNotFitTheFormat) {
    const char* refused[] = {
        "convert in.md2 out.glb --range 0-3", // a glTF file holds every frame
        "convert in.md2 out.obj --fps 20",    // OBJ has no animation
        "convert in.md2 out.md2 --scale 2",   // only today's formats are scaled
        "convert in.md2 out.obj --range 5-2", "convert in.md2 out.glb --fps 0",
        "convert in.md2 out.glb --scale -1",  "convert in.md2 out.obj --frame 1 --range 1-2",
        "convert in.md2 out.obj --all-frames", "convert in.md2 out.fbx",
        "convert in.md2 out.kst --progress",  // nothing is baked from an MD2
    };
    for (const char* args : refused) {
        const auto r = Tool(args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
    }
    // A frame range beyond the model is the model's refusal: exit 1, nothing written.
    if (!fs::exists(kSydney)) return;
    const auto r = Tool("convert " + kSydney + " late.obj --range 190-400");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(fs::exists(Path("late_0001.obj")));
}

} // namespace
} // namespace karst::test
