// The skin painter needs no editor session: on a context of its own (a document, a camera, display
// options and undo lists) a stroke paints the context's document and undo list, a camera drag pans
// through the context, and the painter's redraws reach the context.
#include "PainterFixture.h"
#include "document/Document.h"
#include "skins/SkinPainterContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace karst::test {
namespace {

struct PlainContext : SkinPainterContext {
    DocumentView docView;
    Document doc;
    ViewParams camera;
    DisplayOptions display;
    UndoLists lists;
    std::vector<RedrawRequest> redraws;
    int pans = 0;

    explicit PlainContext(Host& host) : doc(docView, host) {}
    Document& PaintedDocument() override { return doc; }
    ViewParams& PainterCamera() override { return camera; }
    const DisplayOptions& PainterDisplay() override { return display; }
    UndoPair& PaintUndo() override { return lists.Paint; }
    RedrawRequest PanCamera(const MouseInput& /*buttons*/, int dx, int /*dy*/) override {
        ++pans;
        camera.PanX += static_cast<float>(dx);
        RedrawRequest r;
        r.Panes[kPaneCamera] = true;
        r.Repaint = true;
        return r;
    }
    void RedrawMain(const RedrawRequest& r) override { redraws.push_back(r); }
};

class PainterContextTest : public ::testing::Test {
  protected:
    ScriptedHost host;
    PlainContext context{host};
    SkinEditor skins{context.doc, context.lists};
    SkinPainter painter{context, skins};

    PainterContextTest() {
        MakeSquareModel(context.doc.Main);
        context.doc.CurrentFrame = 0;
        context.display.Draw3DBackfaces = true;
        context.camera.PanX = context.camera.PanY = context.camera.PanZ = 0.0f;
        context.camera.CameraYaw = context.camera.CameraPitch = 0.0f;
        context.camera.CameraDistance = 100.0f;
        context.camera.CameraScale = 100.0f;
        UseTestColours(painter.Mixer());
        skins.ReloadSkinImage();
        painter.SetViewSize(64, 48);
        painter.FormShow();
    }

    MouseInput At(int x, int y, MouseButton changed, bool left) const {
        MouseInput in;
        in.Button = changed;
        in.Left = left;
        in.X = painter.ViewToClientX(x);
        in.Y = painter.ViewToClientY(y);
        return in;
    }
};

TEST_F(PainterContextTest, AStrokePaintsTheContextsDocumentAndUndoList) {
    painter.ColourListClick(kRed170);
    painter.FormMouseDown(At(20, 20, MouseButton::Left, true)); // view pixel (20, 20) shows texel (12, 16)
    painter.FormMouseUp(At(20, 20, MouseButton::Left, false));
    EXPECT_EQ(context.doc.Main.Skins[0][16 * 32 + 12], kRed170);
    EXPECT_EQ(context.doc.Modified, 1);
    EXPECT_EQ(context.lists.Paint.Undos.Count(), 1);
    EXPECT_EQ(context.lists.Main.Undos.Count(), 0);
    EXPECT_FALSE(context.redraws.empty()); // the main window is asked to show the painted skin

    painter.UndoClick();
    EXPECT_NE(context.doc.Main.Skins[0][16 * 32 + 12], kRed170);
    EXPECT_EQ(context.lists.Paint.Redos.Count(), 1);
}

TEST_F(PainterContextTest, ACameraDragPansThroughTheContext) {
    painter.PanButClick();
    painter.FormMouseDown(At(20, 20, MouseButton::Left, true));
    painter.FormMouseMove(At(25, 20, MouseButton::None, true));
    painter.FormMouseUp(At(25, 20, MouseButton::Left, false));
    EXPECT_GE(context.pans, 1); // the press takes a first, empty step
    EXPECT_EQ(context.camera.PanX, 5.0f);
}

} // namespace
} // namespace karst::test
