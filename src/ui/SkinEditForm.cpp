/*
 * Builds the skin editor's window in code and joins it to the skin editor object reached through
 * Skins(). Mouse, key, scroll and resize input is converted to the editor's own structures and
 * handed over inside Dispatch; the resulting state comes back through Mirror, which copies it onto
 * buttons, labels, menu items and scroll bars. Drawing goes the other way: the editor renders into
 * a surface and PaintView copies that to the client area. Widgets work in logical pixels and the
 * editor in device pixels, so conversions sit on that border. The flag mirroring_ keeps state
 * written to the widgets from returning as user input. The client area must exist before the
 * panels and bars, which are its children.
 */
#include "ui/SkinEditForm.h"

#include "ui/CommandBinding.h"
#include "ui/Cursors.h"
#include "ui/DragPanel.h"
#include "ui/ElidedLabel.h"
#include "ui/KeyTranslate.h"
#include "ui/SurfaceImage.h"

#include "image/Palette.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace karst {

namespace {

// Qt has a dedicated event for a new pixel ratio from 6.6 on; before that the change of screen is
// the sign of it. Both are accepted on newer versions, so the caller may be told twice and must
// tolerate that.
bool ChangesDevicePixelRatio(const QEvent* e) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (e->type() == QEvent::DevicePixelRatioChange) return true;
#endif
    return e->type() == QEvent::ScreenChangeInternal;
}

// Gives the button that caused this press or release, as opposed to those being held. Extra
// buttons, such as back and forward, come out as None and are still passed on to the editor.
MouseButton ChangedButton(const QMouseEvent* e) {
    switch (e->button()) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::None;
    }
}

// Button is what changed, while Left, Right and Middle are what is held after the event: a left
// press gives Button Left with Left true, its release gives Button Left with Left false. The
// position is converted to device pixels, the unit of the lengths in Metrics; the caller must pass
// the ratio of the widget that received the event.
MouseInput ToMouseInput(const QMouseEvent* e, MouseButton changed, qreal ratio) {
    MouseInput in;
    in.Button = changed;
    in.Left = e->buttons() & Qt::LeftButton;
    in.Right = e->buttons() & Qt::RightButton;
    in.Middle = e->buttons() & Qt::MiddleButton;
    in.Shift = e->modifiers() & Qt::ShiftModifier;
    in.Ctrl = e->modifiers() & Qt::ControlModifier;
    in.Alt = e->modifiers() & Qt::AltModifier;
    const QPoint pos = DevicePoint(e->position(), ratio);
    in.X = pos.x();
    in.Y = pos.y();
    return in;
}

// Whether the window system lets a program move the pointer (Wayland does not).
bool PlatformWarpsPointer() {
    // A prefix test, because the platform plugin may also report a longer name such as
    // "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

// The screen-cursor numbers of the skin editor's cursors, those the main window registers.
int CursorNumber(SkinCursor c) {
    // There is no default case, so a compiler that checks enum switches can point out a cursor
    // added later without a number. Until it has one, the normal cursor is shown.
    switch (c) {
    case SkinCursor::Move:
        return static_cast<int>(EditorCursor::Move);
    case SkinCursor::Rotate:
        return static_cast<int>(EditorCursor::Rotate);
    case SkinCursor::Scale:
        return static_cast<int>(EditorCursor::Scale);
    case SkinCursor::Minus:
        return static_cast<int>(EditorCursor::Minus);
    case SkinCursor::Normal:
        break;
    }
    return static_cast<int>(EditorCursor::Norm);
}

// The order matters: BuildSidePanel pairs entry i with caption i and hint i of its own arrays. The
// strings are the keys under which the buttons are stored in controls_, and Mirror uses them to
// press the button of the current tool.
constexpr std::pair<SkinTool, const char*> kTools[] = {
    {SkinTool::Select, "SelectBut"},
    {SkinTool::Move, "MoveBut"},
    {SkinTool::Rotate, "RotateBut"},
    {SkinTool::Scale, "ScaleBut"},
};

constexpr std::pair<SkinLines, const char*> kLines[] = {
    {SkinLines::DontDraw, "DontDraw"},
    {SkinLines::Normal, "NormalLines"},
};

constexpr std::pair<SkinVertexMarks, const char*> kMarks[] = {
    {SkinVertexMarks::None, "VerticesNone"},
    {SkinVertexMarks::Dots, "VerticesDots"},
    {SkinVertexMarks::Ticks, "VerticesTicks"},
};

// The scroll bar's largest position is the VCL bar's Max - PageSize + 1: Qt counts the thumb apart.
void ShowBar(QScrollBar* q, const SkinScrollBar& b) {
    // With Min 0, Max 99 and PageSize 20 the largest position is 80, where the view covers 80 to
    // 99. A PageSize of 0 leaves the maximum at Max and uses a page step of 1, and a page larger
    // than the range pins the maximum to Min. The range is set before the value because Qt clamps
    // a value to the range in force. Both can emit valueChanged, so callers must have mirroring_
    // set.
    const int page = std::max(1, b.PageSize);
    const int max = b.PageSize > 0 ? std::max(b.Min, b.Max - b.PageSize + 1) : std::max(b.Min, b.Max);
    if (q->minimum() != b.Min || q->maximum() != max) q->setRange(b.Min, max);
    if (q->pageStep() != page) q->setPageStep(page);
    if (q->value() != b.Position) q->setValue(b.Position);
    // isVisibleTo compares the bar's own shown or hidden setting. isVisible would be false for the
    // bar whenever the window itself is hidden.
    if (q->isVisibleTo(q->parentWidget()) != b.Visible) q->setVisible(b.Visible);
}

// The height of the bottom strip: its classic height, taller only when its font needs more.
int BottomStripHeight(const QWidget* strip) {
    // A missing strip or layout counts as height 0, so the classic height is the result. Both
    // ClientResized and Metrics take the height from here, which keeps the widgets and the
    // editor's idea of the view in step.
    const QLayout* l = strip ? strip->layout() : nullptr;
    return std::max<int>(TSkinEditForm::kBottomPanelHeight, l ? l->minimumSize().height() : 0);
}

} // namespace

// The client area: the side panel, the scroll bars and the bottom strip are its children; the skin
// is drawn on it directly, to the right of the side panel.
class TSkinClientArea : public QWidget {
  public:
    explicit TSkinClientArea(TSkinEditForm* form) : QWidget(form), form_(form) {
        setObjectName(QStringLiteral("SkinClientArea"));
        // Without tracking, Qt sends moves only while a button is down, and the editor would get
        // no hover movement.
        setMouseTracking(true);
        // Tells Qt not to erase the background first. PaintView therefore has to cover the whole
        // rectangle itself, or old pixels would remain.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        form_->PaintView(p);
    }
    void resizeEvent(QResizeEvent*) override { form_->ClientResized(); }
    void mousePressEvent(QMouseEvent* e) override {
        form_->ViewMouseDown(ToMouseInput(e, ChangedButton(e), devicePixelRatioF()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // The global position is filled in only where the pointer can be moved; on Wayland it
        // stays empty, so the editor must manage without it.
        std::optional<ScreenPoint> screen;
        if (PlatformWarpsPointer()) {
            const QPoint g = DevicePoint(e->globalPosition(), devicePixelRatioF());
            screen = ScreenPoint{g.x(), g.y()};
        }
        form_->ViewMouseMove(ToMouseInput(e, MouseButton::None, devicePixelRatioF()), screen);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        form_->ViewMouseUp(ToMouseInput(e, ChangedButton(e), devicePixelRatioF()));
    }
    bool event(QEvent* e) override {
        // A new pixel ratio changes the device-pixel metrics even when the logical size stays the
        // same, in which case no resize event would come. The layout is redone after the base
        // class has handled the event.
        const bool moved = ChangesDevicePixelRatio(e);
        const bool done = QWidget::event(e);
        if (moved) form_->ClientResized();
        return done;
    }

  private:
    TSkinEditForm* form_;
};

// The window has no Qt parent; mainWindow is kept just for the "3D Editor" item. The order of the
// steps counts: the menu has to exist before its undo items are given to the observers, and the
// window is registered with the editor near the end, when the widgets its callbacks touch have
// been made.
TSkinEditForm::TSkinEditForm(Editor& editor, QWidget* mainWindow)
    : QMainWindow(nullptr), editor_(editor), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("SkinEditForm"));
    setWindowTitle(QStringLiteral("Model Skins"));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(630, 500);
    // The program ends with its main window, whether or not the skin editor is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    client_ = new TSkinClientArea(this);
    client_->setCursor(ScreenCursor(kCursorNorm));
    // SetCursor skips a number equal to this one, so the field has to match the cursor just set.
    shownCursor_ = kCursorNorm;
    setCentralWidget(client_);
    BuildMenu();
    BuildSidePanel();
    BuildBottomPanel();
    setMinimumWidth(std::max(kMinWidth, bottomPanel_->layout()->minimumSize().width()));

    horiz_ = new QScrollBar(Qt::Horizontal, client_);
    horiz_->setObjectName(QStringLiteral("HorizScroll"));
    vert_ = new QScrollBar(Qt::Vertical, client_);
    vert_->setObjectName(QStringLiteral("VertScroll"));
    corner_ = new QWidget(client_);
    corner_->setObjectName(QStringLiteral("CornerPanel"));
    corner_->setAutoFillBackground(true);
    controls_["HorizScroll"] = horiz_;
    controls_["VertScroll"] = vert_;
    controls_["CornerPanel"] = corner_;
    for (QScrollBar* bar : {horiz_, vert_}) {
        bar->setVisible(false);
        // A click beside the thumb moves the position by the bar's large change, 50.
        connect(bar, &QScrollBar::actionTriggered, this, [bar](int action) {
            // Qt emits actionTriggered after moving the slider position but before changing the
            // value, so bar->value() is still the old position and the step can be replaced here.
            // From 30 with a maximum of 60, a click after the thumb gives min(60, 80) = 60. The
            // page step set by ShowBar thus decides the size of the thumb, not the length of this
            // jump.
            constexpr int kLargeChange = 50;
            if (action == QAbstractSlider::SliderPageStepAdd)
                bar->setSliderPosition(std::min(bar->maximum(), bar->value() + kLargeChange));
            else if (action == QAbstractSlider::SliderPageStepSub)
                bar->setSliderPosition(std::max(bar->minimum(), bar->value() - kLargeChange));
        });
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
            // The change was written by ShowBar and the editor already knows it. Sending it back
            // would be taken for a scroll by the user.
            if (mirroring_) return;
            Dispatch([&] {
                if (bar == horiz_)
                    Skins().HorizScrollChange(value);
                else
                    Skins().VertScrollChange(value);
            });
        });
    }
    corner_->setVisible(false);

    // The skin undo list's items follow it from the start, keeping the bindings they show.
    editor_.Undo.Skin.Undos.SetMenuObserver(
        [a = Action("SkinUndoMenu")](const std::string& caption, bool on) {
            SetCaptionKeepingShortcut(a, QString::fromStdString(caption));
            a->setEnabled(on);
        });
    editor_.Undo.Skin.Redos.SetMenuObserver(
        [a = Action("SkinRedoMenu")](const std::string& caption, bool on) {
            SetCaptionKeepingShortcut(a, QString::fromStdString(caption));
            a->setEnabled(on);
        });

    editor_.SetSkinWindow(this);
    ClientResized();
    Mirror();
}

// The editor is held by reference and is not owned here. The observers captured pointers to menu
// actions that die with this window, so they are removed before the base class destroys the
// actions; otherwise the next change of an undo list would use a dangling pointer.
TSkinEditForm::~TSkinEditForm() {
    editor_.SetSkinWindow(nullptr);
    editor_.Undo.Skin.Undos.SetMenuObserver(nullptr);
    editor_.Undo.Skin.Redos.SetMenuObserver(nullptr);
}

// Returns null for a name that BuildSidePanel did not register, so callers have to test the
// result.
TDragPanel* TSkinEditForm::Panel(const std::string& name) const {
    auto it = panels_.find(name);
    return it == panels_.end() ? nullptr : it->second;
}
QWidget* TSkinEditForm::ClientArea() const {
    return client_;
}

// Taken from the client area, the widget that receives the mouse events and is painted on, so that
// input, metrics and drawing use one ratio.
qreal TSkinEditForm::DevicePixelRatio() const {
    return client_->devicePixelRatioF();
}

void TSkinEditForm::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("SkinMainMenu"));
    auto sub = [&](QMenu* parent, const char* caption, const char* name) {
        return AddMenu(bar, parent, caption, name);
    };
    // The items of the registry's commands show its captions and run its commands; the window's own
    // (PNG export, closing, the 3D editor, the painter) keep their handlers.
    using C = CommandId;
    // Creates a menu item under the registry row's component name, the name Mirror later uses to
    // find it and refresh its state.
    auto command = [this](QMenu* m, CommandId id, bool checkable = false) {
        const Command& c = CommandFor(id);
        const std::string caption(c.ShownCaption());
        QAction* a = Item(m, caption.c_str(), c.Row().Component.c_str(), c.IsEnabled(editor_), checkable,
                          c.IsChecked(editor_));
        // The signal is triggered, not toggled: setChecked in Mirror emits toggled as well, and
        // would then run the command again.
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        return a;
    };
    auto own = [this](QMenu* m, const char* caption, const char* name, auto handler, bool enabled = true) {
        QAction* a = Item(m, caption, name, enabled);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    QMenu* file = sub(nullptr, "&File", "File1");
    QMenu* imp = sub(file, "&Import", "Import1");
    command(imp, C::SkinImportImage);
    command(imp, C::SkinImportMesh);
    QMenu* exp = sub(file, "&Export", "Export1");
    command(exp, C::SkinExportBMP);
    command(exp, C::SkinExportPCX);
    own(exp, "Current Image to PNG...", "ExportPNG",
        [this] { Dispatch([&] { Skins().ExportImageClick(SkinImageFormat::Png); }); });
    command(exp, C::SkinExportMesh);
    file->addSeparator();
    own(file, "E&xit Skin Edit", "CloseSkinEdit", [this] { close(); });

    QMenu* edit = sub(nullptr, "&Edit", "Edit1");
    // The undo items follow their list (the menu observers); they start disabled.
    command(edit, C::SkinUndo)->setEnabled(false);
    command(edit, C::SkinRedo)->setEnabled(false);
    command(edit, C::SkinCopy)->setVisible(false);
    command(edit, C::SkinPaste)->setVisible(false);
    edit->addSeparator();
    for (CommandId id : {C::SkinGetPositionFromModel, C::SkinAddNewSkin, C::SkinDeleteSkin, C::SkinClearSkin,
                         C::SkinResizeSkins})
        command(edit, id);
    edit->addSeparator();
    for (CommandId id : {C::SkinSelectAll, C::SkinSelectNone, C::SkinSelectInverse, C::SkinSelectConnected,
                         C::SkinSelectTouching})
        command(edit, id);
    // Get Position needs faces selected in the main editor: the item is enabled as the menu opens.
    connect(edit, &QMenu::aboutToShow, this, [this] { Mirror(); });

    QMenu* view = sub(nullptr, "&View", "View1");
    command(view, C::SkinShowSkinInfo);
    own(view, "3D Editor", "N3DEditor1", [this] {
        // show does not bring forward a window that is already visible behind this one, hence
        // raise and activateWindow. With no main window the item does nothing.
        if (!mainWindow_) return;
        mainWindow_->show();
        mainWindow_->raise();
        mainWindow_->activateWindow();
    });
    own(
        view, "Skin &Painter...", "SkinPainter",
        [this] {
            // The handler is looked up at the time of the click, so it can be set or replaced
            // after the menu is built. The item starts disabled because none is set yet.
            if (painter_) painter_();
        },
        false);

    QMenu* opt = sub(nullptr, "&Options", "Options1");
    QMenu* lines = sub(opt, "&Lines", "Lines1");
    // An action group is exclusive by default: when Mirror checks the current choice, Qt unchecks
    // the previous one. The vertex marks below work the same way.
    auto* linesGroup = new QActionGroup(lines);
    for (CommandId id : {C::SkinDrawNoLines, C::SkinDrawNormalLines})
        linesGroup->addAction(command(lines, id, true));
    QMenu* marks = sub(opt, "&Vertices", "Vertices1");
    auto* marksGroup = new QActionGroup(marks);
    for (CommandId id : {C::SkinDrawNoVertices, C::SkinDrawVerticesAsDots, C::SkinDrawVerticesAsTicks})
        marksGroup->addAction(command(marks, id, true));
    command(opt, C::SkinSync3DSelection, true);
    opt->addSeparator();
    command(opt, C::SkinZoomIn);
    command(opt, C::SkinZoomOut);
    opt->addSeparator();
    command(opt, C::SkinKeepWindowOnTop, true);
    connect(opt, &QMenu::aboutToShow, this, [this] { Mirror(); });
}

void TSkinEditForm::BuildSidePanel() {
    sidePanel_ = new QWidget(client_);
    sidePanel_->setObjectName(QStringLiteral("SidePanel"));
    sidePanel_->setAutoFillBackground(true);
    controls_["SidePanel"] = sidePanel_;
    auto* col = new QVBoxLayout(sidePanel_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The panels keep their heights; when the window is too short for them they scroll.
    auto* scroll = new QScrollArea(sidePanel_);
    scroll->setObjectName(QStringLiteral("PlaceHolderScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area stretch the stack to its own width, so the panels follow the width of
    // the side panel.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* stack = new TPanelStack(QStringLiteral("PlaceHolderPanel"));
    scroll->setWidget(stack);
    col->addWidget(scroll, 1);

    // Panels appear from top to bottom in the order of these calls. panels_ is what Panel()
    // searches.
    auto panel = [&](const char* name, const char* title) {
        auto* p = new TDragPanel(QString::fromUtf8(name), QString::fromUtf8(title));
        stack->Append(p);
        panels_[name] = p;
        return p;
    };
    // The name is more than a label: Mirror and ConnectCommands find the button in controls_ by
    // it, so for a command button it must equal the component name in the registry's row.
    auto button = [&](TDragPanel* p, const char* name, const char* caption, const char* hint, bool enabled,
                      bool toggle, bool wide) {
        QToolButton* b =
            p->AddButton(QString::fromUtf8(name), QString::fromUtf8(caption), enabled, toggle, wide);
        if (*hint) b->setToolTip(QString::fromUtf8(hint));
        controls_[name] = b;
        return b;
    };
    TDragPanel* standard = panel("StandardPanel", "Standard");
    const char* toolCaptions[] = {"Select", "Move", "Rotate", "Scale"};
    const char* toolHints[] = {"Select Vertex (F5)", "Move Selected Vertices (F6)",
                               "Rotate selected Vertices (F7)", "Scale Selected Vertices (F8)"};
    // The count 4 is the length of kTools, toolCaptions and toolHints alike; a new tool needs an
    // entry at the same index in all three.
    for (std::size_t i = 0; i < 4; ++i)
        button(standard, kTools[i].second, toolCaptions[i], toolHints[i], true, true, true);
    // clicked comes from the user's click and not from setChecked, so Mirror can set X and Y
    // without running their handlers.
    connect(button(standard, "XBut", "X", "", true, true, false), &QToolButton::clicked, this,
            [this] { Run(&SkinEditor::XButClick); });
    connect(button(standard, "YBut", "Y", "", true, true, false), &QToolButton::clicked, this,
            [this] { Run(&SkinEditor::YButClick); });

    TDragPanel* modify = panel("ModifyPanel", "Modify");
    for (auto [name, caption, hint, enabled] :
         {std::tuple{"MirrorBut", "Mirror", "Mirror Selection along Selected Axes", true},
          std::tuple{"WeldVerticesBut", " Weld Verts", "", true},
          std::tuple{"DetachBut", "Detach", "", false},
          std::tuple{"DeleteSelectedBut", "Delete Sel.", "", true}})
        button(modify, name, caption, hint, enabled, false, true);

    // Zoom and skin controls sit below the scroll area and not inside it, so they stay in view
    // while the panels above scroll.
    auto* panel1 = new QWidget(sidePanel_);
    panel1->setObjectName(QStringLiteral("Panel1"));
    controls_["Panel1"] = panel1;
    auto* grid = new QGridLayout(panel1);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    auto small = [&](const char* name, const char* caption, const char* hint) {
        auto* b = new QToolButton(panel1);
        b->setObjectName(QString::fromUtf8(name));
        b->setText(QString::fromUtf8(caption));
        if (*hint) b->setToolTip(QString::fromUtf8(hint));
        // Ignored makes the layout disregard the caption's width, so the buttons share the width
        // of the grid. The width their texts need is provided for by SidePanelWidthFor when the
        // window is laid out.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        controls_[name] = b;
        return b;
    };
    QToolButton* zoomIn = small("ZoomInBut", "Zoom In", "");
    QToolButton* zoomOut = small("ZoomOutBut", "Zoom Out", "");
    QToolButton* prev = small("PrevBut", "<", "Prev Skin");
    QToolButton* next = small("NextBut", ">", "Next Skin");
    auto* label = new QLabel(QStringLiteral("0"), panel1);
    label->setObjectName(QStringLiteral("SkinLabel"));
    label->setAlignment(Qt::AlignCenter);
    controls_["SkinLabel"] = label;
    grid->addWidget(zoomIn, 0, 0, 1, 3);
    grid->addWidget(zoomOut, 1, 0, 1, 3);
    grid->addWidget(prev, 2, 0);
    grid->addWidget(label, 2, 1);
    grid->addWidget(next, 2, 2);
    col->addWidget(panel1);
    connect(zoomIn, &QToolButton::clicked, this, [this] { Run(&SkinEditor::ZoomInClick); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { Run(&SkinEditor::ZoomOutClick); });
    // The buttons of the registry's commands run them; X, Y and the zoom buttons, which have no row,
    // run the skin editor's handlers.
    ConnectCommands();
}

void TSkinEditForm::BuildBottomPanel() {
    bottomPanel_ = new QWidget(client_);
    bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel_->setAutoFillBackground(true);
    controls_["BottomPanel"] = bottomPanel_;
    auto* h = new QHBoxLayout(bottomPanel_);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(4);
    auto label = [&](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), bottomPanel_);
        l->setObjectName(QString::fromUtf8(name));
        controls_[name] = l;
        h->addWidget(l);
        return l;
    };
    label("Label3", "Select Mode:");
    for (auto [name, caption, id] :
         {std::tuple{"SelectVertexBut", "Vertex", CommandId::SkinSelectVertexMode},
          std::tuple{"SelectFaceBut", "Face", CommandId::SkinSelectFaceMode},
          std::tuple{"ActiveAreaBut", "Active Area", CommandId::SkinSelectActiveAreaMode}}) {
        auto* b = new QToolButton(bottomPanel_);
        b->setObjectName(QString::fromUtf8(name));
        b->setText(QString::fromUtf8(caption));
        b->setCheckable(true);
        controls_[name] = b;
        h->addWidget(b);
        // The id is copied into i because a structured binding cannot be captured directly before
        // C++20. The Active Area button gets no handler and is therefore created disabled and
        // hidden.
        if (id != CommandId::SkinSelectActiveAreaMode)
            connect(b, &QToolButton::clicked, this, [this, i = id] { RunCommand(i); });
        else {
            b->setEnabled(false);
            b->setVisible(false);
        }
    }
    // The read-outs and their caption give way in a narrow window: they are elided, never drawn over
    // the mode buttons or one another. The captions and buttons before them keep their whole texts.
    auto readOut = [&](const char* name, const char* text, const QString& least = QStringLiteral("\u2026")) {
        auto* l = new TElidedLabel(bottomPanel_);
        l->setObjectName(QString::fromUtf8(name));
        l->setText(QString::fromUtf8(text));
        l->MakeReadout(1, least);
        controls_[name] = l;
        h->addWidget(l);
        return l;
    };
    readOut("Label2", "", QString()); // the debug read-out may give way entirely
    h->addStretch(1);
    // A click on the caption or on the read-out measures the unused space.
    readOut("Label1", "Unused Space:")->installEventFilter(this);
    readOut("SpaceLabel", "")->installEventFilter(this);
    // Widgets other than the read-outs get a fixed width, so a shortage of space falls on the
    // elided labels. This also makes the layout's minimum width include the fixed ones, and the
    // window's minimum width is derived from that. Only direct children are changed; the inner
    // parts of a composite widget keep their policies.
    for (QWidget* w : bottomPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TElidedLabel*>(w))
            w->setSizePolicy(QSizePolicy::Fixed, w->sizePolicy().verticalPolicy());
}

// A QLabel has no clicked signal, so the presses on the two labels are caught here. Any mouse
// button counts, and returning true stops the press from going on to the label.
bool TSkinEditForm::eventFilter(QObject* o, QEvent* e) {
    if ((o == Control("Label1") || o == Control("SpaceLabel")) && e->type() == QEvent::MouseButtonPress) {
        RunCommand(CommandId::SkinUpdateUsageDisplay);
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// The stored width is at least 1 and remains the requested one. If the controls need more, the
// layout widens the panel without changing this field. The next show replaces it when a width
// source is set.
void TSkinEditForm::SetPanelWidth(int width) {
    panelWidth_ = std::max(1, width);
    ClientResized();
}

// The type is written karst::Action because inside this class plain Action is the method that
// finds a menu item by name.
void TSkinEditForm::ShowBinding(const karst::Action& command, const std::string& text) {
    ShowShortcutText(Action(std::string(command.MenuItem())), text);
}

// An empty handler disables the menu item again. The test reads painter_, since handler has been
// moved from by then.
void TSkinEditForm::SetSkinPainterHandler(std::function<void()> handler) {
    painter_ = std::move(handler);
    Action("SkinPainter")->setEnabled(static_cast<bool>(painter_));
}

// Describes the layout to the editor in device pixels: at a ratio of 1.5 a client width of 600
// becomes 900. The side and bottom sizes come from the same helpers as in ClientResized; if one
// place changes without the other, the skin is drawn under the panels or leaves a gap.
SkinViewMetrics TSkinEditForm::Metrics() const {
    const qreal r = DevicePixelRatio();
    SkinViewMetrics m;
    m.ClientWidth = DeviceLength(client_->width(), r);
    m.ClientHeight = DeviceLength(client_->height(), r);
    m.PanelWidth = DeviceLength(SidePanelWidthFor(Control("Panel1"), panelWidth_), r);
    m.BottomPanelHeight = DeviceLength(BottomStripHeight(bottomPanel_), r);
    m.VertScrollWidth = DeviceLength(kScrollBarSize, r);
    m.HorizScrollHeight = DeviceLength(kScrollBarSize, r);
    return m;
}

void TSkinEditForm::ClientResized() {
    // Resize events can arrive while the constructor is still running. The bars and the corner are
    // created directly after one another, so testing the first is enough.
    if (!bottomPanel_ || !horiz_) return; // still being built
    // A large font widens the strip's captions and buttons: the window is never narrower than they are.
    const int least = std::max(kMinWidth, bottomPanel_->layout()->minimumSize().width());
    // setMinimumWidth can enlarge the window and so lead back into this method. By then the
    // minimum already matches, which ends the repetition.
    if (minimumWidth() != least) setMinimumWidth(least);
    const int w = client_->width(), hgt = client_->height();
    constexpr int s = kScrollBarSize;
    const int strip = BottomStripHeight(bottomPanel_);
    // The user's width, wider when a large font needs it for the zoom and skin controls.
    const int side = SidePanelWidthFor(Control("Panel1"), panelWidth_);
    // With a client of 600 by 400, a strip of 24, a side panel of 100 and bars of 16, the vertical
    // bar is at x 584 with height 360, the horizontal bar at (100, 360) with width 484, and the
    // corner at (584, 360). The lower limit of 0 keeps sizes from going negative in a very small
    // window.
    sidePanel_->setGeometry(0, 0, side, std::max(0, hgt - strip));
    bottomPanel_->setGeometry(0, hgt - strip, w, strip);
    vert_->setGeometry(w - s, 0, s, std::max(0, hgt - strip - s));
    horiz_->setGeometry(side, hgt - strip - s, std::max(0, w - side - s), s);
    corner_->setGeometry(w - s, hgt - strip - s, s, s);
    const SkinViewMetrics m = Metrics();
    Dispatch([&] { Skins().FormResize(m); });
}

int TSkinEditForm::RunCommand(CommandId id) {
    // The result stays NothingToDo if the lambda does not get to run. The call is qualified
    // because the unqualified name would find this method itself.
    CommandResult result = CommandResult::NothingToDo;
    Dispatch([&] { result = karst::RunCommand(editor_, id); });
    return Ran(result);
}

// Has to run after the side panel's buttons are in controls_, because it finds them by component
// name. A name without a button is skipped silently, so a misspelt one shows up as a button that
// does nothing.
void TSkinEditForm::ConnectCommands() {
    // The side panel's buttons; the mode buttons and the read-out are connected where they are made.
    for (CommandId id :
         {CommandId::SkinSelect, CommandId::SkinMove, CommandId::SkinRotate, CommandId::SkinScale,
          CommandId::SkinMirror, CommandId::SkinWeldVerts, CommandId::SkinDetach,
          CommandId::SkinDeleteSelected, CommandId::SkinNextSkin, CommandId::SkinPreviousSkin})
        if (auto* b = qobject_cast<QAbstractButton*>(Control(CommandFor(id).Row().Component)))
            connect(b, &QAbstractButton::clicked, this, [this, id] { RunCommand(id); });
}

// Carries out a command by triggering its menu item, so the work stays in that item's handler and
// is not repeated here.
int TSkinEditForm::RunWindowPart(const karst::Action& command) {
    return TriggerMenuItem(Action(std::string(command.MenuItem())));
}

void TSkinEditForm::AfterDispatch(bool) {
    // The skin editor asks for the repaints it needs (Repaint, ScrollBarsChanged): a hover moves
    // nothing and draws nothing.
    Mirror();
}

void TSkinEditForm::Run(void (SkinEditor::*handler)()) {
    Dispatch([&] { (Skins().*handler)(); });
}

// Runs after dispatched input, on Repaint and when the Edit or Options menu opens. Widgets are
// written only when they differ from the editor, which keeps frequent calls such as those from
// mouse moves cheap.
void TSkinEditForm::Mirror() {
    // Work done below can lead back here: re-showing the window in ApplyKeepOnTop raises
    // showEvent, which dispatches and mirrors again. The inner call returns at once and the outer
    // one copies the final state, since k refers to the live editor.
    if (mirroring_) return;
    mirroring_ = true;
    // Comes first because it may change the editor's KeepOnTop, whose check mark is copied in the
    // loop further down.
    ApplyKeepOnTop();
    const SkinEditor& k = Skins();
    auto down = [this](const char* name, bool state) {
        if (auto* b = qobject_cast<QToolButton*>(Control(name)); b && b->isChecked() != state)
            b->setChecked(state);
    };
    auto enable = [](QWidget* w, bool on) {
        if (w && w->isEnabled() != on) w->setEnabled(on);
    };
    for (const auto& [tool, name] : kTools)
        down(name, k.CurrentTool == tool);
    down("XBut", k.XBut);
    down("YBut", k.YBut);
    down("SelectVertexBut", k.Mode() == SkinElementMode::SkinVertices);
    down("SelectFaceBut", k.Mode() == SkinElementMode::SkinFaces);
    enable(Control("WeldVerticesBut"), k.WeldEnabled());
    enable(Control("DeleteSelectedBut"), k.DeleteSelectedEnabled());
    enable(Control("DetachBut"), k.DetachEnabled());
    auto text = [this](const char* name, const std::string& t) {
        auto* l = qobject_cast<QLabel*>(Control(name));
        const QString q = QString::fromStdString(t);
        if (l && l->text() != q) l->setText(q);
    };
    text("SkinLabel", k.SkinLabel());
    text("SpaceLabel", k.SpaceLabel);
    // The items of the registry's commands show its check marks and enabled states.
    for (const Command& c : Commands()) {
        const karst::Action& row = c.Row();
        if (row.Category != kCategorySkin || row.Effect != CommandEffect::MenuItem) continue;
        QAction* a = Action(row.Component);
        if (!a) continue;
        // Checked and Enabled are optional in a command. Where one is absent the item keeps the
        // state it was given elsewhere, for example by an undo list's observer.
        if (c.Checked && a->isChecked() != c.IsChecked(editor_)) a->setChecked(c.IsChecked(editor_));
        if (c.Enabled && a->isEnabled() != c.IsEnabled(editor_)) a->setEnabled(c.IsEnabled(editor_));
    }
    MirrorScrollBars();
    mirroring_ = false;
}

void TSkinEditForm::MirrorScrollBars() {
    // The former value is put back instead of false, so a call from inside Mirror does not lift
    // Mirror's guard early.
    const bool was = mirroring_;
    mirroring_ = true;
    const SkinScrollBars& b = Skins().ScrollBars();
    ShowBar(horiz_, b.Horiz);
    ShowBar(vert_, b.Vert);
    if (corner_->isVisibleTo(client_) != b.CornerVisible) corner_->setVisible(b.CornerVisible);
    mirroring_ = was;
}

// Reconciles three values: the window's real flag, the value last applied here and the editor's
// KeepOnTop. If the real flag differs from the last applied one, something else changed it and the
// editor is made to follow. Otherwise the editor decides: with flag and applied both false and
// KeepOnTop true, the flag is set and applied becomes true. If both sides changed, the window's
// flag wins.
void TSkinEditForm::ApplyKeepOnTop() {
    const bool flag = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (flag != appliedOnTop_) { // set from outside: the check mark follows the window
        appliedOnTop_ = flag;
        if (Skins().KeepOnTop != flag) Skins().KeepOnTopClick();
        return;
    }
    const bool onTop = Skins().KeepOnTop;
    if (flag == onTop) return;
    // Read before setWindowFlag, which hides the window. Without this check a closed skin editor
    // would pop up when the setting changes.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    appliedOnTop_ = onTop;
    if (shown) show(); // changing the flags hides the window
}

// update only queues a paint, so several requests in one pass of the event loop are merged into a
// single one.
void TSkinEditForm::Repaint() {
    Mirror();
    client_->update();
}

// Updates just the bars and the view, without going through the buttons and menu items. It also
// works while Mirror is running, as MirrorScrollBars does not test the guard.
void TSkinEditForm::ScrollBarsChanged() {
    MirrorScrollBars();
    client_->update();
}

void TSkinEditForm::SetCursor(SkinCursor cursor) {
    const int number = CursorNumber(cursor);
    if (number == shownCursor_) return;
    shownCursor_ = number;
    client_->setCursor(ScreenCursor(number));
}

// Calls the editor directly and not through Dispatch, so painting does not set off a Mirror.
void TSkinEditForm::PaintView(QPainter& p) {
    const qreal r = DevicePixelRatio();
    const QRect all = client_->rect();
    p.fillRect(all, palette().button());
    // Paint comes before Surface() is read below, and the rectangles it returns say which part to
    // copy and where to.
    lastBlit_ = Skins().Paint();
    if (auto* l = qobject_cast<QLabel*>(Control("Label2"));
        l && l->text() != QString::fromStdString(lastBlit_.Label2))
        l->setText(QString::fromStdString(lastBlit_.Label2));
    // With nothing to show, the background fill above is the whole picture.
    if (!lastBlit_.Valid || lastBlit_.SourceWidth <= 0 || lastBlit_.SourceHeight <= 0) return;
    const QImage img = SurfaceImage(Skins().Surface(), 1.0);
    if (img.isNull()) return;
    const QRect dest(lastBlit_.DestX, lastBlit_.DestY, lastBlit_.DestWidth, lastBlit_.DestHeight);
    const QRectF source(lastBlit_.SourceX, lastBlit_.SourceY, lastBlit_.SourceWidth, lastBlit_.SourceHeight);
    // The target is in device pixels while the painter uses logical ones: at a ratio of 1.5, a
    // target 300 wide covers 200 logical units, which is again 300 pixels on the screen.
    p.drawImage(LogicalRect(dest, r), img, source);
}

void TSkinEditForm::ViewMouseDown(const MouseInput& in) {
    Dispatch([&] { Skins().FormMouseDown(in); });
}

void TSkinEditForm::ViewMouseMove(const MouseInput& in, std::optional<ScreenPoint> screen) {
    Dispatch([&] { Skins().FormMouseMove(in, screen); });
}

void TSkinEditForm::ViewMouseUp(const MouseInput& in) {
    Dispatch([&] { Skins().FormMouseUp(in); });
}

void TSkinEditForm::FormKeyDown(const KeyInput& key) {
    // The cursor is updated before the key's command runs. Both share one Dispatch, so the widgets
    // are refreshed after the pair and not in between.
    Dispatch([&] {
        Skins().UpdateCursor(key.Alt);
        if (keyCommand_) keyCommand_(key);
    });
}

void TSkinEditForm::FormKeyUp(const KeyInput& key) {
    Dispatch([&] { Skins().UpdateCursor(key.Alt); });
}

void TSkinEditForm::keyPressEvent(QKeyEvent* e) {
    const KeyInput key = ToKeyInput(*e);
    // A key without a code in KeyInput goes to the base class. Others count as handled, because a
    // key event stays accepted unless it is ignored.
    if (key.Key == 0) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    FormKeyDown(key);
}

void TSkinEditForm::keyReleaseEvent(QKeyEvent* e) {
    KeyInput key = ToKeyInput(*e);
    if (key.Key == 0) {
        QMainWindow::keyReleaseEvent(e);
        return;
    }
    // A modifier's own release may still report the modifier as held.
    if (e->key() == Qt::Key_Alt) key.Alt = false;
    FormKeyUp(key);
}

// The width is fetched and the layout redone before FormShow, so the editor rebuilds its view with
// current metrics. The re-show in ApplyKeepOnTop passes through here too, not just the opening of
// the window.
void TSkinEditForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (panelWidthSource_) panelWidth_ = std::max(1, panelWidthSource_());
    // On every show the surface takes the game palette again and the view is rebuilt from the model.
    ClientResized();
    Dispatch([&] { Skins().FormShow(editor_.Res().palette.data()); });
}

// Closing hides the window and refuses the event, so the object, its widgets and its registration
// with the editor remain for the next show. "Exit Skin Edit" calls close() and takes the same
// path.
void TSkinEditForm::closeEvent(QCloseEvent* e) {
    hide();
    e->ignore();
}

} // namespace karst
