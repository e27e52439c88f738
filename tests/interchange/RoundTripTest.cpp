// Round trips through glTF: a game model written as GLB and read back through assimp is the same
// model (vertices, faces and their winding, skin vertices, frame names), and a GLB taken through
// MD2 and back keeps its frames within the MD2 quantisation.
#include "document/Document.h"
#include "formats/AssimpImport.h"
#include "formats/Gltf.h"
#include "formats/Md2.h"
#include "formats/ModelFile.h"
#include "image/Palette.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace karst;

namespace {

// The path is fixed, so each test that needs the model checks that it exists and skips itself when
// it doesn't.
const std::string kSydney = "/usr/share/assimp/models/MD2/sydney.md2";

// The 768 bytes are 256 colours of three bytes each. Dividing the byte index by three gives the
// three bytes of a colour the same value: bytes 30 to 32 are all 10, and the last, 767, is 255. No
// two entries share a colour.
PaletteBytes Greys() {
    PaletteBytes p{};
    for (int i = 0; i < 768; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 3);
    return p;
}

// A failed encode is reported with EXPECT because gtest's ASSERT macros only compile in functions
// returning void. The test then carries on with whatever bytes were written.
std::vector<std::uint8_t> Glb(const TCompleteModel& m, const PaletteBytes& palette) {
    GltfExportOptions options;
    options.palette768 = palette.data();
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodeGltf(m, options, bytes).Ok());
    return bytes;
}

// An ASSERT here returns from this helper only, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void LoadSydney(TCompleteModel& m) {
    MakeStartupModel(m);
    ASSERT_TRUE(LoadModelFile(kSydney, m, ModelIoOptions{}).Ok());
}

// A buffer has no file name, so the format is passed as an extension. The ASSERT ends this helper,
// not the calling test, which goes on to its own count checks.
void ImportGlb(const std::vector<std::uint8_t>& bytes, const PaletteBytes& palette, TCompleteModel& out) {
    AssimpImportOptions options;
    options.palette768 = palette.data();
    const Outcome r = ImportAssimpMemory(bytes.data(), bytes.size(), ".glb", out, options);
    ASSERT_TRUE(r.Ok()) << r.Text();
}

// The largest difference between the corners of equal-numbered faces over every frame, and whether
// the frame names and skin-vertex corners agree.
double WorstCorner(const TCompleteModel& a, const TCompleteModel& b) {
    // Loop bounds come from a alone and also index b, so callers first assert that both have equal
    // face and frame counts.
    double worst = 0.0;
    for (std::size_t f = 0; f < a.Frames.size(); ++f)
        for (std::size_t i = 0; i < a.Tris.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                // Positions are looked up through the face corners, so renumbered vertices still
                // match, while reordered faces or a changed winding show up as a difference.
                const auto& p = a.Frames[f][static_cast<std::size_t>(a.Tris[i].Verts[k])];
                const auto& q = b.Frames[f][static_cast<std::size_t>(b.Tris[i].Verts[k])];
                // The measure is the largest difference on a single axis, not a distance: an
                // offset of (0.3, 0.4, 0) counts as 0.4. That suits a rounding bound that holds
                // for each axis separately.
                worst = std::max({worst, double(std::abs(p.X - q.X)), double(std::abs(p.Y - q.Y)),
                                  double(std::abs(p.Z - q.Z))});
            }
    return worst;
}

TEST(GltfRoundTrip, Md2ThroughGlbIsTheSameModel) {
    if (!std::filesystem::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const PaletteBytes palette = Greys();
    TCompleteModel original;
    ASSERT_NO_FATAL_FAILURE(LoadSydney(original));
    TCompleteModel back;
    ImportGlb(Glb(original, palette), palette, back);

    // These counts are ASSERTs because the loops below index both models with the original's
    // sizes.
    ASSERT_EQ(back.Header.NumVerts, original.Header.NumVerts);
    ASSERT_EQ(back.Header.NumTris, original.Header.NumTris);
    ASSERT_EQ(back.Header.NumSkinVerts, original.Header.NumSkinVerts);
    ASSERT_EQ(back.Header.NumFrames, original.Header.NumFrames);
    for (int f = 0; f < original.Header.NumFrames; ++f)
        EXPECT_EQ(NameToString(back.FrameNames[static_cast<std::size_t>(f)]),
                  NameToString(original.FrameNames[static_cast<std::size_t>(f)]));
    // Same corners in the same order (so the same winding), every frame, to float precision.
    EXPECT_LT(WorstCorner(original, back), 1e-4);
    // Skin vertices are also compared by face corner, so their numbering may differ. S and T are
    // in skin pixels, which makes the limit a thousandth of a pixel.
    double worstSkin = 0.0;
    for (std::size_t i = 0; i < original.Tris.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const auto& s = original.SkinVerts[static_cast<std::size_t>(original.Tris[i].SkinVerts[k])];
            const auto& t = back.SkinVerts[static_cast<std::size_t>(back.Tris[i].SkinVerts[k])];
            worstSkin = std::max({worstSkin, double(std::abs(s.S - t.S)), double(std::abs(s.T - t.T))});
        }
    EXPECT_LT(worstSkin, 1e-3);
    EXPECT_EQ(back.Header.SkinWidth, original.Header.SkinWidth);
    EXPECT_EQ(back.Header.SkinHeight, original.Header.SkinHeight);
}

TEST(GltfRoundTrip, GlbThroughMd2KeepsItsFramesWithinTheQuantisation) {
    if (!std::filesystem::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const PaletteBytes palette = Greys();
    TCompleteModel original;
    ASSERT_NO_FATAL_FAILURE(LoadSydney(original));
    TCompleteModel fromGlb;
    // This first import, not the original, is the reference below, so the bound has to cover only
    // the MD2 step and the second pass through GLB.
    ImportGlb(Glb(original, palette), palette, fromGlb);

    // Through MD2: positions become bytes with a per-frame scale.
    std::vector<std::uint8_t> md2;
    ASSERT_TRUE(EncodeMD2(fromGlb, md2).Ok());
    TCompleteModel throughMd2;
    ASSERT_TRUE(LoadMD2FromMemory(throughMd2, md2.data(), md2.size(), "/nonexistent-karst-base/").Ok());
    TCompleteModel again;
    ImportGlb(Glb(throughMd2, palette), palette, again);

    ASSERT_EQ(again.Header.NumTris, fromGlb.Header.NumTris);
    ASSERT_EQ(again.Header.NumFrames, fromGlb.Header.NumFrames);
    for (int f = 0; f < fromGlb.Header.NumFrames; ++f)
        EXPECT_EQ(NameToString(again.FrameNames[static_cast<std::size_t>(f)]),
                  NameToString(fromGlb.FrameNames[static_cast<std::size_t>(f)]));
    // Half a quantisation step of the widest frame: its extent over 255, halved.
    double extent = 0.0;
    for (const auto& frame : fromGlb.Frames) {
        // The starting limits are inverted, so the first vertex replaces both on every axis.
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (const auto& v : frame) {
            const float p[3] = {v.X, v.Y, v.Z};
            for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], p[c]), hi[c] = std::max(hi[c], p[c]);
        }
        // One bound serves all frames and axes: the widest has the coarsest step, and narrower
        // ones round more finely.
        for (int c = 0; c < 3; ++c) extent = std::max(extent, double(hi[c] - lo[c]));
    }
    // With an extent of 51, a step is 51 / 255 = 0.2 and the rounding error at most 0.1. The added
    // 1e-4 is the tolerance the plain GLB round trip is given.
    EXPECT_LT(WorstCorner(fromGlb, again), extent / 255.0 / 2.0 + 1e-4);
}

// The editor's document opens a file assimp reads as a new model, as it opens a game model.
TEST(GltfRoundTrip, TheDocumentOpensAGlbAsANewModel) {
    if (!std::filesystem::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const PaletteBytes palette = Greys();
    TCompleteModel original;
    ASSERT_NO_FATAL_FAILURE(LoadSydney(original));
    const std::vector<std::uint8_t> bytes = Glb(original, palette);
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("karst-open-glb-" + std::to_string(::getpid()) + ".glb")).string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the document opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    ScriptedHost host;
    DocumentView view;
    Document doc(view, host);
    doc.FormCreate();
    doc.OpenCommandLine(path);
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(path);
    // Opening should be silent; a message the host received becomes a failure showing its text.
    for (const auto& m : host.messages) ADD_FAILURE() << m.text;
    EXPECT_EQ(doc.Main.Header.NumTris, original.Header.NumTris);
    EXPECT_EQ(doc.Main.Header.NumFrames, original.Header.NumFrames);
    EXPECT_EQ(doc.Name, path);
    EXPECT_FALSE(doc.HasKstName()) << "Save asks for a .kst name instead of writing over the glb";
}


// The model is still loaded in full, and the single message must name its face count.
TEST(GltfRoundTrip, AnImportTheGameWouldRefuseSaysSoOnOpening) {
    const std::string duck = "/usr/share/assimp/models/Collada/duck.dae";
    if (!std::filesystem::exists(duck)) GTEST_SKIP() << "assimp-testmodels is not installed";
    ScriptedHost host;
    DocumentView view;
    Document doc(view, host);
    doc.FormCreate();
    doc.OpenCommandLine(duck);
    EXPECT_EQ(doc.Main.Header.NumTris, 4212);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Check Model");
    EXPECT_NE(host.messages[0].text.find("4212 faces"), std::string::npos) << host.messages[0].text;
}


// A long import tells how far it has come and can be cancelled, leaving the target as it was.
TEST(GltfRoundTrip, TheBakingTellsItsProgressAndCanBeCancelled) {
    if (!std::filesystem::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const PaletteBytes palette = Greys();
    TCompleteModel original;
    ASSERT_NO_FATAL_FAILURE(LoadSydney(original));
    const std::vector<std::uint8_t> bytes = Glb(original, palette);

    std::vector<std::size_t> told;
    AssimpImportOptions options;
    options.palette768 = palette.data();
    // Each call records its count before answering, so the call that cancels is in the list too.
    options.progress = [&](std::size_t done, std::size_t total) {
        told.push_back(done);
        EXPECT_EQ(total, 198u);
        // Counts 0 to 49 continue and 50 returns false, which makes 51 calls, the last one
        // reporting 50.
        return done < 50; // cancel at the 51st frame
    };
    TCompleteModel target;
    MakeStartupModel(target);
    // Called directly because ImportGlb asserts success, and a cancelled import is not Ok.
    const Outcome r = ImportAssimpMemory(bytes.data(), bytes.size(), ".glb", target, options);
    EXPECT_TRUE(r.WasCancelled());
    ASSERT_EQ(told.size(), 51u);
    EXPECT_EQ(told.front(), 0u);
    EXPECT_EQ(told.back(), 50u);
    EXPECT_EQ(target.Header.NumFrames, 1) << "the start-up model is untouched";
    EXPECT_EQ(target.Header.NumTris, 0);
}

} // namespace
