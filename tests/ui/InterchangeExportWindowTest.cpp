// File > Export > "glTF 2.0..." and "OBJ...": the whole model as glTF, the current frame as OBJ,
// with the skin editor's current skin.
#include "ui/MainForm.h"
#include "ModelWindowFixture.h"
#include "QtTestApp.h"
#include "formats/Native.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <QAction>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;

// Binary mode hands the bytes over untranslated. A file that cannot be opened gives an empty
// string, on which the JSON parse below throws and so fails the test.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class InterchangeExportWindowTest : public uitest::ModelWindowTest {
  protected:
    InterchangeExportWindowTest() : ModelWindowTest("karst_ui_interchange_") {}
};

TEST_F(InterchangeExportWindowTest, GltfHoldsEveryFrameAndObjTheCurrentOne) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 4, 4, 3); // three frames, one skin
    auto form = Open(m);

    // The answer is queued before the trigger, because the export asks for its file name while the
    // action runs.
    host.saveAnswers = {(dir / "out.gltf").string()};
    form->Action("ExporttoglTF")->trigger();
    Pump();
    ASSERT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(host.dialogRequests[0].title, "Export to glTF 2.0 File...");
    // The streamed text is evaluated when the check fails, which means the list is not empty, so
    // index 0 is valid there.
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    const auto gltf = nlohmann::json::parse(Read(dir / "out.gltf"));
    // Three frames must give three morph targets; a count of two would mean that one frame lived
    // in the base positions alone.
    EXPECT_EQ(gltf["meshes"][0]["primitives"][0]["targets"].size(), 3u);
    EXPECT_TRUE(gltf.contains("images")) << "the skin goes with it";

    host.saveAnswers = {(dir / "frame.obj").string()};
    form->Action("ExporttoOBJ")->trigger();
    Pump();
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    EXPECT_TRUE(fs::exists(dir / "frame.obj"));
    // One chosen name yields three files: the material and the skin picture take the stem of
    // frame.obj.
    EXPECT_TRUE(fs::exists(dir / "frame.mtl"));
    EXPECT_TRUE(fs::exists(dir / "frame.png"));

    // Cancelled: nothing written, nothing said.
    host.saveAnswers = {std::nullopt};
    form->Action("ExporttoglTF")->trigger();
    Pump();
    EXPECT_TRUE(host.messages.empty());
}

} // namespace
