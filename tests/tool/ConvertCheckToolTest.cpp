// karst-tool convert and the engine check: what the game refuses is said (and refused with
// --strict), and the skin files an MD2 names are written with it.
#include "ToolRunner.h"
#include "formats/Md2.h"
#include "formats/Native.h"
#include "md2/Md2TestModels.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace karst {
namespace {

namespace fs = std::filesystem;

class ConvertCheckToolTest : public test::ToolDirTest {
  protected:
    ConvertCheckToolTest() : ToolDirTest("ConvertCheck") {}

    // A torus of `rings` x 40 vertices with a patterned skin named models/t/skin.pcx, as m.kst.
    void WriteModel(int rings, const char* skinName = "models/t/skin.pcx") {
        testmodels::MakeTorus(model, rings, 40, 1);
        for (std::size_t i = 0; i < model.Skins[0].size(); ++i)
            model.Skins[0][i] = static_cast<std::uint8_t>(i % 13 + 30);
        model.SkinNames[0] = MakeName<kSkinNameSize>(skinName);
        ASSERT_TRUE(SaveNative(model, Path("m.kst")).Ok());
    }

    TCompleteModel model;
};

TEST_F(ConvertCheckToolTest, TheGamesRefusalsAreWarningsAndStrictWritesNothing) {
    WriteModel(52); // 2080 vertices, 4160 faces: Quake 2 loads neither, the MD2 writer refuses the faces
    // Within the writer's limits: 2080 vertices with the faces cut to 4000.
    model.Tris.resize(4000);
    model.Header.NumTris = 4000;
    ASSERT_TRUE(SaveNative(model, Path("m.kst")).Ok());

    test::ToolResult r = Tool("convert m.kst out.md2 --no-skins");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find("karst-tool convert: warning: the model has 2080 vertices; Quake 2 loads at most 2048 "
                   "(MAX_VERTS)\n"),
        std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(Path("out.md2")));

    r = Tool("convert m.kst strict.md2 --strict");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("karst-tool convert: error: the model has 2080 vertices; Quake 2 loads at most 2048"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("nothing written (--strict)"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("strict.md2")));
    EXPECT_FALSE(fs::exists(Path("models")));

    // For .mdl the check is Quake's; the writer's questions are not asked on top of it.
    r = Tool("convert m.kst out.mdl");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: the model has 2080 vertices; Quake loads at most 1024"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Continue saving?"), std::string::npos) << r.err;
    EXPECT_FALSE(Tool("convert m.kst strict.mdl --strict").status == 0);
    EXPECT_FALSE(fs::exists(Path("strict.mdl")));

    // A model within every limit says nothing and --strict writes it.
    WriteModel(10);
    r = Tool("convert m.kst fine.md2 --strict --no-skins");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(Path("fine.md2")));
}

TEST_F(ConvertCheckToolTest, AModelTheWriterRefusesFailsWithTheWritersMessage) {
    WriteModel(52); // 4160 faces
    const test::ToolResult r = Tool("convert m.kst out.md2");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: the model has 4160 faces; the MD2 writer writes at most 4096"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Too Many Faces to Save"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("out.md2")));
}

TEST_F(ConvertCheckToolTest, ConvertWritesTheNamedSkinsUnlessToldNot) {
    WriteModel(10);
    test::ToolResult r = Tool("convert m.kst bare.md2 --no-skins --base-path base/");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(Path("base/models/t/skin.pcx")));

    r = Tool("convert m.kst out.md2 --base-path base/");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(fs::exists(Path("base/models/t/skin.pcx")));
    TCompleteModel back;
    const Outcome read = LoadMD2(back, Path("out.md2"), Path("base/"));
    ASSERT_TRUE(read.Ok());
    EXPECT_TRUE(read.Messages().empty()) << read.Text();
    EXPECT_EQ(back.Skins[0], model.Skins[0]);

    // Converting the MD2 again finds its skin identical: nothing asked, nothing written.
    r = Tool("convert out.md2 again.md2 --base-path base/");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // A skin painted since is replaced, and the question is printed.
    model.Skins[0][3] = 99;
    ASSERT_TRUE(SaveNative(model, Path("m.kst")).Ok());
    r = Tool("convert m.kst out.md2 --base-path base/");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Skin File: The skin file base/models/t/skin.pcx differs from skin 1 of the model."),
              std::string::npos)
        << r.err;
    ASSERT_TRUE(LoadMD2(back, Path("out.md2"), Path("base/")).Ok());
    EXPECT_EQ(back.Skins[0][3], 99);
}

TEST_F(ConvertCheckToolTest, CheckWarnsOfAnMd2WithoutSkinNames) {
    WriteModel(10, "");
    ASSERT_EQ(Tool("convert m.kst unnamed.md2").status, 0);
    test::ToolResult r = Tool("check unnamed.md2");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("warning: the model names no skin file; Quake 2 shows it without a texture"),
              std::string::npos)
        << r.out;
    WriteModel(10);
    ASSERT_EQ(Tool("convert m.kst named.md2 --no-skins").status, 0);
    r = Tool("check named.md2");
    EXPECT_EQ(r.out.find("names no skin"), std::string::npos) << r.out;
}

TEST_F(ConvertCheckToolTest, TheHelpNamesTheNewOptions) {
    const test::ToolResult r = Tool("convert --help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--strict", "--no-skins"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

} // namespace
} // namespace karst
