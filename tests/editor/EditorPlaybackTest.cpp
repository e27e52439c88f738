// Playback in the editor session: "Play Cam." on the host's clock, interpolation, the play range
// controls, the "Play Camera" views, the frame scroll bar and "Save Camera Animation...".
#include "EditorFixture.h"

#include "platform/FileAccess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace karst;
using namespace karst::test;
namespace fs = std::filesystem;

namespace {

class EditorPlaybackTest : public EditorTest {
  protected:
    // Eight frames of one triangle, frame f moved by f along Z.
    void StartFrames(int current = 0, int frames = 8) {
        Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, frames, current);
        e.SetPlayRange(0, frames - 1);
        e.JumpToFrame(current);
        host.clock = 10000;
    }
    // One timer tick `ms` after the previous one.
    void Tick(int ms) {
        host.clock += ms;
        e.PlayTimerTimer();
    }
    // The frame position the working vertices show (vertex 0's Z).
    float Shown() { return W(0).Z; }
};

} // namespace

TEST_F(EditorPlaybackTest, PlayCamStartsOnTheCurrentFrameAndStopsBackOnIt) {
    StartFrames(2);
    M().WorkVerts[1].Z = 40.0f; // an edit not yet committed
    e.PlayButClick();
    EXPECT_TRUE(e.Play.Running());
    EXPECT_TRUE(e.Play.PlayBut());
    EXPECT_FALSE(e.Play.TimeScroll.ScrollHandlerAttached);
    EXPECT_EQ(e.Play.PlayMark, 2);
    EXPECT_EQ(F(2, 1).Z, 40.0f); // committed at the start

    Tick(0); // the first tick only reads the clock and shows the current frame
    EXPECT_EQ(e.Doc.CurrentFrame, 2);
    EXPECT_EQ(Shown(), 2.0f);
    Tick(250); // 2.5 frames at 10 per second
    EXPECT_EQ(e.Doc.CurrentFrame, 4);
    EXPECT_FLOAT_EQ(Shown(), 4.5f);
    EXPECT_EQ(e.Play.TimeScroll.Position, 4);
    // The labels are left alone while playing.
    EXPECT_EQ(e.FrameLabel.Caption, "2");

    e.PlayButClick();
    EXPECT_FALSE(e.Play.Running());
    EXPECT_TRUE(e.Play.TimeScroll.ScrollHandlerAttached);
    EXPECT_EQ(e.Doc.CurrentFrame, 2);
    EXPECT_EQ(Shown(), 2.0f);
    EXPECT_EQ(W(1).Z, 40.0f);
    EXPECT_EQ(e.FrameLabel.Caption, "2");
    EXPECT_EQ(e.Play.TimeScroll.Position, 2);
    // Playing changes nothing of the model.
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(F(f, 0).Z, static_cast<float>(f));
}

TEST_F(EditorPlaybackTest, InterpolationBlendsTowardsTheRangesFirstFrameAfterItsLast) {
    StartFrames(4);
    e.SetPlayRange(2, 4);
    e.PlayButClick();
    Tick(0);
    Tick(25); // a quarter of a frame on the range's last frame
    EXPECT_EQ(e.Doc.CurrentFrame, 4);
    EXPECT_FLOAT_EQ(Shown(), 3.5f); // 4 + (2 - 4) / 4
    // Without interpolation the whole frame is shown.
    e.InterpolationButClick();
    EXPECT_FALSE(e.Play.InterpolationBut);
    Tick(25);
    EXPECT_EQ(Shown(), 4.0f);
    // 1.0 exactly: with interpolation the next frame of the range, never frame 5.
    e.InterpolationButClick();
    Tick(50);
    EXPECT_EQ(e.Doc.CurrentFrame, 4);
    EXPECT_EQ(Shown(), 2.0f);
    Tick(1);
    EXPECT_EQ(e.Doc.CurrentFrame, 2);
}

TEST_F(EditorPlaybackTest, TheRateComesFromTheFpsUpDown) {
    StartFrames(0);
    e.FrameRateEditChange("40");
    EXPECT_EQ(e.Play.FrameRateUpDown.Position, 40);
    e.FrameRateEditChange("400");
    EXPECT_EQ(e.Play.FrameRateUpDown.Position, 100);
    e.FrameRateUpDownClick(-1);
    EXPECT_EQ(e.Play.FrameRateEdit, "99");
    e.FrameRateEditChange("x");
    EXPECT_EQ(e.Play.FrameRateUpDown.Position, 99);
    e.FrameRateEditChange("20");
    e.InterpolationButClick();
    e.PlayButClick();
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        Tick(i == 0 ? 0 : 75); // 1.5 frames per tick
        frames.push_back(e.Doc.CurrentFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 3, 4, 6, 7}));
}

TEST_F(EditorPlaybackTest, ARangeTypedWhilePlayingThatLeavesNoFramesKeepsTheLastGoodOne) {
    StartFrames(0);
    e.SetPlayRange(1, 3);
    e.InterpolationButClick();
    e.PlayButClick();
    Tick(0);
    e.MinAnimEditChange("5");
    e.MaxAnimEditChange("2"); // no frames between 5 and 2
    for (int i = 0; i < 10; ++i) {
        Tick(110);
        EXPECT_GE(e.Doc.CurrentFrame, 0);
        EXPECT_LE(e.Doc.CurrentFrame, 3);
    }
    e.MaxAnimEditChange("99"); // past the last frame
    e.MinAnimEditChange("");
    EXPECT_EQ(e.Play.Range.MinAnimText, "0");
    for (int i = 0; i < 10; ++i) {
        Tick(110);
        EXPECT_LE(e.Doc.CurrentFrame, 3);
    }
    // A good range typed while playing is used at the next tick.
    e.MaxAnimEditChange("6");
    e.MinAnimEditChange("6");
    Tick(110);
    EXPECT_EQ(e.Doc.CurrentFrame, 6);
}

TEST_F(EditorPlaybackTest, ATickDrawsTheCameraAndTheCheckedFlatViewsStraightToTheWindow) {
    StartFrames(0);
    e.PlayButClick();
    view.shownPanes.clear();
    Tick(0);
    ASSERT_EQ(view.shownPanes.size(), 1u);
    EXPECT_EQ(view.shownPanes[0], (std::array<bool, 4>{false, false, false, true}));
    e.PlayCameraClick(PlayCameraItem::XY);
    e.PlayCameraClick(PlayCameraItem::XZ);
    e.PlayCameraClick(PlayCameraItem::ZY);
    e.PlayCameraClick(PlayCameraItem::ZY);
    EXPECT_TRUE(e.Play.PlayCameraXY && e.Play.PlayCameraXZ && !e.Play.PlayCameraZY);
    const std::vector<std::uint8_t> before = e.Surface(kPaneXZ).pixels;
    Tick(300);
    ASSERT_EQ(view.shownPanes.size(), 2u);
    EXPECT_EQ(view.shownPanes[1], (std::array<bool, 4>{true, true, false, true}));
    EXPECT_NE(e.Surface(kPaneXZ).pixels, before); // the triangle moved up in the XZ view
    // The window's paint cycle leaves the flat views alone while playing.
    const std::vector<std::uint8_t> zy = e.Surface(kPaneZY).pixels;
    Tick(300);
    e.RequestRedraw(RedrawRequest::AllPanes());
    EXPECT_EQ(e.Surface(kPaneZY).pixels, zy);
    // No tick after stopping.
    e.PlayButClick();
    view.shownPanes.clear();
    Tick(300);
    EXPECT_TRUE(view.shownPanes.empty());
}

TEST_F(EditorPlaybackTest, StopRestoresThePlayMarkKeptInsideTheFrames) {
    StartFrames(5);
    e.PlayButClick();
    e.Play.PlayMark = 30; // frames went away while playing
    e.PlayButClick();
    EXPECT_EQ(e.Doc.CurrentFrame, 7);
    EXPECT_EQ(Shown(), 7.0f);
}

TEST_F(EditorPlaybackTest, StopRequestsOfTheDocumentStopPlayback) {
    StartFrames(3);
    e.PlayButClick();
    e.HandleNotification(Notification::StopPlayback);
    EXPECT_FALSE(e.Play.Running());
    EXPECT_EQ(e.Doc.CurrentFrame, 3);
    e.HandleNotification(Notification::StopPlayback); // stopped already: stays stopped
    EXPECT_FALSE(e.Play.Running());
    e.SetPlayRange(2, 3);
    e.HandleNotification(Notification::PlayRangeReset);
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{0, 7}));
}

TEST_F(EditorPlaybackTest, APressThatStartsATransformDragStopsPlayback) {
    StartFrames(1);
    SelectVerts({0});
    e.MakeToolCurrent(ToolButton::Move);
    e.PlayButClick();
    Tick(0);
    Tick(150);
    Press(kPaneXY, 100, 100);
    EXPECT_FALSE(e.Play.Running());
    EXPECT_EQ(e.Doc.CurrentFrame, 1);
    MoveTo(100, 110);
    Release(100, 110);
    e.UndoClick();
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(F(f, 0).Pos(), (Vec3{0, 0, static_cast<float>(f)}));
}

TEST_F(EditorPlaybackTest, PlayRangeControlsKeepTheRangeInsideTheFrames) {
    StartFrames(0);
    e.MaxAnimEditChange("99");
    e.MaxAnimEditExit();
    EXPECT_EQ(e.Play.Range.MaxAnimText, "7");
    e.MinAnimEditChange("-3");
    e.MinAnimEditExit();
    EXPECT_EQ(e.Play.Range.MinAnimText, "0");
    e.MinAnimEditChange("9");
    e.MinAnimEditExit();
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{7, 7}));
    e.MinAnimUpDownClick(-1);
    e.MinAnimUpDownClick(-1);
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{5, 7}));
    e.MaxAnimUpDownClick(-5); // not below the first frame
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{5, 5}));
    e.MaxAnimEditChange("2");
    e.MaxAnimEditExit(); // below the first frame: takes the first frame
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{5, 5}));

    e.MaxAnimEditChange("abc");
    e.MaxAnimEditExit();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "'abc' is not a valid integer value");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{5, 5}));

    // A right release opens "Choose a Frame".
    host.parameterAnswers.push_back(std::vector<std::string>{"6"});
    e.MaxAnimUpDownMouseUp(MouseButton::Right);
    host.parameterAnswers.push_back(std::vector<std::string>{"1"});
    e.MinAnimUpDownMouseUp(MouseButton::Right);
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{1, 6}));
    e.MinAnimUpDownMouseUp(MouseButton::Left);
    EXPECT_EQ(host.parameterRequests.size(), 2u);
    host.parameterAnswers.push_back(std::vector<std::string>{"7"}); // after the last: kept at the last
    e.MinAnimUpDownMouseUp(MouseButton::Right);
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{6, 6}));
}

TEST_F(EditorPlaybackTest, TimeScrollJumpsToAFrameWhileStopped) {
    StartFrames(0);
    M().WorkVerts[1].Z = 50.0f;
    e.TimeScrollScroll(5);
    EXPECT_EQ(F(0, 1).Z, 50.0f); // committed before the jump
    EXPECT_EQ(e.Doc.CurrentFrame, 5);
    EXPECT_EQ(Shown(), 5.0f);
    EXPECT_EQ(e.FrameLabel.Caption, "5");
    EXPECT_EQ(e.NameLabel.Caption, "f5");
    EXPECT_EQ(e.Play.TimeScroll.Position, 5);
    EXPECT_EQ(e.Play.TimeScroll.Max, 7);
    EXPECT_EQ(e.Play.TimeScroll.LargeChange, 5);
    e.TimeScrollScroll(40);
    EXPECT_EQ(e.Doc.CurrentFrame, 7);
    // The scroll bar follows the frame buttons too.
    e.StepFrame(FrameButton::Next);
    EXPECT_EQ(e.Play.TimeScroll.Position, 0);

    e.PlayButClick();
    e.TimeScrollScroll(3); // the handler is detached while playing
    EXPECT_EQ(e.Doc.CurrentFrame, 0);
    e.PlayButClick();
}

namespace {

class EditorCameraAnimationTest : public EditorPlaybackTest {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("karst_anim_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void AnswerSave(const std::string& base, const std::string& width, const std::string& fps) {
        host.formAnswers.push_back(FormAnswer<SaveCameraForm>([=](SaveCameraForm& f) {
            f.FileNameEdit = base;
            f.WidthEditChange(width);
            f.HeightEditChange("20");
            f.FPSEditChange(fps);
            return true;
        }));
    }
    std::uint32_t BmpWidth(const fs::path& p) {
        InputFile in(p.string());
        std::uint8_t b[4] = {};
        EXPECT_TRUE(in.Read(18, b, 4)) << p;
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
};

} // namespace

TEST_F(EditorCameraAnimationTest, SaveCameraAnimationWritesThePlayRangeAsANumberedSeries) {
    StartFrames(1);
    e.SetPlayRange(0, 2);
    M().WorkVerts[0].Z = 60.0f; // an edit of frame 1 not yet committed
    AnswerSave((dir / "walk.bmp").string(), "5000", "20");
    EXPECT_EQ(e.SaveCameraAnimationClick(), 5);
    for (const char* name : {"walk0001.bmp", "walk0002.bmp", "walk0003.bmp", "walk0004.bmp", "walk0005.bmp"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_FALSE(fs::exists(dir / "walk0006.bmp"));
    // The width comes from the up-down, kept within 1 .. 2000.
    EXPECT_EQ(BmpWidth(dir / "walk0001.bmp"), 2000u);
    EXPECT_EQ(e.SaveCamera.WidthEdit, "2000");
    // The export committed first: frame 1 of the series is the edited one.
    EXPECT_EQ(F(1, 0).Z, 60.0f);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Wrote 5 images to " + (dir / "walk0001.bmp").string() + " ... walk0005.bmp");
    EXPECT_EQ(e.Doc.Modified, 0);

    // The dialog keeps its values for the next use.
    host.formAnswers.push_back(FormAnswer<SaveCameraForm>([&](SaveCameraForm& f) {
        EXPECT_EQ(f.FileNameEdit, (dir / "walk.bmp").string());
        EXPECT_EQ(f.FRPUpDown.Position, 20);
        return false;
    }));
    EXPECT_EQ(e.SaveCameraAnimationClick(), 0);
}

TEST_F(EditorCameraAnimationTest, ASeriesThatCannotBeWrittenIsReportedAndStops) {
    StartFrames(0);
    e.SetPlayRange(0, 3);
    fs::create_directories(dir / "run0002.bmp");
    AnswerSave((dir / "run.bmp").string(), "30", "10");
    EXPECT_EQ(e.SaveCameraAnimationClick(), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not write file: " + (dir / "run0002.bmp").string());
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_FALSE(fs::exists(dir / "run0003.bmp"));
}
