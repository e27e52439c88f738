// The window runs every command through the registry: a menu item, a key binding and a direct run
// of the same command do the same, questions included (the MD2 export's engine check), and the
// commands added at the end of the table (Export to glTF / OBJ, Check Model) take key bindings.
#include "ModelWindowFixture.h"
#include "QtTestApp.h"
#include "config/Keys.h"
#include "formats/Native.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"
#include "ui/InfoForms.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;

class CommandRegistryWindowTest : public uitest::ModelWindowTest {
  protected:
    CommandRegistryWindowTest() : ModelWindowTest("karst_ui_registry_") {}

    static KeyInput Key(std::uint16_t key) { return {key, false, false, false}; }
};

TEST_F(CommandRegistryWindowTest, TheMd2ExportAsksTheEngineQuestionWhereverItIsRunFrom) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 4, 4, 513); // Quake 2 loads at most 512 frames; the writer writes it
    auto form = Open(m);
    form->Bindings().AddBinding("Export MD2", "Main", {vk::F(7), false, false, false});
    const struct {
        const char* from;
        std::function<void()> run;
    } routes[] = {
        {"the menu", [&] { form->Action("ExporttoMD2")->trigger(); }},
        {"a key binding", [&] { form->FormKeyDown(Key(vk::F(7))); }},
        {"the registry", [&] { form->RunCommand(CommandId::ExportMD2); }},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.from);
        host.messages.clear();
        host.dialogRequests.clear();
        host.answers = {MsgResult::No};
        r.run();
        Pump();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].title, "Check Model");
        EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(host.messages[0].text.rfind("Quake 2 will not load this model:", 0), 0u)
            << host.messages[0].text;
        EXPECT_TRUE(host.dialogRequests.empty()) << "answered No: no export";
    }
    // Answered Yes from the key, the export goes on to its dialog.
    host.messages.clear();
    host.dialogRequests.clear();
    host.answers = {MsgResult::Yes};
    form->FormKeyDown(Key(vk::F(7)));
    Pump();
    ASSERT_FALSE(host.dialogRequests.empty());
    EXPECT_EQ(host.dialogRequests[0].title, "Export to MD2 File...");
}

TEST_F(CommandRegistryWindowTest, TheLaterCommandsRunFromTheirItemsAndTheirKeys) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 4, 4, 2);
    auto form = Open(m);
    // Their items carry the registry's captions under their component names.
    EXPECT_EQ(form->Action("ExporttoglTF")->text().toStdString(), "glTF 2.0...");
    EXPECT_EQ(form->Action("ExporttoOBJ")->text().toStdString(), "OBJ...");
    EXPECT_EQ(form->Action("CheckModel")->text().toStdString(), "Check Model...");

    form->Bindings().AddBinding("Check Model", "Main", {vk::F(8), false, false, false});
    form->Bindings().AddBinding("Export to glTF", "Main", {vk::F(10), false, false, false});
    form->Bindings().AddBinding("Export to OBJ", "Main", {vk::F(11), false, false, false});
    form->RefreshShortcuts();
    EXPECT_EQ(form->Action("CheckModel")->text().toStdString(), "Check Model...\tF8");

    form->FormKeyDown(Key(vk::F(8)));
    Pump();
    EXPECT_TRUE(form->MemoForm()->isVisible());
    EXPECT_TRUE(form->MemoForm()->Memo->toPlainText().contains(QStringLiteral("Quake 2 (MD2 export):")));

    // Each export asks for its file (cancelled here), from its key as from its item.
    for (std::uint16_t key : {vk::F(10), vk::F(11)}) {
        host.dialogRequests.clear();
        form->FormKeyDown(Key(key));
        Pump();
        EXPECT_EQ(host.dialogRequests.size(), 1u) << key;
    }
    host.dialogRequests.clear();
    form->Action("ExporttoOBJ")->trigger();
    EXPECT_EQ(host.dialogRequests.size(), 1u);
}

} // namespace
