// The base-path field of the settings dialog: a configured base path is shown as it is; without one
// the field stays empty and shows the model's game directory in its place, and Ok keeps it unset.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "formats/GamePaths.h"
#include "platform/ScriptedHost.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

class BasePathWindowTest : public ::testing::Test {
  protected:
    // The application object comes first because Qt allows no widget without one. The directory
    // name holds the process id, so parallel runs stay apart, and a leftover tree under a reused
    // id is removed before the new one is built.
    void SetUp() override {
        uitest::TheApp();
        dir = fs::temp_directory_path() / ("karst_basepathwin_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        const fs::path program = dir / "bin";
        fs::create_directories(program);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        host.programDirectory = program.string() + "/";
        karst::uitest::WriteSupportFiles(program);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    ScriptedHost host;
    // Built from host, so it must stay declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    Resources resources{host};
};

TEST_F(BasePathWindowTest, TheFieldShowsTheBasePathInEffect) {
    if (!DefaultBasePath().empty()) GTEST_SKIP() << "a configured default base path";
    auto form = std::make_unique<TMainForm>(resources);
    form->show();
    ASSERT_TRUE(form->FormShow({}));
    uitest::Pump();
    TSettingsForm& s = *form->SettingsForm();
    const fs::path game = dir / "quake2" / "baseq2";
    fs::create_directories(game / "models" / "x");
    // Only the directories exist, not tris.md2. The game directory comes from the path:
    // dir/quake2/baseq2/models/x/tris.md2 gives dir/quake2/baseq2.
    form->Doc().ModelPath = (game / "models" / "x" / "tris.md2").string();

    // The second value is not empty but counts as unset too: the field must stay blank and Ok must
    // replace it with an empty string.
    for (const std::string& unset : {std::string(), std::string("c:/q2play/baseq2/")}) {
        form->Doc().BasePath = unset;
        s.FormShow();
        EXPECT_EQ(s.PathEdit->text().toStdString(), "") << unset;
        EXPECT_EQ(s.PathEdit->placeholderText().toStdString(), game.string() + "/") << unset;
        // The directory list's path has no closing separator, unlike the placeholder and the
        // effective path.
        EXPECT_EQ(s.Directory().toStdString(), game.string()) << unset;
        s.OkButClick();
        EXPECT_EQ(form->Doc().BasePath, "") << unset;
        EXPECT_EQ(form->Doc().EffectiveBasePath(), game.string() + "/") << unset;
    }

    // A configured one is shown and kept.
    form->Doc().BasePath = (dir / "elsewhere").string();
    // ModelPath still points into the game directory, so this also checks that a configured path
    // wins over the derived one.
    s.FormShow();
    EXPECT_EQ(s.PathEdit->text().toStdString(), (dir / "elsewhere").string());
    s.OkButClick();
    // Ok adds the missing separator: "elsewhere" is stored as "elsewhere/".
    EXPECT_EQ(form->Doc().BasePath, (dir / "elsewhere").string() + "/");
    EXPECT_EQ(form->Doc().EffectiveBasePath(), (dir / "elsewhere").string() + "/");
}

} // namespace
