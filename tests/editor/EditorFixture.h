#pragma once
// A headless editor session over a small model built in code, with helpers that press, drag and
// release at pane pixels. Panes are 200 x 200 pixels, the flat views centred on the origin at zoom 1,
// so in the XY view pixel (px, py) is model X = py - 100, Y = px - 100; in the XZ view X = 100 - px,
// Z = 100 - py; in the ZY view Y = px - 100, Z = 100 - py.
#include "editor/Editor.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace karst::test {

// Paints at every redraw request, as a headless session does.
struct RecordingView : EditorView {
    Editor* editor = nullptr;
    int redraws = 0;
    std::vector<EditorCursor> cursors;
    void Redraw(const RedrawRequest&) override {
        ++redraws;
        if (editor) editor->Paint();
    }
    void CursorChanged(EditorCursor c) override { cursors.push_back(c); }
    // The panes each playback tick drew and showed.
    std::vector<std::array<bool, 4>> shownPanes;
    void ShowPanes(const std::array<bool, 4>& panes) override { shownPanes.push_back(panes); }
};

struct Keys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Fills the model: the vertices in every frame, frame f moved by f along Z; the triangles; one
// 8 x 8 skin; working frame `current`.
inline void BuildModel(TCompleteModel& m, std::initializer_list<Vec3> verts,
                       std::initializer_list<std::array<int, 3>> tris, int frames, int current = 0) {
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.NumVerts = static_cast<int>(verts.size());
    m.Header.NumTris = static_cast<int>(tris.size());
    m.Header.NumFrames = frames;
    m.Header.NumSkins = 1;
    m.Header.NumSkinVerts = 1;
    m.Header.SkinWidth = 8;
    m.Header.SkinHeight = 8;
    m.Allocate(true);
    for (int f = 0; f < frames; ++f) {
        int i = 0;
        for (const Vec3& v : verts)
            m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i++)].SetPos(
                {v.x, v.y, v.z + static_cast<float>(f)});
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("f" + std::to_string(f));
    }
    int t = 0;
    for (const auto& tri : tris) {
        for (int k = 0; k < 3; ++k)
            m.Tris[static_cast<std::size_t>(t)].Verts[static_cast<std::size_t>(k)] =
                static_cast<std::int16_t>(tri[static_cast<std::size_t>(k)]);
        ++t;
    }
    m.Empty = false;
    m.SetWorkFrame(current, -1);
    UpdateFaceNormals(m, nullptr, current);
}

class EditorTest : public testing::Test {
  protected:
    ScriptedHost host;
    Resources resources{host};
    RecordingView view;
    Editor e{view, resources};
    int pressPane = 0;
    MouseButton pressButton = MouseButton::Left;
    Keys pressKeys;

    // A session as after loading a model: start-up done, panes 200 x 200, views centred on the origin.
    void Start(std::initializer_list<Vec3> verts, std::initializer_list<std::array<int, 3>> tris = {},
               int frames = 1, int current = 0) {
        view.editor = &e;
        e.FormCreate();
        e.SetPaneSizes(200, 200);
        BuildModel(e.Doc.Main, verts, tris, frames, current);
        e.Doc.CurrentFrame = current;
        e.RefreshFrameRanges();
        e.FinishStartup();
        e.View.Zoom = 1.0f;
        e.View.PanX = e.View.PanY = e.View.PanZ = 0.0f;
        e.Undo.Main.Clear();
        e.Doc.Modified = 0;
    }

    TCompleteModel& M() { return e.Doc.Main; }
    const TModelVertex& W(int i) { return M().WorkVerts[static_cast<std::size_t>(i)]; }
    const TModelVertex& F(int frame, int i) {
        return M().Frames[static_cast<std::size_t>(frame)][static_cast<std::size_t>(i)];
    }

    MouseInput Input(int px, int py, MouseButton changed, bool held, Keys k) {
        const auto [x, y] = e.PaneToClient(pressPane, px, py);
        MouseInput in;
        in.Button = changed;
        in.Left = held && pressButton == MouseButton::Left;
        in.Right = held && pressButton == MouseButton::Right;
        in.Shift = k.shift;
        in.Ctrl = k.ctrl;
        in.Alt = k.alt;
        in.X = x;
        in.Y = y;
        return in;
    }
    void Press(int pane, int px, int py, Keys k = {}, MouseButton b = MouseButton::Left) {
        pressPane = pane;
        pressButton = b;
        pressKeys = k;
        e.FormMouseDown(Input(px, py, b, true, k));
    }
    void MoveTo(int px, int py) { e.FormMouseMove(Input(px, py, MouseButton::None, true, pressKeys)); }
    void Release(int px, int py) { e.FormMouseUp(Input(px, py, pressButton, false, pressKeys)); }
    void Click(int pane, int px, int py, Keys k = {}) {
        Press(pane, px, py, k);
        Release(px, py);
    }
    void Drag(int pane, int px, int py, int qx, int qy, Keys k = {}) {
        Press(pane, px, py, k);
        MoveTo(qx, qy);
        Release(qx, qy);
    }

    std::vector<int> SelectedVerts() {
        std::vector<int> out;
        for (std::size_t i = 0; i < M().WorkVerts.size(); ++i)
            if (M().WorkVerts[i].Selected) out.push_back(static_cast<int>(i));
        return out;
    }
    std::vector<int> SelectedFaces() {
        std::vector<int> out;
        for (std::size_t i = 0; i < M().Tris.size(); ++i)
            if (M().Tris[i].Selected) out.push_back(static_cast<int>(i));
        return out;
    }
    void SelectVerts(std::initializer_list<int> list) {
        for (auto& v : M().WorkVerts)
            v.Selected = 0;
        for (int i : list)
            M().WorkVerts[static_cast<std::size_t>(i)].Selected = 1;
    }
    void SelectFaces(std::initializer_list<int> list) {
        for (auto& t : M().Tris)
            t.Selected = 0;
        for (int i : list)
            M().Tris[static_cast<std::size_t>(i)].Selected = 1;
    }
    std::string UndoCaption() { return e.Undo.Main.Undos.Caption(); }
};

} // namespace karst::test
