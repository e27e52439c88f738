// The session's one skin painter: the Editor owns it and delivers its notifications itself, so a
// headless session (EditSession, karst-tool edit) keeps it as current as the window does.
#include "PainterFixture.h"
#include "image/Palette.h"
#include "script/EditSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace karst::test {
namespace {

// The view pixels that show a texel of the current skin at the painter's last render.
int TexelPixels(const SkinPainter& painter) {
    int n = 0;
    for (int y = 0; y < painter.View().Height(); ++y)
        for (int x = 0; x < painter.View().Width(); ++x)
            n += painter.TexelAt(x, y) ? 1 : 0;
    return n;
}

// A session started on a large square facing the camera, with the test palette.
struct StartedSession {
    std::ostringstream out;
    EditSession s{out};

    StartedSession() {
        TCompleteModel m;
        MakeSkinModel(m, 32, 32, 1, {{40, 40, 0}, {-40, 40, 0}, {40, -40, 0}, {-40, -40, 0}},
                      {{{0, 1, 2}, {0, 1, 2}}, {{1, 3, 2}, {1, 3, 2}}, {{0, 2, 1}, {0, 2, 1}}, {{1, 2, 3}, {1, 2, 3}}},
                      {{0, 0}, {32, 0}, {0, 32}, {32, 32}});
        const PaletteBytes p = TestPalette();
        s.SetPalette(p.data());
        s.Start(m);
    }
};

TEST(SessionPainterTest, TheSessionOwnsThePainterThatTheHeadlessStepsDrive) {
    StartedSession started;
    EditSession& s = started.s;
    ASSERT_NE(s.Painter, nullptr);
    EXPECT_EQ(s.Painter, &s.Ed().Painter);
    EXPECT_TRUE(s.Painter->Visible());
    EXPECT_GT(TexelPixels(*s.Painter), 0) << "the square shows in the painter's view";
}

TEST(SessionPainterTest, AHeadlessLoadRebuildsThePainterAsTheSkinEditor) {
    // File > New replaces the model (its skin rebuild goes to the skin editor and the painter): the
    // painter's view is rendered again at once, from the empty model, without a pointer event.
    StartedSession started;
    EditSession& s = started.s;
    ASSERT_GT(TexelPixels(*s.Painter), 0);
    s.Begin();
    s.Ed().Doc.NewClick();
    s.End();
    EXPECT_EQ(s.Ed().Doc.Main.Header.NumTris, 0);
    EXPECT_EQ(TexelPixels(*s.Painter), 0) << "the painter still shows the model that was replaced";
}

TEST(SessionPainterTest, ANotificationPostedToThePainterReachesItHeadless) {
    // The painting table is loaded on LoadPaintTable: missing, it is computed from the program's
    // palette and written to the program directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("karst-session-painter-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        StartedSession started;
        EditSession& s = started.s;
        s.DialogHost().programDirectory = dir.string() + "/";
        s.Begin();
        s.Ed().DeliverPosted(Receiver::SkinPainter, Notification::LoadPaintTable);
        s.End();
        EXPECT_TRUE(std::filesystem::exists(dir / "QUAKE2.PAI"));
        PaintTable expected{};
        ComputePaintTable(s.Ed().Res().palette.data(), expected.data());
        EXPECT_EQ(s.Painter->Mixer().Table(), expected);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
} // namespace karst::test
