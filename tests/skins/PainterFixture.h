#pragma once
// A headless session with a skin painter: the editor, its skin editor and the painter wired as the
// main window wires them (notifications for the skin windows, camera redraws, emptied undo lists),
// a test palette with its computed painting table, and a square model facing the camera whose face
// pixels map one to one onto the texels of its 32 x 32 skin.
//
// The painter's view is 64 x 48 (centre (32, 24)); the camera looks along Z with no pan, yaw or
// pitch, distance 100 and scale 100, so model point (x, y, 0) projects to the vertex pixel
// (32 - x, 24 - y) and faces are filled one pixel to the right. The square's vertex pixels are
// (7, 4) .. (39, 36): view pixel (x, y) with 8 <= x < 40 and 4 <= y < 36 shows texel (x - 8, y - 4).
#include "SkinTestModel.h"
#include "editor/Editor.h"
#include "platform/ScriptedHost.h"
#include "skins/SkinEditor.h"
#include "skins/SkinPainter.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace karst::test {

// A palette for mixing tests: index i is grey (i, i, i), except a few pure colours.
inline constexpr int kRed170 = 200;    // (170, 0, 0)
inline constexpr int kRed255 = 201;    // (255, 0, 0)
inline constexpr int kBlue255 = 202;   // (0, 0, 255)
inline constexpr int kGreen = 203;     // (0, 200, 0)
inline constexpr int kBlackTwin = 204; // (0, 0, 0), a later duplicate of index 0

inline PaletteBytes TestPalette() {
    PaletteBytes p{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            p[static_cast<std::size_t>(3 * i + c)] = static_cast<std::uint8_t>(i);
    auto set = [&](int i, int r, int g, int b) {
        p[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(r);
        p[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(g);
        p[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(b);
    };
    set(kRed170, 170, 0, 0);
    set(kRed255, 255, 0, 0);
    set(kBlue255, 0, 0, 255);
    set(kGreen, 0, 200, 0);
    set(kBlackTwin, 0, 0, 0);
    return p;
}

inline const PaintTable& TestPaintTable() {
    static const PaintTable table = [] {
        PaintTable t{};
        const PaletteBytes p = TestPalette();
        ComputePaintTable(p.data(), t.data());
        return t;
    }();
    return table;
}

inline void UseTestColours(PaintMixer& mixer) {
    const PaletteBytes p = TestPalette();
    mixer.SetPalette(p.data());
    mixer.Table() = TestPaintTable();
}

// Square model: vertices 0 TL, 1 TR, 2 BL, 3 BR; triangles (0, 1, 2) and (1, 3, 2); one skin vertex
// per vertex at the skin's corners.
inline void MakeSquareModel(TCompleteModel& m, int skinSide = 32, int skins = 1) {
    const float s = static_cast<float>(skinSide);
    MakeSkinModel(m, skinSide, skinSide, skins, {{25, 20, 0}, {-7, 20, 0}, {25, -12, 0}, {-7, -12, 0}},
                  {{{0, 1, 2}, {0, 1, 2}}, {{1, 3, 2}, {1, 3, 2}}}, {{0, 0}, {s, 0}, {0, s}, {s, s}});
}

struct PainterViewRecorder : SkinPainterView {
    std::vector<PixelRect> shown;
    std::vector<PainterCursor> cursors;
    int controls = 0;
    void Show(const PixelRect& r) override { shown.push_back(r); }
    void SetCursor(PainterCursor c) override { cursors.push_back(c); }
    void ControlsChanged() override { ++controls; }
};

// The main window's part of the wiring.
struct SessionView : EditorView {
    Editor* editor = nullptr;
    SkinEditor* skins = nullptr;
    SkinPainter* painter = nullptr;
    int cameraRedraws = 0;
    int allRedraws = 0;
    std::deque<std::pair<Receiver, Notification>> posted;

    void Redraw(const RedrawRequest& r) override {
        if (r.Panes[kPaneCamera]) ++cameraRedraws;
        if (r.Panes[0] && r.Panes[1] && r.Panes[2] && r.Panes[3]) ++allRedraws;
        if (editor) editor->Paint();
        if (painter && (r.SkinPainter || r.Panes[kPaneCamera])) painter->Repaint();
    }
    void Send(Receiver to, Notification message) override {
        if (to != Receiver::Main && skins && painter) DeliverSkinNotification(to, message, *skins, *painter);
    }
    void Post(Receiver to, Notification message) override { posted.emplace_back(to, message); }
    void ClearUndoLists() override {
        if (painter) painter->ClearUndoLists();
    }
    void FlushPosted() {
        while (!posted.empty()) {
            const auto [to, message] = posted.front();
            posted.pop_front();
            if (to == Receiver::Main)
                editor->HandleNotification(message);
            else
                Send(to, message);
        }
    }
};

class PainterTest : public ::testing::Test {
  protected:
    ScriptedHost host;
    Resources resources{host};
    SessionView session;
    Editor e{session, resources};
    SkinEditor skins{e.Doc, e.Undo, e.Res().colours};
    PainterViewRecorder view;
    SkinPainter painter{e, skins, &view};

    PainterTest() {
        session.editor = &e;
        session.skins = &skins;
        session.painter = &painter;
        e.FormCreate();
        e.SetPaneSizes(64, 48);
        MakeSquareModel(e.Doc.Main);
        e.Doc.CurrentFrame = 0;
        e.Display.Draw3DBackfaces = true;
        ViewParams& v = e.View;
        v.PanX = v.PanY = v.PanZ = 0.0f;
        v.CameraYaw = v.CameraPitch = 0.0f;
        v.CameraDistance = 100.0f;
        v.CameraScale = 100.0f;
        e.Doc.Modified = 0;
        UseTestColours(painter.Mixer());
        skins.ReloadSkinImage();
        painter.SetViewSize(64, 48);
        painter.FormShow();
        view.shown.clear();
    }

    std::vector<std::uint8_t>& Skin(int k = 0) { return e.Doc.Main.Skins[static_cast<std::size_t>(k)]; }
    std::uint8_t& Texel(int s, int t, int k = 0) {
        return Skin(k)[static_cast<std::size_t>(t * e.Doc.Main.Header.SkinWidth + s)];
    }
    // The pointer at view pixel (x, y).
    MouseInput At(int x, int y, MouseButton changed, bool left, bool right, bool alt = false) const {
        MouseInput in;
        in.Button = changed;
        in.Left = left;
        in.Right = right;
        in.Alt = alt;
        in.X = painter.ViewToClientX(x);
        in.Y = painter.ViewToClientY(y);
        return in;
    }
    void Press(int x, int y, MouseButton b = MouseButton::Left, bool alt = false) {
        painter.FormMouseDown(At(x, y, b, b == MouseButton::Left, b == MouseButton::Right, alt));
        held_ = b;
        alt_ = alt;
    }
    void MoveTo(int x, int y) {
        painter.FormMouseMove(
            At(x, y, MouseButton::None, held_ == MouseButton::Left, held_ == MouseButton::Right, alt_));
    }
    void Release(int x, int y) {
        painter.FormMouseUp(At(x, y, held_, false, false, alt_));
        held_ = MouseButton::None;
    }
    void Click(int x, int y, MouseButton b = MouseButton::Left, bool alt = false) {
        Press(x, y, b, alt);
        Release(x, y);
    }
    // Paints a stroke through the given view pixels.
    void Stroke(std::initializer_list<std::pair<int, int>> points, MouseButton b = MouseButton::Left) {
        const auto* p = points.begin();
        Press(p->first, p->second, b);
        for (++p; p != points.end(); ++p)
            MoveTo(p->first, p->second);
        Release((points.end() - 1)->first, (points.end() - 1)->second);
    }
    int PaintRecords() const { return e.Undo.Paint.Undos.Count(); }

  private:
    MouseButton held_ = MouseButton::None;
    bool alt_ = false;
};

} // namespace karst::test
