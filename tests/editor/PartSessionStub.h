#pragma once
// A stand-in for the editor session around one of its parts (editor/SessionContext.h): a document
// of its own on a scripted host, undo lists, and a record of what the part asked of the session.
// Context is the part's own context; the test implements what that adds.
#include "editor/FrameButtons.h"
#include "editor/SessionContext.h"
#include "model/Model.h"
#include "platform/ScriptedHost.h"

#include <functional>
#include <string>
#include <vector>

namespace karst::test {

template <class Context> class PartSessionStub : public Context {
  public:
    ScriptedHost host;
    DocumentView documentView;
    Document doc{documentView, host};
    UndoLists undo;
    bool dragging = false;              // a transform drag is under way
    std::vector<RedrawRequest> redraws; // every RequestRedraw
    int controlsChanged = 0;
    int rangeRefreshes = 0;
    int framesShown = 0;
    // What the session's RefreshFrameRanges and ShowCurrentFrame do besides counting (the part's
    // share of them, as the editor session calls it).
    std::function<void()> onRefreshFrameRanges;
    std::function<void()> onShowCurrentFrame;

    Document& SessionDocument() override { return doc; }
    UndoLists& SessionUndo() override { return undo; }
    void RequestRedraw(const RedrawRequest& r) override { redraws.push_back(r); }
    void ControlsChanged() override { ++controlsChanged; }
    bool TransformDragUnderWay() const override { return dragging; }
    void RefreshFrameRanges() override {
        ++rangeRefreshes;
        if (onRefreshFrameRanges) onRefreshFrameRanges();
    }
    void ShowCurrentFrame() override {
        ++framesShown;
        if (onShowCurrentFrame) onShowCurrentFrame();
    }
};

// A model of `verts` vertices (vertex i at (i, 0, f) in frame f) and `frames` frames, one triangle
// when there are three vertices, frame 0 in the working vertices.
inline void BuildFrames(TCompleteModel& m, int verts, int frames) {
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.NumVerts = verts;
    m.Header.NumTris = verts >= 3 ? 1 : 0;
    m.Header.NumFrames = frames;
    m.Header.NumSkins = 1;
    m.Header.NumSkinVerts = 1;
    m.Header.SkinWidth = 8;
    m.Header.SkinHeight = 8;
    m.Allocate(true);
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < verts; ++i)
            m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)].SetPos(
                {static_cast<float>(i), 0.0f, static_cast<float>(f)});
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("f" + std::to_string(f));
    }
    if (verts >= 3)
        for (int k = 0; k < 3; ++k)
            m.Tris[0].Verts[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
    m.Empty = false;
    m.SetWorkFrame(0, -1);
    UpdateFaceNormals(m, nullptr, 0);
}

} // namespace karst::test
