#pragma once
// What the skin painter reaches of the session around it, and no more: the document whose skins it
// paints, the main window's camera it shows the model from and pans, the display options it honours,
// its undo lists and the main window's redraw. The editor session is one; a test may give its own.
#include "document/Document.h"
#include "document/InputEvent.h"
#include "document/NavigationRedraw.h"
#include "render/DisplayOptions.h"
#include "render/ViewParams.h"
#include "undo/UndoPair.h"

namespace karst {

class SkinPainterContext {
  public:
    virtual ~SkinPainterContext() = default;
    virtual Document& PaintedDocument() = 0;
    virtual ViewParams& PainterCamera() = 0;
    virtual const DisplayOptions& PainterDisplay() = 0;
    virtual UndoPair& PaintUndo() = 0;
    // One step of a camera drag by the pointer's motion, by the rules of the main window's camera pane.
    virtual RedrawRequest PanCamera(const MouseInput& buttons, int dx, int dy) = 0;
    // Asks the main window to redraw (the painter's own view included, through the session).
    virtual void RedrawMain(const RedrawRequest& r) = 0;
};

} // namespace karst
