/*
 * Lets skin editor tests run without a window. A test queues dialog answers in the host and drives
 * the editor through clicks and pointer events; the editor calls back into a view that only stores
 * what it is told, and the test reads both afterwards. Pointer events are built from skin
 * coordinates, so tests do not depend on zoom or panel width. Files go to a directory that lives
 * as long as its object. A test that refills the model directly must have the editor reload it.
 */
#pragma once
// A skin editor on a document with the two-triangle skin model, a recording view and a scripted host.
#include "SkinTestModel.h"
#include "document/Document.h"
#include "platform/ScriptedHost.h"
#include "skins/SkinEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace karst::test {

struct RecordingView : SkinEditorView {
    int repaints = 0;
    int scrollChanges = 0;
    std::vector<CameraRedraw> cameraRedraws;
    int painterRepaints = 0;
    int mainRepaints = 0;
    int countRefreshes = 0;
    std::vector<std::pair<int, int>> skinSizes;
    std::vector<SkinCursor> cursors;
    // The one input among the records: a test sets it to choose what the editor is told.
    bool mainFaces = false;

    void Repaint() override { ++repaints; }
    void ScrollBarsChanged() override { ++scrollChanges; }
    void SetCursor(SkinCursor c) override { cursors.push_back(c); }
    void RedrawCameraView(CameraRedraw when) override { cameraRedraws.push_back(when); }
    void RepaintPainter() override { ++painterRepaints; }
    void RepaintMain() override { ++mainRepaints; }
    bool MainSelectionModeIsFaces() override { return mainFaces; }
    void RefreshSelectionCounts() override { ++countRefreshes; }
    void SkinSizeChanged(int w, int h) override { skinSizes.emplace_back(w, h); }
};

// A directory of its own under the system's temporary directory, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // Process id, object address and test name keep parallel runs apart. The test name is
        // available only while a test runs, so objects must be created inside one.
        path = std::filesystem::temp_directory_path() /
               ("karst-skins-" + std::to_string(::getpid()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& name) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytesTo(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SkinEditorTest : public ::testing::Test {
  protected:
    // Members are built in this order: the document refers to the host and palette, the editor to
    // the document, lists, colours and view, so those must come first.
    ScriptedHost host;
    DocumentView docView;
    PaletteBytes palette{}; // the session's palette and colour scheme
    ColourScheme colours;
    Document doc{docView, host, palette};
    UndoLists lists;
    RecordingView view;
    SkinEditor ed{doc, lists, colours, &view};

    SkinEditorTest() {
        MakeQuadModel(doc.Main, 3);
        SkinViewMetrics metrics;
        metrics.ClientWidth = 1000;
        metrics.ClientHeight = 800;
        ed.FormResize(metrics);
        ed.ReloadSkinImage();
    }

    // A pointer event at skin coordinates (S, T), at the current zoom and without scrolling.
    MouseInput At(float s, float t, MouseButton button = MouseButton::Left) const {
        MouseInput in;
        in.Button = button;
        in.Left = button == MouseButton::Left;
        in.X = static_cast<int>(s * ed.Zoom()) + ed.Metrics().PanelWidth - ed.ScrollBars().Horiz.Position;
        in.Y = static_cast<int>(t * ed.Zoom()) + ed.ScrollBars().Vert.Position;
        return in;
    }
    // Moves carry no button, even in the middle of a drag.
    MouseInput Moved(float s, float t) const { return At(s, t, MouseButton::None); }

    // Press at the first point, move through the others, release at the last.
    void Drag(std::initializer_list<SkinPoint> points) {
        // Needs at least one point; with exactly one it is a click.
        const SkinPoint* p = points.begin();
        ed.FormMouseDown(At(p->S, p->T));
        for (++p; p != points.end(); ++p)
            ed.FormMouseMove(Moved(p->S, p->T));
        const SkinPoint last = *(points.end() - 1);
        ed.FormMouseUp(At(last.S, last.T));
    }

    TSkinVertex& Sv(int i) { return doc.Main.SkinVerts[static_cast<std::size_t>(i)]; }
    const std::string UndoCaption() const {
        // An empty list has no newest record and gives an empty caption.
        return lists.Skin.Undos.Newest() ? lists.Skin.Undos.Newest()->Name() : "";
    }
};

} // namespace karst::test
