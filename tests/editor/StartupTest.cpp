// The session's start-up without a window: the configuration, the program palette and the lighting
// and painting tables, as the main window runs them when it is first shown.
#include "editor/Editor.h"
#include "editor/Startup.h"
#include "image/Palette.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace karst::test {
namespace {

namespace fs = std::filesystem;

// Starts a session against a temporary program directory and user directory, then looks at the
// editor, the messages and the files left on disk. With a palette present, the missing tables are
// computed, written for the user and read back by a second session. Without one, start-up ends
// early and leaves the painter's table alone. The fixture removes its directory tree before and
// after each test, so no table file carries over.
class StartupTest : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared, so root must stay above the two
    // paths built from it. The process id keeps test processes running at the same time apart.
    fs::path root = fs::temp_directory_path() / ("karst-startup-" + std::to_string(::getpid()));
    fs::path program = root / "program";
    fs::path user = root / "user";
    ScriptedHost host;
    EditorView view;
    Editor e{view, host};
    SupportDirectories dirs;
    SupportFileNames names;
    Preferences prefs;

    StartupTest() {
        // Clears what an interrupted run with the same process id may have left; a stale table
        // file would suppress the messages the tests expect.
        fs::remove_all(root);
        fs::create_directories(program);
        fs::create_directories(user);
        host.programDirectory = program.string() + "/";
        dirs.Program = program.string() + "/";
        dirs.UserConfig = user.string() + "/";
    }
    ~StartupTest() override {
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the program.
        fs::remove_all(root, ec);
    }

    // A palette file in the program directory: index i is (i, 255 - i, i / 2).
    PaletteBytes WritePalette() {
        PaletteBytes p{};
        for (int i = 0; i < 256; ++i) {
            // Three bytes per entry: index 200 fills bytes 600 to 602 with 200, 55 and 100.
            p[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i);
            p[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(255 - i);
            p[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(i / 2);
        }
        // The stream is a temporary, so it closes at the end of this statement and the file is
        // complete before start-up reads it.
        std::ofstream(program / "QUAKE2.PAL", std::ios::binary)
            .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
        return p;
    }
};

TEST_F(StartupTest, LoadsThePaletteAndTheTablesIntoTheSessionAndItsPainter) {
    const PaletteBytes palette = WritePalette();
    bool applied = false;
    const StartupResult r =
        StartSession(e, host, dirs, {}, names, prefs, [&](const Preferences&) { applied = true; });
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(applied) << "the caller's preferences step runs once the configuration is read";
    EXPECT_EQ(e.Res().palette, palette);

    // Both tables were missing: each is computed from the palette (one message each) and written to
    // the user's configuration directory.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "Could not find \"QUAKE2.LIG\". file Will be created");
    EXPECT_EQ(host.messages[1].text, "Could not find \"QUAKE2.PAI\". file Will be created");
    EXPECT_TRUE(fs::exists(user / "QUAKE2.LIG"));
    EXPECT_TRUE(fs::exists(user / "QUAKE2.PAI"));
    // The expected light table comes from a separate bitmap given the same palette, not from the
    // session under test.
    TDIBitmap8 lit;
    lit.SetPalette(palette.data(), true);
    EXPECT_EQ(e.Surface(kPaneCamera).lightTable, lit.lightTable);
    PaintTable paint{};
    ComputePaintTable(palette.data(), paint.data());
    EXPECT_EQ(e.Painter.Mixer().Table(), paint) << "the session's painter has the painting table";
    EXPECT_EQ(e.Painter.Mixer().Palette(), palette);
    EXPECT_EQ(e.Readout.XLabel.Caption, "0");
    EXPECT_TRUE(e.Doc.Shown);

    // A second start-up (a new session) reads the tables written.
    host.messages.clear();
    Editor again{view, host};
    ASSERT_TRUE(StartSession(again, host, dirs, {}, names, prefs).Ok);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(again.Painter.Mixer().Table(), paint);
    EXPECT_EQ(again.Surface(kPaneCamera).lightTable, lit.lightTable);
}

TEST_F(StartupTest, AMissingPaletteEndsStartUpWithItsMessageAndNothingElse) {
    // Kept to show that a failed start-up leaves the mixer's table as it was.
    const PaintTable before = e.Painter.Mixer().Table();
    // WritePalette was not called, so the program directory is empty.
    const StartupResult r = StartSession(e, host, dirs, {}, names, prefs);
    EXPECT_FALSE(r.Ok);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not load \"" + (program / "QUAKE2.PAL").string() + "\" - Exiting");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_FALSE(fs::exists(user / "QUAKE2.LIG"));
    EXPECT_FALSE(fs::exists(user / "QUAKE2.PAI"));
    EXPECT_EQ(e.Painter.Mixer().Table(), before);
    EXPECT_FALSE(e.Doc.Shown);
}

} // namespace
} // namespace karst::test
