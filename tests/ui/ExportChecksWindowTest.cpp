// The window's MD2 and MDL exports and the engine check: a model the writer cannot write is stopped
// with one message, and the MDL export asks about a model without skins once.
#include "ui/MainForm.h"
#include "ModelWindowFixture.h"
#include "QtTestApp.h"
#include "formats/Native.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;

class ExportChecksWindowTest : public uitest::ModelWindowTest {
  protected:
    ExportChecksWindowTest() : ModelWindowTest("karst_ui_exportchecks_") {}
};

TEST_F(ExportChecksWindowTest, AModelTheMd2WriterRefusesIsNotOfferedExportAnyway) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 4, 4, 1);
    m.Tris.assign(6111, m.Tris[0]);
    m.Header.NumTris = 6111;
    auto form = Open(m);
    host.answers = {MsgResult::Yes}; // would export anyway, were it asked
    form->Action("ExporttoMD2")->trigger();
    Pump();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Check Model");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(host.messages[0].text.rfind("This model cannot be written as MD2:\n\nthe model has 6111 faces", 0), 0u)
        << host.messages[0].text;
    EXPECT_EQ(host.messages[0].text.find("Export anyway?"), std::string::npos);
    EXPECT_TRUE(host.dialogRequests.empty()) << "the export stops before its dialog";
}

TEST_F(ExportChecksWindowTest, TheMdlExportAsksAboutMissingSkinsOnce) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 4, 4, 1, 0, 0); // no skins
    auto form = Open(m);
    const std::string out = (dir / "out.mdl").string();
    host.answers = {MsgResult::Yes};
    host.saveAnswers = {out};
    form->Action("ExporttoMDL")->trigger();
    Pump();
    EXPECT_TRUE(fs::exists(out));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Check Model");
    EXPECT_NE(host.messages[0].text.find("the model has no skins"), std::string::npos) << host.messages[0].text;
    ASSERT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(host.dialogRequests[0].title, "Export to MDL File...");
}

} // namespace
