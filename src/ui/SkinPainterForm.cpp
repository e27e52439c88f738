/*
 * Builds the Qt window around SkinPainter, which holds the tool, colours, brush settings and
 * surface, while this window holds the widgets. Input goes one way: widget signals, mouse events
 * on the view and previewed keys become plain calls on painter_. State comes back through the view
 * methods the painter reaches after SetView, and SyncControls copies its fields into the widgets
 * without the copy counting as user input. The constructor builds the menus and both panels before
 * it attaches to the painter, and the destructor detaches again. Widget geometry is in logical
 * units, but sizes and positions handed to the painter are in device pixels.
 */
#include "ui/SkinPainterForm.h"

#include "editor/Editor.h"
#include "skins/SkinEditor.h"
#include "ui/Cursors.h"
#include "ui/KeyTranslate.h"
#include "ui/PaletteCells.h"
#include "ui/ReplaceColorsForm.h"
#include "ui/SurfaceImage.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace karst {

namespace {

// The view: the painter's surface, 1:1 in device pixels.
class TPainterView : public QWidget {
  public:
    TPainterView(TSkinPainterForm& form, QWidget* parent) : QWidget(parent), form_(form) {
        setObjectName("PainterView");
        // Without tracking, Qt sends moves only while a button is held, and the painter would not
        // hear of a hovering pointer.
        setMouseTracking(true);
        // Qt no longer clears the widget before painting, so PaintView has to cover every pixel
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent* e) override { form_.PaintView(e); }
    // The second argument tells ViewMouse the kind of event: 0 press, 1 move, 2 release.
    void mousePressEvent(QMouseEvent* e) override { form_.ViewMouse(e, 0); }
    void mouseMoveEvent(QMouseEvent* e) override { form_.ViewMouse(e, 1); }
    void mouseReleaseEvent(QMouseEvent* e) override { form_.ViewMouse(e, 2); }

  private:
    TSkinPainterForm& form_;
};

// The button whose change caused the event, not the buttons held down. Extra buttons such as back
// and forward map to None.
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

// Norm leaves the switch and shares the final return with any value outside the enumeration. There
// is no default case, so a compiler that checks switches can point out a newly added cursor.
int CursorNumber(PainterCursor c) {
    switch (c) {
    case PainterCursor::Pan:
        return -26; // ARROWPAN
    case PainterCursor::Draw:
        return -31; // ARROWDRAW
    case PainterCursor::Dropper:
        return kCursorDropper;
    case PainterCursor::Norm:
        break;
    }
    return kCursorNorm;
}

// The palette holds three bytes per colour in the order red, green, blue, so index 5 reads bytes
// 15, 16 and 17. The index is not checked here and must name a colour inside the palette. The
// colour becomes visible only because the panel fills its own background (BuildSidePanel turns
// that on).
void SetPanelColour(QFrame* panel, const PaletteBytes& palette, int index) {
    const std::size_t at = static_cast<std::size_t>(index) * 3;
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, QColor(palette[at], palette[at + 1], palette[at + 2]));
    panel->setPalette(p);
    panel->setToolTip(QString::number(index));
}

// The button is checkable on its own; that only one tool is down at a time comes from the tools_
// group the caller adds it to.
QToolButton* MakeToolButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setAutoRaise(false);
    return b;
}

QLabel* Label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// The panel's own width (or height): the classic one, more when its contents need it (a large font).
int PanelLength(const QWidget* panel, int classic, bool width) {
    const QLayout* l = panel->layout();
    if (!l) return classic;
    // The layout's minimum grows with the font and captions. With a classic length of 200, a
    // minimum of 230 gives 230 and a minimum of 180 still gives 200.
    const QSize least = l->minimumSize();
    return std::max(classic, width ? least.width() : least.height());
}

} // namespace

TSkinPainterForm::TSkinPainterForm(Editor& editor, SkinEditor& skins, SkinPainter& painter, QWidget* parent)
    : QMainWindow(parent), editor_(editor), painter_(painter) {
    (void)skins;
    setObjectName("SkinPainterForm");
    setWindowTitle("Skin Painter");
    setMinimumSize(SkinPainter::kMinTrackWidth, SkinPainter::kMinTrackHeight);
    resize(SkinPainter::kSidePanelWidth + SkinPainter::kDefaultViewWidth,
           SkinPainter::kBottomPanelHeight + SkinPainter::kDefaultViewHeight + 60);

    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    setCentralWidget(client_);
    // Resizes of the client area arrive in eventFilter, which places the panels and the view by
    // hand; no layout manages these three widgets.
    client_->installEventFilter(this);
    side_ = new QWidget(client_);
    side_->setObjectName("SidePanel");
    bottom_ = new QWidget(client_);
    bottom_->setObjectName("BottomPanel");
    view_ = new TPainterView(*this, client_);

    // The side panel must come before the bottom panel, because it creates the tools_ group that
    // the Pan button joins.
    BuildMenus();
    BuildSidePanel();
    BuildBottomPanel();
    // The window keeps room for the side panel's contents, at any font.
    client_->setMinimumSize(PanelLength(side_, SkinPainter::kSidePanelWidth, true),
                            std::max(side_->layout()->minimumSize().height(),
                                     PanelLength(bottom_, SkinPainter::kBottomPanelHeight, false)));
    // Asked for only now, since the hint includes the client's minimum size set just above as well
    // as the menu bar.
    const QSize least = minimumSizeHint();
    setMinimumSize(std::max(SkinPainter::kMinTrackWidth, least.width()),
                   std::max(SkinPainter::kMinTrackHeight, least.height()));
    // The first size was chosen before the needs of the contents were known; each dimension that
    // falls short is raised, the other stays.
    resize(size().expandedTo(minimumSize()));

    // The undo lists belong to the editor and push caption and enabled state whenever they report
    // a change. The lambdas hold this window's pointer, so the destructor has to remove them.
    editor_.Undo.Paint.Undos.SetMenuObserver([this](const std::string& caption, bool enabled) {
        UndoMenu->setText(QString::fromStdString(caption));
        UndoMenu->setEnabled(enabled);
    });
    editor_.Undo.Paint.Redos.SetMenuObserver([this](const std::string& caption, bool enabled) {
        RedoMenu->setText(QString::fromStdString(caption));
        RedoMenu->setEnabled(enabled);
    });
    // From here on the painter can call back into the window, so every widget those calls touch
    // has to exist already.
    painter_.SetView(this);
    qApp->installEventFilter(this); // the window previews keys
    SyncControls();
}

// Takes back each hook the constructor placed outside the window: the application filter, both
// menu observers and the painter's view. One left behind would call into a destroyed window.
// Editor and painter are held by reference and must still be alive here.
TSkinPainterForm::~TSkinPainterForm() {
    qApp->removeEventFilter(this);
    editor_.Undo.Paint.Undos.SetMenuObserver({});
    editor_.Undo.Paint.Redos.SetMenuObserver({});
    painter_.SetView(nullptr);
}

// Each item forwards to one painter handler. The object names are the keys that Action looks items
// up by, so renaming one breaks its lookup.
void TSkinPainterForm::BuildMenus() {
    QMenu* file = menuBar()->addMenu("File");
    file->setObjectName("File");
    QAction* close = file->addAction("Close Skin Painter");
    close->setObjectName("CloseSkinPainter");
    connect(close, &QAction::triggered, this, [this] { painter_.CloseClick(); });

    QMenu* edit = menuBar()->addMenu("Edit");
    edit->setObjectName("Edit");
    UndoMenu = edit->addAction("Undo");
    UndoMenu->setObjectName("UndoMenu");
    UndoMenu->setShortcut(QKeySequence("Ctrl+Z"));
    connect(UndoMenu, &QAction::triggered, this, [this] { painter_.UndoClick(); });
    RedoMenu = edit->addAction("Redo");
    RedoMenu->setObjectName("RedoMenu");
    RedoMenu->setShortcut(QKeySequence("Ctrl+Y"));
    connect(RedoMenu, &QAction::triggered, this, [this] { painter_.RedoClick(); });
    QAction* replace = edit->addAction("Replace Color Range");
    replace->setObjectName("ReplaceColorRange");
    connect(replace, &QAction::triggered, this, [this] { painter_.ReplaceColorRangeClick(); });

    QMenu* view = menuBar()->addMenu("View");
    view->setObjectName("View");
    QAction* threeD = view->addAction("3D Editor...");
    threeD->setObjectName("ThreeDEditor");
    connect(threeD, &QAction::triggered, this, [this] { painter_.ThreeDEditorClick(); });
    QAction* skinsItem = view->addAction("Skins...");
    skinsItem->setObjectName("Skins");
    connect(skinsItem, &QAction::triggered, this, [this] { painter_.SkinsClick(); });
    UpdateMainViewItem = view->addAction("Update Main View");
    UpdateMainViewItem->setObjectName("UpdateMainView");
    UpdateMainViewItem->setCheckable(true);
    UpdateMainViewItem->setChecked(true);
    // Qt has already flipped the check mark when this runs. SyncControls then sets it from the
    // painter's own flag, so the painter's answer wins if the two differ.
    connect(UpdateMainViewItem, &QAction::triggered, this, [this] {
        painter_.UpdateMainViewClick();
        SyncControls();
    });
}

void TSkinPainterForm::BuildSidePanel() {
    // Laid out by Qt, so every caption keeps its whole text at any font; the panel is the classic
    // width or, with a large font, as wide as its contents need (LayoutClient).
    QWidget* s = side_;
    // One exclusive group covers all tools, including Pan from the bottom panel. The ids are the
    // PainterTool values, which lets the click handler cast an id straight back to a tool.
    tools_ = new QButtonGroup(this);
    tools_->setExclusive(true);
    DrawBut = MakeToolButton("Draw", "DrawBut", s);
    SprayBut = MakeToolButton("Spray", "SprayBut", s);
    SprayBut->setEnabled(false);
    FillBut = MakeToolButton("Fill", "FillBut", s);
    FillBut->setEnabled(false);
    auto* toolRow = new QHBoxLayout;
    toolRow->setSpacing(4);
    for (QToolButton* b : {DrawBut, SprayBut, FillBut}) {
        // At least 22 high, more when the font makes the button's size hint taller.
        b->setMinimumSize(60, std::max(22, b->sizeHint().height()));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        toolRow->addWidget(b);
    }
    tools_->addButton(DrawBut, static_cast<int>(PainterTool::Draw));
    tools_->addButton(SprayBut, static_cast<int>(PainterTool::Spray));
    tools_->addButton(FillBut, static_cast<int>(PainterTool::Fill));

    // Pages must be added in the numeric order of PainterTool, because SyncControls uses the
    // tool's value as the page index.
    ToolPages = new QStackedWidget(s);
    ToolPages->setObjectName("ToolPages");
    auto* drawPage = new QWidget;
    drawPage->setObjectName("DrawPage");
    auto* drawRow = new QHBoxLayout(drawPage);
    drawRow->setContentsMargins(0, 1, 0, 1);
    drawRow->setSpacing(2);
    drawRow->addWidget(Label("Brush Size", drawPage));
    DrawBrushSizeEdit = new QLineEdit("1", drawPage);
    DrawBrushSizeEdit->setObjectName("DrawBrushSizeEdit");
    // Room for four digits plus 12 units, but never under 40: digits 8 wide give 32 + 12 = 44,
    // digits 6 wide give 36 and so 40.
    DrawBrushSizeEdit->setFixedWidth(
        std::max(40, DrawBrushSizeEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12));
    drawRow->addWidget(DrawBrushSizeEdit);
    DrawBrushSizeUpDown = new QSpinBox(drawPage);
    DrawBrushSizeUpDown->setObjectName("DrawBrushSizeUpDown");
    DrawBrushSizeUpDown->setRange(1, SkinPainter::kMaxBrushSize);
    DrawBrushSizeUpDown->setFixedWidth(18); // its arrows only: the edit beside it shows the number
    drawRow->addWidget(DrawBrushSizeUpDown);
    drawRow->addStretch(1);
    ToolPages->addWidget(drawPage);
    auto* sprayPage = new QWidget;
    sprayPage->setObjectName("SprayPage");
    ToolPages->addWidget(sprayPage);
    auto* fillPage = new QWidget;
    fillPage->setObjectName("FillPage");
    ToolPages->addWidget(fillPage);

    ColorListBox = new TPaletteCells(SkinPainter::kColourColumns, SkinPainter::kColourItemHeight,
                                     TPaletteCells::Style::Painter, s);
    ColorListBox->setObjectName("ColorListBox");
    // A fixed size (17 * 11 + 2 = 189 wide) keeps the cells from stretching when a large font
    // widens the panel; the column aligns the list to the left for the same reason.
    ColorListBox->setFixedSize(17 * 11 + 2, 16 * SkinPainter::kColourItemHeight + 2);

    CurColPanel = new QFrame(s);
    CurColPanel->setObjectName("CurColPanel");
    BackColPanel = new QFrame(s);
    BackColPanel->setObjectName("BackColPanel");
    auto* colourRow = new QHBoxLayout;
    colourRow->setSpacing(8);
    for (QFrame* f : {CurColPanel, BackColPanel}) {
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Sunken);
        // SetPanelColour only changes the palette's Window colour, and a plain frame would not
        // paint that without this setting.
        f->setAutoFillBackground(true);
        f->setMinimumWidth(90);
        f->setFixedHeight(20);
        colourRow->addWidget(f);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    OpacityTrack = new QSlider(Qt::Horizontal, s);
    OpacityTrack->setObjectName("OpacityTrack");
    // The slider starts at 0 while the edit beside it starts at "100"; the SyncControls call at
    // the end of the constructor brings both to the painter's value.
    OpacityTrack->setRange(0, 100);
    OpacityEdit = new QLineEdit("100", s);
    OpacityEdit->setObjectName("OpacityEdit");
    FadeTrack = new QSlider(Qt::Horizontal, s);
    FadeTrack->setObjectName("FadeTrack");
    FadeTrack->setRange(0, 100);
    FadeEdit = new QLineEdit("0", s);
    FadeEdit->setObjectName("FadeEdit");
    for (QLineEdit* e : {OpacityEdit, FadeEdit})
        e->setFixedWidth(std::max(36, e->fontMetrics().horizontalAdvance(QStringLiteral("1000")) + 8));
    FadeToCombo = new QComboBox(s);
    FadeToCombo->setObjectName("FadeToCombo");
    // The item order is part of the contract: SyncControls selects by the painter's enum value,
    // and the painter is handed the bare index. The same holds for the effect list below.
    FadeToCombo->addItems({"Transparent", "Background", "Both"});
    DrawEffectCombo = new QComboBox(s);
    DrawEffectCombo->setObjectName("DrawEffectCombo");
    DrawEffectCombo->addItems({"Normal", "Color"});
    grid->addWidget(Label("Opacity", s), 0, 0);
    grid->addWidget(OpacityTrack, 0, 1);
    grid->addWidget(OpacityEdit, 0, 2);
    grid->addWidget(Label("Fade", s), 1, 0);
    grid->addWidget(FadeTrack, 1, 1);
    grid->addWidget(FadeEdit, 1, 2);
    grid->addWidget(Label("Fade To", s), 2, 0);
    grid->addWidget(FadeToCombo, 2, 1, 1, 2);
    grid->addWidget(Label("Effect", s), 3, 0);
    grid->addWidget(DrawEffectCombo, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    CompoundCheck = new QCheckBox("Compund Effect", s);
    CompoundCheck->setObjectName("CompoundCheck");

    // This layout is what PanelLength measures, so anything added to it can widen the panel and
    // raise the window's minimum size.
    auto* col = new QVBoxLayout(s);
    col->setContentsMargins(4, 4, 3, 4);
    col->setSpacing(2);
    col->addLayout(toolRow);
    col->addWidget(ToolPages);
    col->addWidget(ColorListBox, 0, Qt::AlignLeft);
    col->addLayout(colourRow);
    col->addLayout(grid);
    col->addWidget(CompoundCheck);
    // Takes up the spare height, so the controls stay together at the top of a tall window.
    col->addStretch(1);

    // The signals are connected after the widgets are filled, because adding the first combo items
    // already changes the current index and would reach the painter as a choice. idClicked comes
    // from clicks only, not from the setChecked in SyncControls.
    connect(tools_, &QButtonGroup::idClicked, this, [this](int id) {
        painter_.ToolClick(static_cast<PainterTool>(id));
        SyncControls();
    });
    // textEdited fires for typing but not for setText, so text written by SyncControls does not
    // come back as input.
    connect(DrawBrushSizeEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { painter_.DrawBrushSizeEditChange(t.toStdString()); });
    // valueChanged also fires when code sets the value, unlike the edit's signal, so SyncControls
    // has to block it. The sliders and combo boxes follow the same rule.
    connect(DrawBrushSizeUpDown, &QSpinBox::valueChanged, this, [this](int v) { painter_.SetBrushSize(v); });
    ColorListBox->OnClick = [this](int i) { painter_.ColourListClick(i); };
    ColorListBox->OnRightPress = [this](int i) { painter_.ColourListRightPress(i); };
    connect(OpacityTrack, &QSlider::valueChanged, this, [this](int v) { painter_.OpacityTrackChange(v); });
    connect(OpacityEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { painter_.OpacityEditChange(t.toStdString()); });
    connect(FadeTrack, &QSlider::valueChanged, this, [this](int v) { painter_.FadeTrackChange(v); });
    connect(FadeEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { painter_.FadeEditChange(t.toStdString()); });
    connect(FadeToCombo, &QComboBox::currentIndexChanged, this,
            [this](int i) { painter_.FadeToComboChange(i); });
    connect(DrawEffectCombo, &QComboBox::currentIndexChanged, this,
            [this](int i) { painter_.DrawEffectComboChange(i); });
    // The box has already toggled itself; syncing afterwards makes it show what the painter
    // actually holds.
    connect(CompoundCheck, &QCheckBox::clicked, this, [this] {
        painter_.CompoundCheckClick();
        SyncControls();
    });
}

void TSkinPainterForm::BuildBottomPanel() {
    QWidget* b = bottom_;
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(4);
    row->addWidget(Label("U:", b));
    ULabel = Label("-", b);
    ULabel->setObjectName("ULabel");
    // The minimum width keeps the rest of the row from shifting as short read-outs change length.
    ULabel->setMinimumWidth(50);
    row->addWidget(ULabel);
    row->addWidget(Label("V:", b));
    VLabel = Label("-", b);
    VLabel->setObjectName("VLabel");
    VLabel->setMinimumWidth(50);
    row->addWidget(VLabel);
    PanBut = MakeToolButton("Pan View", "PanBut", b);
    PanBut->setMinimumSize(70, 22);
    row->addWidget(PanBut);
    row->addStretch(1);
    // Joining the side panel's group makes Pan exclusive with Draw, Spray and Fill, although the
    // button sits in another panel.
    tools_->addButton(PanBut, static_cast<int>(PainterTool::Pan));
}

// Searches all descendants by object name and returns null when no action has it.
QAction* TSkinPainterForm::Action(const std::string& name) const {
    return findChild<QAction*>(QString::fromStdString(name));
}

// Like Action, but for widgets, so it finds panels and menus as well as single controls; null when
// there is none.
QWidget* TSkinPainterForm::Control(const std::string& name) const {
    return findChild<QWidget*>(QString::fromStdString(name));
}

qreal TSkinPainterForm::DevicePixelRatio() const {
    return devicePixelRatioF();
}

// Places the side panel at full height on the left, with the view and the bottom strip sharing the
// rest, then reports the sizes to the painter. For a client of 800 x 600 with a side of 200 and a
// bottom of 30, the view is 600 x 570 at x 200; at a pixel ratio of 1.5 the painter is told 1200,
// 900, 300 and 45. The panel lengths are measured afresh on each call, so a changed font is taken
// into account.
void TSkinPainterForm::LayoutClient() {
    const int w = client_->width(), h = client_->height();
    const int side = PanelLength(side_, SkinPainter::kSidePanelWidth, true);
    const int bottom = PanelLength(bottom_, SkinPainter::kBottomPanelHeight, false);
    // The window keeps room for the side panel's contents.
    const QSize least(side, std::max(side_->layout()->minimumSize().height(), bottom));
    // Raising the minimum can resize the client and lead back here through eventFilter; setting it
    // only when it differs lets that settle.
    if (client_->minimumSize() != least) client_->setMinimumSize(least);
    side_->setGeometry(0, 0, side, h);
    // Clamped at zero, since the client can be smaller than the panels for a moment.
    view_->setGeometry(side, 0, std::max(0, w - side), std::max(0, h - bottom));
    bottom_->setGeometry(side, std::max(0, h - bottom), std::max(0, w - side), bottom);
    const qreal r = DevicePixelRatio();
    painter_.FormResize(
        {DeviceLength(w, r), DeviceLength(h, r), DeviceLength(side, r), DeviceLength(bottom, r)});
}

// Serves two installations: the client's resizes, and the application-wide preview of keys.
// Returning false lets the event go on to its target, true swallows it.
bool TSkinPainterForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == client_ && e->type() == QEvent::Resize) {
        LayoutClient();
        return false;
    }
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        // The application filter sees events for every object, including the native window object
        // a key passes through first, which is no widget. Keys for other windows are left alone,
        // and so are those for line edits and spin boxes, where typing must not trigger painter
        // commands.
        if (!w || w->window() != this || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            return false;
        const auto* ke = static_cast<QKeyEvent*>(e);
        const KeyInput key = ToKeyInput(*ke);
        // Releases are passed on whatever the modifiers and are never swallowed, so the focused
        // widget sees them too.
        if (e->type() == QEvent::KeyRelease) {
            painter_.FormKeyUp(key);
            return false;
        }
        // Presses with Ctrl held are not offered to the painter and stay with Qt. A press the
        // painter reports as taken goes no further; otherwise a focused slider, for example, would
        // also move on an arrow key.
        if (!key.Ctrl && painter_.FormKeyDown(key)) {
            SyncControls();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TSkinPainterForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The layout runs first so that the painter knows its current sizes when FormShow is called.
    LayoutClient();
    painter_.FormShow();
}

void TSkinPainterForm::hideEvent(QHideEvent* e) {
    QMainWindow::hideEvent(e);
    painter_.FormHide();
}

// Minimizing counts as hiding for the painter and restoring as showing, although Qt keeps the
// window visible throughout. Maximizing also arrives here, so FormShow can run again without a
// FormHide before it. State changes made before the window is first shown are ignored.
void TSkinPainterForm::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            painter_.FormHide();
        else if (isVisible())
            painter_.FormShow();
    }
}

void TSkinPainterForm::ViewMouse(QMouseEvent* e, int kind) {
    const qreal r = DevicePixelRatio();
    MouseInput in;
    // A move has no causing button. On a release Qt has already dropped the button from the held
    // set below, so this field is the only place that still names it.
    in.Button = kind == 1 ? MouseButton::None : ChangedButton(e);
    in.Left = e->buttons() & Qt::LeftButton;
    in.Right = e->buttons() & Qt::RightButton;
    in.Middle = e->buttons() & Qt::MiddleButton;
    in.Shift = e->modifiers() & Qt::ShiftModifier;
    in.Ctrl = e->modifiers() & Qt::ControlModifier;
    in.Alt = e->modifiers() & Qt::AltModifier;
    const QPoint p = DevicePoint(e->position(), r);
    // The painter works in client coordinates, so the side panel's width, already in device
    // pixels, is added to the position inside the view. At a ratio of 2 with a side panel of 400
    // device pixels, the view's logical point (10, 20) becomes X 420, Y 40.
    in.X = p.x() + painter_.Layout().SidePanelWidth;
    in.Y = p.y();
    if (kind == 0)
        painter_.FormMouseDown(in);
    else if (kind == 1)
        painter_.FormMouseMove(in);
    else
        painter_.FormMouseUp(in);
}

void TSkinPainterForm::PaintView(QPaintEvent*) {
    QPainter p(view_);
    // Covers whatever the surface does not reach; the view is marked opaque, so stale pixels would
    // otherwise remain there.
    p.fillRect(view_->rect(), Qt::black);
    // The image is made with the device pixel ratio, which lets Qt draw one surface pixel per
    // device pixel instead of scaling it up.
    p.drawImage(QPointF(0, 0), SurfaceImage(painter_.Surface(), DevicePixelRatio()));
}

// ---- SkinPainterView ----------------------------------------------------------------------------

void TSkinPainterForm::Show(const PixelRect& rect) {
    if (rect.Empty()) return;
    // The painter's rectangle is in device pixels with Right and Bottom exclusive, while update
    // wants logical units. Rounding outward keeps partly covered edges: at a ratio of 1.5, 10 to
    // 20 becomes 6.67 to 13.33 and is repainted as 6 to 14.
    const QRectF r = LogicalRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top),
                                 DevicePixelRatio());
    view_->update(r.toAlignedRect());
}

void TSkinPainterForm::SetCursor(PainterCursor cursor) {
    // Set on the view alone, so the panels keep their ordinary cursor.
    view_->setCursor(ScreenCursor(CursorNumber(cursor)));
}

void TSkinPainterForm::ControlsChanged() {
    SyncControls();
}

void TSkinPainterForm::BringMainToFront() {
    // The handler is optional; with none installed the request does nothing. OnSkins below works
    // the same way.
    if (OnThreeDEditor) OnThreeDEditor();
}

void TSkinPainterForm::BringSkinEditorToFront() {
    if (OnSkins) OnSkins();
}

void TSkinPainterForm::ClosePainter() {
    // When the close goes ahead it hides the window, so hideEvent calls the painter's FormHide
    // before this returns.
    close();
}

void TSkinPainterForm::ShowReplaceColours(ReplaceColoursForm& form, SkinPainter& painter) {
    // The dialog lives only for this call and borrows both the painter and the form, so whatever
    // has to last must be kept in those two.
    TReplaceColorsForm dialog(painter, form, this);
    dialog.Run();
}

// One-way copy from the painter to the widgets. The flag stops a nested call from starting the
// copy again, and a null CompoundCheck means the side panel is not built yet, so there is nothing
// to fill.
void TSkinPainterForm::SyncControls() {
    if (syncing_ || !CompoundCheck) return;
    syncing_ = true;
    const SkinPainter& p = painter_;
    const QSignalBlocker b0(tools_);
    // Checking one button releases the others through the exclusive group. A tool without a button
    // gives null and leaves the buttons as they are.
    if (QAbstractButton* b = tools_->button(static_cast<int>(p.Tool))) b->setChecked(true);
    // Pan has no page of its own, so the page of the last tool stays up while panning.
    ToolPages->setCurrentIndex(p.Tool == PainterTool::Pan ? ToolPages->currentIndex()
                                                          : static_cast<int>(p.Tool));
    {
        // Without the blocker, setValue would emit valueChanged and call the painter in the middle
        // of the copy. The braces end the blocking right after the assignment, here and in the
        // blocks below.
        const QSignalBlocker b(DrawBrushSizeUpDown);
        DrawBrushSizeUpDown->setValue(p.BrushSize);
    }
    // Written only when the text differs, because setText moves the caret to the end and would
    // disturb someone typing in the middle.
    if (DrawBrushSizeEdit->text().toStdString() != p.BrushSizeText) {
        const QSignalBlocker b(DrawBrushSizeEdit);
        DrawBrushSizeEdit->setText(QString::fromStdString(p.BrushSizeText));
    }
    const PaletteBytes& pal = p.Mixer().Palette();
    ColorListBox->SetPalette(pal);
    ColorListBox->SetSelected(p.ColourListIndex);
    SetPanelColour(CurColPanel, pal, p.ForeColour());
    SetPanelColour(BackColPanel, pal, p.BackColour());
    {
        const QSignalBlocker b(OpacityTrack);
        OpacityTrack->setValue(p.Opacity);
    }
    if (OpacityEdit->text().toStdString() != p.OpacityText) {
        const QSignalBlocker b(OpacityEdit);
        OpacityEdit->setText(QString::fromStdString(p.OpacityText));
    }
    {
        const QSignalBlocker b(FadeTrack);
        // The slider limits what it shows to 0 to 100. With its signal blocked, a limited value
        // does not flow back and overwrite the painter's own.
        FadeTrack->setValue(p.FadeLength);
    }
    if (FadeEdit->text().toStdString() != p.FadeText) {
        const QSignalBlocker b(FadeEdit);
        FadeEdit->setText(QString::fromStdString(p.FadeText));
    }
    {
        const QSignalBlocker b(FadeToCombo);
        FadeToCombo->setCurrentIndex(static_cast<int>(p.FadeToItem));
        FadeToCombo->setEnabled(p.FadeToEnabled());
    }
    {
        const QSignalBlocker b(DrawEffectCombo);
        DrawEffectCombo->setCurrentIndex(static_cast<int>(p.Effect));
    }
    {
        const QSignalBlocker b(CompoundCheck);
        CompoundCheck->setChecked(p.Compound);
    }
    // No blocker is needed: setChecked emits toggled, while the menu handler listens to triggered.
    UpdateMainViewItem->setChecked(p.UpdateMainView);
    ULabel->setText(QString::fromStdString(p.ULabel));
    VLabel->setText(QString::fromStdString(p.VLabel));
    // Every path past the guard has to reach this line; an early return added above would make all
    // later syncs do nothing.
    syncing_ = false;
}

} // namespace karst
