// The main window over damaged configuration: a key file of random bytes gives one message and the
// starter bindings (Ctrl+Z undoes), and the close writes them back instead of an empty key file; a
// damaged file name in the settings store gives one message and the default, so the close writes
// the preferences; bindings the user removed in the settings dialog stay removed. Everything is
// written to the user's configuration directory, nothing beside the program.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "RowModel.h"
#include "config/KeyFile.h"
#include "config/StarterKeys.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "platform/qt/QtHost.h"
#include "render/ColourScheme.h"
#include "ui/CommandBinding.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using Bytes = std::vector<std::uint8_t>;

void WriteBytes(const fs::path& p, const Bytes& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (std::uint8_t& v : b)
        v = static_cast<std::uint8_t>(gen() & 0xFF);
    return b;
}

std::string Text(const QAction* a) {
    return a->text().toStdString();
}

class DamagedSettingsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        uitest::TheApp();
        dir = fs::temp_directory_path() /
              ("karst_damagedwin_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        program = dir / "bin";
        user = dir / "config" / "Karst";
        fs::create_directories(program);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        host.programDirectory = program.string() + "/";
        karst::uitest::WriteSupportFiles(program);
    }
    void TearDown() override {
        fs::remove_all(dir);
    }

    std::unique_ptr<TMainForm> Start(const std::string& model = {}) {
        auto form = std::make_unique<TMainForm>(resources);
        form->show();
        EXPECT_TRUE(form->FormShow(model));
        Pump();
        return form;
    }
    std::string WriteKst(const std::string& name, int verts) {
        TCompleteModel m;
        uitest::MakeRowModel(m, verts, 1);
        const std::string path = (dir / name).string();
        EXPECT_TRUE(SaveNative(m, path).Ok());
        return path;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : host.messages)
            texts.push_back(m.text);
        return texts;
    }
    // Nothing the program wrote lies beside it.
    void ExpectNothingWrittenBesideTheProgram() const {
        for (const auto& e : fs::directory_iterator(program)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "QUAKE2.PAL" || name == "QUAKE2.LIG" || name == "QUAKE2.PAI") << name;
        }
    }

    fs::path dir, program, user;
    ScriptedHost host;
    Resources resources{host};
};

} // namespace

TEST_F(DamagedSettingsWindowTest, RandomBytesInTheKeyFileGiveTheStarterBindingsAndKeepThem) {
    const Bytes garbage = RandomBytes(600, 11);
    WriteBytes(user / "KARST.KEY", garbage);
    const std::string model = WriteKst("four.kst", 4);
    {
        auto form = Start(model);
        ASSERT_EQ(host.messages.size(), 1u);
        const std::string path = (user / "KARST.KEY").string();
        EXPECT_EQ(host.messages[0].text, "The key file \"" + path +
                                             "\" is damaged: it gives no key binding. It was kept as \"" +
                                             path + ".damaged\". The starter key bindings are used.");
        EXPECT_EQ(host.messages[0].title, "Error");
        EXPECT_EQ(ReadBytes(user / "KARST.KEY.damaged"), garbage);
        EXPECT_EQ(form->Bindings(), StarterKeyList(TheCommandTable()));
        EXPECT_EQ(Text(form->Action("UndoMenuItem")), "Undo \tCtrl+Z");
        // Ctrl+Z undoes.
        form->Action("SelectAll")->trigger();
        Pump();
        EXPECT_TRUE(form->Doc().Main.WorkVerts[0].Selected);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::sendEvent(form.get(), &press);
        Pump();
        EXPECT_FALSE(form->Doc().Main.WorkVerts[0].Selected);
        form->Doc().Modified = 0;
        EXPECT_TRUE(form->close());
    }
    // The close wrote the starter bindings, not an empty key file.
    EXPECT_EQ(ReadBytes(user / "KARST.KEY"), KeyFileBytes(StarterKeyList(TheCommandTable())));
    ExpectNothingWrittenBesideTheProgram();
    host.messages.clear();
    auto again = Start();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Text(again->Action("UndoMenuItem")), "Undo \tCtrl+Z");
}

TEST_F(DamagedSettingsWindowTest, ADamagedPreferencesNameGivesOneMessageAndTheCloseStillSaves) {
    const Bytes garbage = RandomBytes(600, 5);
    std::string name(garbage.begin(), garbage.end());
    std::replace(name.begin(), name.end(), '\0', '\x01');
    host.settings["CFGFile"] = name;
    host.settings["PalFile"] = "QUAKE2.PAL";
    host.settings["AuthorMail"] = "me@example.org";
    {
        auto form = Start();
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"The setting \"CFGFile\" held a damaged file name; the "
                                           "default \"KARST.CFG\" is used."});
        form->Action("ShowGrid")->trigger();
        host.messages.clear();
        EXPECT_TRUE(form->close());
        // No "Could not write" at the close: the preferences went under the default name.
        EXPECT_EQ(Messages(), std::vector<std::string>{});
    }
    EXPECT_TRUE(fs::exists(user / "KARST.CFG"));
    EXPECT_EQ(host.settings["CFGFile"], "KARST.CFG");
    EXPECT_EQ(host.settings["PalFile"], "QUAKE2.PAL");
    EXPECT_EQ(host.settings["AuthorMail"], "me@example.org");
    ExpectNothingWrittenBesideTheProgram();
    auto again = Start();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(again->Display().ShowGrid);
}

TEST_F(DamagedSettingsWindowTest, BindingsTheUserRemovedInTheDialogStayRemoved) {
    WriteBytes(user / "KARST.KEY", KeyFileBytes(StarterKeyList(TheCommandTable())));
    WriteBytes(program / "EMPTY.KEY", {});
    {
        auto form = Start();
        ASSERT_FALSE(form->Bindings().Empty());
        TSettingsForm& s = *form->SettingsForm();
        QTimer::singleShot(0, &s, [&s] {
            // Load Now of an empty key file empties the working bindings; Ok confirms them.
            s.KeyboardEdit->setText(QStringLiteral("EMPTY.KEY"));
            s.LoadKeyButClick();
            s.KeyboardEdit->setText(QStringLiteral("KARST.KEY"));
            s.OkButClick();
        });
        form->Action("Configure")->trigger();
        EXPECT_TRUE(form->Bindings().Empty());
        EXPECT_TRUE(host.messages.empty());
        // Written as the dialog closed; the close leaves it so.
        ASSERT_TRUE(fs::exists(user / "KARST.KEY"));
        EXPECT_EQ(fs::file_size(user / "KARST.KEY"), 0u);
        EXPECT_TRUE(form->close());
    }
    EXPECT_EQ(fs::file_size(user / "KARST.KEY"), 0u);
    auto again = Start();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(again->Bindings().Empty());
    EXPECT_EQ(Text(again->Action("UndoMenuItem")), "Undo ");
}

TEST_F(DamagedSettingsWindowTest, LoadNowRefusesADamagedKeyFileAndKeepsTheBindings) {
    const Bytes held = KeyFileBytes(StarterKeyList(TheCommandTable()));
    WriteBytes(user / "KARST.KEY", held);
    WriteBytes(program / "RANDOM.KEY", RandomBytes(600, 13));
    {
        auto form = Start();
        TSettingsForm& s = *form->SettingsForm();
        s.FormShow();
        s.KeyboardEdit->setText(QStringLiteral("RANDOM.KEY"));
        s.LoadKeyButClick();
        EXPECT_EQ(Messages(), std::vector<std::string>{"Error, Could not load File."});
        EXPECT_EQ(s.WorkingBindings(), StarterKeyList(TheCommandTable()));
        s.KeyboardEdit->setText(QStringLiteral("KARST.KEY"));
        s.OkButClick();
        EXPECT_EQ(form->Bindings(), StarterKeyList(TheCommandTable()));
        EXPECT_TRUE(form->close());
    }
    EXPECT_EQ(ReadBytes(user / "KARST.KEY"), held);
}

TEST_F(DamagedSettingsWindowTest, AFailedLoadIsNotMadeAnEmptyKeyFileAtTheClose) {
    // Nothing to load at all: the close makes no key file (it would hide a starter file installed
    // later), and no message is shown.
    {
        auto form = Start();
        EXPECT_TRUE(form->Bindings().Empty());
        EXPECT_TRUE(form->close());
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(fs::exists(user / "KARST.KEY"));
    EXPECT_TRUE(fs::exists(user / "KARST.CFG"));
}

TEST(QtHostConfigTest, TheUserConfigDirectoryIsTheGenericConfigLocationsKarstFolder) {
    uitest::TheApp();
    const fs::path cfg =
        fs::temp_directory_path() / ("karst_qthost_userconfig_" + std::to_string(::getpid()));
    setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    QtHost host;
    EXPECT_EQ(host.UserConfigDirectory(), cfg.string() + "/Karst/");
}

namespace {

// The Qt host with its real settings store, recording its message boxes instead of showing them.
struct StoreHost : QtHost {
    std::vector<std::string> messages;
    MsgResult MessageBox(const std::string& text, const std::string&, MsgButtons, MsgIcon) override {
        messages.push_back(text);
        return MsgResult::Ok;
    }
};

} // namespace

TEST(QtHostConfigTest, ADamagedStoreFileIsKeptBeforeItIsRewrittenAndDamagedNamesFallBack) {
    uitest::TheApp();
    // Wherever the store lies in this process (the first store used fixes it), this test writes it.
    const std::string file =
        QSettings(QStringLiteral("Karst"), QStringLiteral("Karst")).fileName().toStdString();
    fs::create_directories(fs::path(file).parent_path());
    Bytes damaged;
    const std::string head = "[General]\nKeyFile=MY.KEY\nCFGFile=KA\\x1RST.CFG\nAuthorMail=me@example.org\n";
    damaged.insert(damaged.end(), head.begin(), head.end());
    const Bytes noise = RandomBytes(600, 17);
    damaged.insert(damaged.end(), noise.begin(), noise.end());
    const std::string tail = "\nPalFile=GAME.PAL\n";
    damaged.insert(damaged.end(), tail.begin(), tail.end());
    WriteBytes(file, damaged);
    fs::remove(file + ".damaged");

    StoreHost host;
    std::vector<DamagedSetting> bad;
    const SupportFileNames names = ReadSupportFileNames(host, &bad);
    EXPECT_EQ(names.KeyFile, "MY.KEY"); // what could be read is used
    EXPECT_EQ(names.CFGFile, "KARST.CFG");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].Setting, "CFGFile");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "The settings file \"" + file +
                                    "\" is damaged; what could be read of it is used. A copy was kept as \"" +
                                    file + ".damaged\".");
    // The copy holds every byte, before the store rewrites the file.
    EXPECT_EQ(ReadBytes(file + ".damaged"), damaged);
    WriteSupportFileNames(host, names);
    EXPECT_EQ(ReadBytes(file + ".damaged"), damaged);
    EXPECT_EQ(host.ReadSetting("CFGFile").value_or(""), "KARST.CFG");
    EXPECT_EQ(host.ReadSetting("AuthorMail").value_or(""), "me@example.org");
    EXPECT_EQ(host.messages.size(), 1u); // one message for the one problem
    fs::remove(file);
    fs::remove(file + ".damaged");
}
