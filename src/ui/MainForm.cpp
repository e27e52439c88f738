/*
 * Builds the main window's menus, side panel, bottom strip and child windows around an editing
 * session, editor_, passes user input to it and shows its state in the widgets. Input mostly goes
 * through Dispatch: BeforeDispatch tells the session where the window stands, the handler runs,
 * and AfterDispatch mirrors the session into the controls and does the one paint put off
 * meanwhile. Pane geometry and mouse positions are in device pixels while the widgets use Qt's
 * logical units; layoutRatio_ converts between them. The panes stay undrawn until FormShow has
 * started the session and set paletteLoaded_.
 */
#include "ui/MainForm.h"

#include <QPlainTextEdit>

#include "skins/SkinPainter.h"
#include "ui/ChooseFrameForm.h"
#include "ui/CommandBinding.h"
#include "ui/Cursors.h"
#include "ui/DragPanel.h"
#include "ui/ElidedLabel.h"
#include "ui/ExtrudeDistForm.h"
#include "ui/HelpForm.h"
#include "ui/InfoForms.h"
#include "ui/KeyTranslate.h"
#include "ui/MeshCommands.h"
#include "ui/ProgressForm.h"
#include "ui/SaveProgressForm.h"
#include "ui/SettingsForm.h"
#include "ui/SkinEditForm.h"
#include "ui/SkinPainterForm.h"
#include "ui/SurfaceImage.h"
#include "ui/TypeInForm.h"
#include "ui/UpDown.h"

#include "config/Configuration.h"
#include "document/ModelCheck.h"
#include "editor/EditorSettings.h"
#include "editor/Layout.h"
#include "editor/ModelProperties.h"
#include "editor/Startup.h"
#include "image/Palette.h"
#include "platform/Host.h"
#include "render/ColourScheme.h"
#include "undo/MainUndoCommand.h"
#include "undo/UndoContext.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace karst {

namespace {

// The window reached another screen, or (Qt 6.6 on) its screen changed its scale.
bool ChangesDevicePixelRatio(const QEvent* e) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // This event type exists from Qt 6.6 on, so the test is compiled only there. With an older Qt
    // a scale change on the same screen is noticed by the comparison at the start of PaintPanes.
    if (e->type() == QEvent::DevicePixelRatioChange) return true;
#endif
    return e->type() == QEvent::ScreenChangeInternal;
}

} // namespace

// The client area: the side panel and the bottom strip are its children; the four panes are drawn
// on it directly, in its coordinates.
class TClientArea : public QWidget {
  public:
    explicit TClientArea(TMainForm* form) : QWidget(form), form_(form) {
        setObjectName(QStringLiteral("ClientArea"));
        // Without tracking, Qt sends moves only while a button is held; the session's
        // FormMouseMove is to be called for plain hovering as well.
        setMouseTracking(true);
        // Qt does not clear the background before painting a widget with this attribute, so
        // PaintPanes has to cover the whole area itself. It does so by filling it with black
        // before it draws the panes.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        form_->PaintPanes(p);
    }
    void resizeEvent(QResizeEvent*) override { form_->ClientResized(); }
    void mousePressEvent(QMouseEvent* e) override { form_->PaneMouseDown(e); }
    void mouseMoveEvent(QMouseEvent* e) override { form_->PaneMouseMove(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { form_->PaneMouseUp(e); }
    bool event(QEvent* e) override {
        // The event is classified first, then handled by the base class, and the form is told
        // last, so that its new layout follows Qt's own handling. An event that leaves the ratio
        // as it was costs nothing: DevicePixelRatioChanged compares before it lays out.
        const bool moved = ChangesDevicePixelRatio(e);
        const bool done = QWidget::event(e);
        if (moved) form_->DevicePixelRatioChanged();
        return done;
    }

  private:
    // Not owned: the form is this widget's parent.
    TMainForm* form_;
};

namespace {

// Session strings are taken as UTF-8, which is what fromStdString expects.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The tool buttons of the window, by the session's names.
constexpr std::pair<ToolButton, const char*> kToolButtons[] = {
    {ToolButton::Select, "SelectBut"},           {ToolButton::Move, "MoveBut"},
    {ToolButton::Rotate, "RotateBut"},           {ToolButton::Scale, "ScaleBut"},
    {ToolButton::PanViews, "PanViewsBut"},       {ToolButton::CreateVertex, "CreateVertexBut"},
    {ToolButton::BuildFace, "BuildFaceBut"},     {ToolButton::CreateFan, "CreateFanBut"},
    {ToolButton::CreateStrip, "CreateStripBut"}, {ToolButton::CreateBone, "CreateBoneBut"},
};

// The height of the bottom strip: its classic height, taller only when its font needs more.
// The strip's two halves on one row when the width has room for both, else one below the other.
void WrapBottomStrip(QWidget* strip, int width) {
    // The halves are found by the object names that BuildBottomPanel gives them, and the grid by
    // its place: item 0 of the strip's layout is the time scroll bar, item 1 the grid. Renaming a
    // half or adding an item before the grid would make this function return without wrapping or
    // pick the wrong item.
    auto* left = strip->findChild<QWidget*>(QStringLiteral("BottomStripLeft"));
    auto* right = strip->findChild<QWidget*>(QStringLiteral("BottomStripRight"));
    auto* rows = qobject_cast<QGridLayout*>(strip->layout() ? strip->layout()->itemAt(1)->layout() : nullptr);
    if (!left || !right || !rows) return;
    const QMargins m = strip->layout()->contentsMargins();
    // The halves' minimum widths, the gap between them and the strip's side margins must fit
    // together. With halves of 300 and 200, a gap of 4 and margins of 1 and 0 the sum is 505: a
    // width of 505 still gives one row, 504 gives two.
    const bool oneRow = left->minimumSizeHint().width() + rows->horizontalSpacing() +
                            right->minimumSizeHint().width() + m.left() + m.right() <=
                        width;
    int row = 0, column = 0, span = 0, spanColumns = 0;
    // The present arrangement is read back from the grid instead of being kept in a field: the
    // right half stands in row 0 when the halves are side by side and in row 1 when it is below.
    rows->getItemPosition(rows->indexOf(right), &row, &column, &span, &spanColumns);
    // Nothing is touched when the arrangement is already the wanted one, so the many resize events
    // of a window drag do not take the grid apart each time.
    if ((row == 0) == oneRow) return;
    rows->removeWidget(right);
    if (oneRow)
        rows->addWidget(right, 0, 1);
    else
        rows->addWidget(right, 1, 0, 1, 2);
    // The layout is redone at once, not at the next event, because ClientResized asks for the
    // strip's minimum height straight after this call and must get that of the new arrangement.
    rows->activate();
}

int BottomStripHeight(const QWidget* strip) {
    const QLayout* l = strip ? strip->layout() : nullptr;
    // The constant is a lower bound. A strip that is missing or has no layout counts as 0 and so
    // gets the constant too.
    return std::max<int>(TMainForm::kBottomPanelHeight, l ? l->minimumSize().height() : 0);
}

// Whether the window system lets a program move the pointer (Wayland does not).
bool PlatformWarpsPointer() {
    // The answer goes into the session as PointerWarpSupported while the form is constructed. The
    // prefix test also takes in platform names with a suffix, such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace

// The order of construction matters: the support directories before the help form that looks its
// file up in them, the client area before the panels that are its children, the menu and panels
// before the observers and event filters attached to them, and the ratio before the first layout.
TMainForm::TMainForm(Resources& resources, QWidget* parent) : QMainWindow(parent), editor_(*this, resources) {
    setObjectName(QStringLiteral("MainForm"));
    dirs_ = StandardSupportDirectories(resources.host.ProgramDirectory(),
                                       resources.host.UserConfigDirectory());
    resize(657, 608);
    setMinimumSize(kMinWidth, kMinHeight);
    setAcceptDrops(true);
    RegisterScreenCursors();

    // Created before the panels, which take it as their parent; a child widget is drawn above its
    // parent, so the panels cover the panes' surface where they overlap it.
    client_ = new TClientArea(this);
    client_->setCursor(ScreenCursor(kCursorNorm));
    setCentralWidget(client_);
    BuildMenu();
    BuildSidePanel();
    BuildBottomPanel();

    modelProp_ = new TModelPropForm([this] { return ModelPropertyText(); }, this);
    memo_ = new TMemoForm(this);
    saveProgress_ = new TSaveProgressForm(this);
    importProgress_ = new TImportProgressForm(this);
    about_ = new TAboutForm(this);
    help_ = new THelpForm(QString::fromStdString(SupportFileReadPath(dirs_, "help")), this);
    typeIn_ = new TTypeInForm(this);
    // Typed text is copied straight into the session's form state, without a dispatch. The field
    // number is an index into the six edits in the order X, Y, Z, OX, OY, OZ, so field 4 is
    // OYEdit; a number outside 0 to 5 is ignored.
    connect(typeIn_, &TTypeInForm::EditChanged, this, [this](int field, const QString& text) {
        TypeInForm& t = editor_.TypeIn;
        std::string* edits[6] = {&t.XEdit, &t.YEdit, &t.ZEdit, &t.OXEdit, &t.OYEdit, &t.OZEdit};
        if (field >= 0 && field < 6) *edits[field] = text.toStdString();
    });
    connect(typeIn_, &TTypeInForm::ApplyClicked, this,
            [this] { Dispatch([&] { editor_.ApplyButClick(); }); });
    connect(typeIn_, &TTypeInForm::SelectionCentreCheckClicked, this,
            [this] { Run(&Editor::SelectionCentreCheckClick); });
    // The session keeps its own record of whether this window is shown, so a close by the user has
    // to be reported to it.
    connect(typeIn_, &TTypeInForm::Closed, this, [this] { editor_.TypeIn.Visible = false; });
    chooseFrame_ = new TChooseFrameForm(this);
    extrudeDist_ = new TExtrudeDistForm(this);
    WireFrameCommands();
    // The form is given a function, not a list, so the names are those of the document at the time
    // of the call and not those at start-up.
    chooseFrame_->SetFrameNames([this] {
        std::vector<std::string> names;
        for (const auto& n : editor_.Doc.Main.FrameNames)
            names.push_back(NameToString(n));
        return names;
    });

    // The undo menu items follow their lists from the start.
    editor_.Undo.Main.Undos.SetMenuObserver(
        [a = Action("UndoMenuItem")](const std::string& caption, bool enabled) {
            // The caption follows the undo list, but the shortcut shown with it belongs to the key
            // bindings, so it must survive the change of text.
            SetCaptionKeepingShortcut(a, Q(caption));
            a->setEnabled(enabled);
        });
    editor_.Undo.Main.Redos.SetMenuObserver(
        [a = Action("RedoMenuItem")](const std::string& caption, bool enabled) {
            SetCaptionKeepingShortcut(a, Q(caption));
            a->setEnabled(enabled);
        });
    // While a frame button is held the session's repeat is driven from a short periodic timer.
    butTimer_ = new QTimer(this);
    butTimer_->setObjectName(QStringLiteral("ButTimer"));
    // The period is only how often the session is asked. It gets the current time with each tick
    // and decides by itself whether a repeat is due.
    butTimer_->setInterval(10);
    connect(butTimer_, &QTimer::timeout, this, [this] {
        // The tick uses the host's clock, the same one that eventFilter passes with the button
        // press, so the two times can be compared. The timer is matched again afterwards because
        // the tick may have ended the repeat.
        editor_.FrameButtonTick(editor_.Res().host.Milliseconds());
        SyncButTimer();
    });
    // eventFilter recognises these widgets by comparing pointers. A control that needs presses or
    // releases beyond its clicked signal must be added here and given a branch there.
    for (const char* n : {"NextBut", "PrevBut", "SelectVertexBut", "SelectFaceBut"})
        Control(n)->installEventFilter(this);
    frameLabel_->installEventFilter(this);
    nameLabel_->installEventFilter(this);

    // Create Bone, the one tool button without a command of the registry, runs the session's tool
    // click; the others run their commands (ConnectCommands).
    if (auto* b = qobject_cast<QToolButton*>(Control("CreateBoneBut")))
        connect(b, &QToolButton::clicked, this,
                [this] { Dispatch([&] { editor_.ToolButtonClick(ToolButton::CreateBone); }); });

    // FormCreate
    editor_.PointerWarpSupported = PlatformWarpsPointer();
    // Set before the first use of Client(), which converts with layoutRatio_ and not with the
    // current ratio of the widget.
    layoutRatio_ = DevicePixelRatio();
    editor_.DevicePixelRatio = layoutRatio_;
    editor_.Layout.PanelWidth = DeviceLength(SidePanelWidthFor(Control("Panel1"), panelWidth_), layoutRatio_);
    editor_.Layout.SplitX = 0.5f;
    editor_.Layout.SplitY = 0.5f;
    editor_.Resize(Client());
    // This dispatch already runs BeforeDispatch and AfterDispatch, so the widgets that
    // ControlsChanged touches, among them the type-in form and the panels, must have been created
    // above.
    Dispatch([&] {
        editor_.FormCreate();
        UpdateRecentMenu();
    });

    InstallMeshCommands(*this);
    // The links hold pointers into editor_ and files_ and functions that capture this form, so the
    // settings form must not be used once the main form is gone.
    settings_ = new TSettingsForm(MakeSettingsLinks(), this);
    ConnectCommands();
    // The two skin windows have this form as Qt parent and a unique_ptr as owner. The members are
    // destroyed before the QMainWindow base, and a destroyed widget leaves its parent's list of
    // children, so the base does not delete them a second time.
    skinEdit_ = std::make_unique<TSkinEditForm>(editor_, this);
    painterForm_ = std::make_unique<TSkinPainterForm>(editor_, editor_.SkinEdit, editor_.Painter, this);
    // A widget with a parent would otherwise be embedded in it; the flag makes the painter a
    // window of its own that still belongs to the main form.
    painterForm_->setWindowFlag(Qt::Window);
    painterForm_->OnThreeDEditor = [this] {
        raise();
        activateWindow();
    };
    painterForm_->OnSkins = [this] {
        skinEdit_->show();
        skinEdit_->raise();
    };
    // Keys pressed in the skin editor are sent back here, so that the key bindings are looked up
    // by the main form for both windows.
    skinEdit_->SetKeyCommandHandler([this](const KeyInput& key) { DispatchSkinKey(key); });
    skinEdit_->SetPanelWidthSource([this] { return SidePanelWidth(); });
    SetSkinShortcutDisplay(
        [this](const karst::Action& c, const std::string& text) { skinEdit_->ShowBinding(c, text); });
    // Set last, when the widgets and child windows the session may reach through it exist.
    editor_.Window = this;
}

TMainForm::~TMainForm() {
    // The destructor's body runs before the members and child widgets are destroyed, so the
    // session no longer points at the window while those go.
    editor_.Window = nullptr;
}

// Returns null for a name that BuildSidePanel did not register. ControlsChanged uses the vertex
// and face panels without testing for null, so their names here and there must stay the same.
TDragPanel* TMainForm::Panel(const std::string& name) const {
    auto it = panels_.find(name);
    return it == panels_.end() ? nullptr : it->second;
}
// The page must be 0 to 3. The numbers are the tab positions made in BuildSidePanel and are also
// cast to and from ToolPage, so the tabs and that enumeration have to keep the same order.
TPanelStack* TMainForm::PlaceHolder(int page) const {
    return placeHolders_[static_cast<std::size_t>(page)];
}

void TMainForm::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto top = [&](const char* caption, const char* name) { return AddMenu(bar, nullptr, caption, name); };
    auto sub = [&](QMenu* parent, const char* caption, const char* name) {
        return AddMenu(bar, parent, caption, name);
    };

    // The items of the registry's commands show its captions and run its commands (ConnectCommands);
    // the others (the recent files, the reference model's check, the camera animation) are the
    // window's own.
    using C = CommandId;
    // Gives the item back so that a caller can go on with it: the undo items are disabled and the
    // radio items are put in a group.
    auto command = [this](QMenu* m, CommandId id, bool checkable = false) {
        return CommandItem(m, id, checkable);
    };
    QMenu* file = top("&File", "File1");
    for (CommandId id : {C::FileNew, C::FileOpen, C::FileSave, C::FileSaveAs, C::FileMerge,
                         C::ChooseReferenceModel, C::ClearReferenceModel})
        command(file, id);
    QMenu* imp = sub(file, "&Import", "Import1");
    for (CommandId id : {C::ImportAppendVertices, C::ImportAppendFrames, C::ImportFrameNames})
        command(imp, id);
    QMenu* exp = sub(file, "&Export", "Export1");
    for (CommandId id : {C::ExportMD2, C::ExportMDL, C::ExportGltf, C::ExportObj, C::ExportFrameToASC,
                         C::ExportModelToASC, C::ExportFrameTo3DS, C::ExportModelTo3DS})
        command(exp, id);
    mruBreak_ = file->addSeparator();
    mruBreak_->setObjectName(QStringLiteral("MRUBreak"));
    // The separator is also entered among the named actions, so it can be found by name like a
    // menu item.
    actions_["MRUBreak"] = mruBreak_;
    for (int i = 0; i < Document::kRecentCount; ++i) {
        // The names count from 1 while the recent list counts from 0: MRUItem1 opens entry 0. The
        // lambda takes i by value, since the loop variable is gone by the time an item is clicked.
        const std::string name = "MRUItem" + std::to_string(i + 1);
        QAction* a = Item(file, name.c_str(), name.c_str(), true);
        connect(a, &QAction::triggered, this, [this, i] { MRUItemAnyClick(i); });
        mru_[static_cast<std::size_t>(i)] = a;
    }
    command(file, C::FileExit);

    QMenu* edit = top("&Edit", "Edit1");
    // The undo items follow their lists (the menu observers); they start disabled.
    command(edit, C::Undo)->setEnabled(false);
    command(edit, C::Redo)->setEnabled(false);
    edit->addSeparator();
    for (CommandId id : {C::Copy, C::Paste, C::PasteRange})
        command(edit, id);
    edit->addSeparator();
    for (CommandId id : {C::ChangeFrameName, C::GotoFrame, C::AddNewFrame, C::DeleteCurrentFrame,
                         C::DeleteFrameRange, C::MoveFrames})
        command(edit, id);
    edit->addSeparator();
    for (CommandId id :
         {C::SelectAll, C::SelectNone, C::SelectInverse, C::SelectConnected, C::SelectTouching})
        command(edit, id);

    QMenu* view = top("&View", "View1");
    for (CommandId id : {C::SkinEditor, C::SkinPainter, C::ModelProperties})
        command(view, id);

    QMenu* opt = top("&Options", "Options1");
    // The check marks follow the registry's Checked (ShowCommandStates).
    for (CommandId id : {C::ShowVerticesAsTicks, C::ShowHideOrigin, C::ShowHideGrid})
        command(opt, id, true);
    for (CommandId id : {C::GridPosition, C::IncreaseGridSize, C::DecreaseGridSize, C::ZoomIn, C::ZoomOut})
        command(opt, id);
    opt->addSeparator();
    // The two radio groups are shown as such; their checks still come from the display options.
    auto radio = [&](QActionGroup* group, QMenu* m, CommandId id) { group->addAction(command(m, id, true)); };
    QMenu* norms = sub(opt, "&Show Normals", "ShowNormals1");
    // An action group is exclusive by default, so checking one item clears the others. Its parent
    // is the submenu, which deletes it.
    auto* normsGroup = new QActionGroup(norms);
    for (CommandId id : {C::DrawNoNormals, C::DrawSelectedFaceNormals, C::DrawAllNormals})
        radio(normsGroup, norms, id);
    QMenu* v2 = sub(opt, "&2D View", "N2DView1");
    command(v2, C::DrawBackfaces2D, true);
    v2->addSeparator();
    for (CommandId id : {C::PlayTopViewWithCamera, C::PlayFrontViewWithCamera, C::PlaySideViewWithCamera})
        command(v2, id, true);
    QMenu* v3 = sub(opt, "&3D View", "N3DView1");
    auto* renderingGroup = new QActionGroup(v3);
    for (CommandId id : {C::DrawWireframe3D, C::DrawFlat3D, C::DrawGouraud3D, C::DrawTextureMapped3D,
                         C::DrawTextureGouraud3D})
        radio(renderingGroup, v3, id);
    v3->addSeparator();
    command(v3, C::DrawBackfacesInCamera, true);
    v3->addSeparator();
    connect(Item(v3, "Show Reference Model", "ShowReferenceModel", true, true), &QAction::triggered, this,
            [this] {
                // Qt has already flipped the check mark when triggered arrives, so it is set again
                // from the document's answer. This click does not go through Dispatch, hence the
                // explicit call; setChecked does not raise triggered, so there is no loop.
                editor_.Doc.ShowReferenceModelClick();
                ApplyShowReference();
            });
    command(opt, C::SyncSkinSelection, true);
    opt->addSeparator();
    command(opt, C::Configure);

    QMenu* tools = top("&Tools", "Tools1");
    for (CommandId id :
         {C::GenerateHeaderFile, C::OutputBoundingBox, C::ShowMemoWindow, C::CheckModel, C::NumericTypeIn})
        command(tools, id);
    Item(tools, "Save Camera Animation...", "SaveCameraAnimation", false);

    QMenu* help = top("&Help", "Help1");
    command(help, C::HelpContents);
    command(help, C::HelpKeywordSearch);
    help->addSeparator();
    command(help, C::HelpAbout);
    // Karst has no mail address or web page of its own to offer, so the menu has no items for them:
    // the help pages are its documentation.
}

// Fills controls_, panels_ and placeHolders_, through which the rest of the form finds these
// widgets by name or page. The stacks are made first because each panel is appended to its page's
// stack as it is created.
void TMainForm::BuildSidePanel() {
    sidePanel_ = new QWidget(client_);
    sidePanel_->setObjectName(QStringLiteral("SidePanel"));
    sidePanel_->setAutoFillBackground(true);
    controls_["SidePanel"] = sidePanel_;
    auto* col = new QVBoxLayout(sidePanel_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    toolPages_ = new QTabWidget(sidePanel_);
    toolPages_->setObjectName(QStringLiteral("ToolPageControl"));
    controls_["ToolPageControl"] = toolPages_;
    // The four tabs have one letter each and small padding so that they fit the narrow panel
    // without arrows for scrolling.
    toolPages_->setUsesScrollButtons(false);
    toolPages_->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 12px; padding: 2px 5px; }"));
    col->addWidget(toolPages_, 1);

    const char* sheets[4] = {"CreateSheet", "ModifySheet", "BonesSheet", "ViewSheet"};
    const char* tabs[4] = {"C", "M", "B", "V"};
    const char* hints[4] = {"Create Panel", "Modify Panel", "Bones Panel", ""};
    const char* holders[4] = {"CreatePlaceHolderPanel", "ModifyPlaceHolderPanel", "BonePlaceHolderPanel",
                              "ViewPlaceHolderPanel"};
    for (int i = 0; i < 4; ++i) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromUtf8(sheets[i]));
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        // The panels keep their heights; when the page is too short for them it scrolls.
        auto* scroll = new QScrollArea(sheet);
        scroll->setObjectName(QString::fromUtf8(holders[i]) + QStringLiteral("Scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* holder = new TPanelStack(QString::fromUtf8(holders[i]));
        // The scroll area takes ownership of the holder; placeHolders_ keeps a plain pointer for
        // finding and moving panels.
        scroll->setWidget(holder);
        l->addWidget(scroll);
        placeHolders_[static_cast<std::size_t>(i)] = holder;
        toolPages_->addTab(sheet, QString::fromUtf8(tabs[i]));
        // The last tab has an empty hint and so gets no tooltip.
        if (*hints[i]) toolPages_->setTabToolTip(i, QString::fromUtf8(hints[i]));
        controls_[sheets[i]] = sheet;
    }
    // Creates a panel, puts it at the end of the page's stack and registers it by name. The panels
    // therefore appear on a page in the order of these calls.
    auto panel = [&](int page, const char* name, const char* title) {
        auto* p = new TDragPanel(QString::fromUtf8(name), QString::fromUtf8(title));
        placeHolders_[static_cast<std::size_t>(page)]->Append(p);
        panels_[name] = p;
        return p;
    };
    auto button = [&](TDragPanel* p, const char* name, const char* caption, bool enabled, bool toggle = false,
                      bool wide = true) {
        QToolButton* b =
            p->AddButton(QString::fromUtf8(name), QString::fromUtf8(caption), enabled, toggle, wide);
        controls_[name] = b;
        return b;
    };
    TDragPanel* basic = panel(0, "BasicCreatePanel", "");
    button(basic, "CreateVertexBut", "Create Vertex", true, true);
    button(basic, "BuildFaceBut", "Build Face", true, true);
    TDragPanel* ext = panel(0, "ExtendedCreatePanel", "");
    button(ext, "CreateFanBut", "Create Fan", false, true);
    button(ext, "CreateStripBut", "Create Strip", false, true);

    TDragPanel* std_ = panel(1, "StandardToolPanel", "Standard");
    button(std_, "SelectBut", "Select", true, true);
    button(std_, "MoveBut", "Move", true, true);
    button(std_, "RotateBut", "Rotate", true, true);
    button(std_, "ScaleBut", "Scale", true, true);
    for (auto [name, caption, hint] :
         {std::tuple{"XBut", "X", "Restrict X Axis"}, std::tuple{"YBut", "Y", "Restrict Y Axis"},
          std::tuple{"ZBut", "Z", "Restrict Z Axis"}})
        button(std_, name, caption, true, true, false)->setToolTip(QString::fromUtf8(hint));
    // The axis mode selector is never shown; its entries and handler are there all the same.
    axisCombo_ = new QComboBox;
    axisCombo_->setObjectName(QStringLiteral("AxisCombo"));
    for (const char* item : AxisComboState::kItems)
        axisCombo_->addItem(QString::fromUtf8(item));
    std_->AddWidget(axisCombo_);
    axisCombo_->setVisible(false);
    controls_["AxisCombo"] = axisCombo_;
    // Connected after the entries were added, because the first entry put into an empty combo box
    // already changes the current index. Later changes that come from ControlsChanged are held off
    // by mirroring_, and -1 means that no entry is selected.
    connect(axisCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (mirroring_ || index < 0) return;
        Dispatch([&] { editor_.AxisComboChange(index); });
    });
    TDragPanel* face = panel(1, "FaceOnlyPanel", "Face Mod.");
    // The mesh-editing buttons run the registry's commands (ConnectCommands); Unify Normals, which has
    // no command of its own, runs the session's Flip Normals; Turn Edge stays disabled, without one.
    button(face, "FlipNormalBut", "Flip Normals", true);
    Connect(button(face, "UnifyNormalsBut", "Unify Normals", true), &Editor::FlipNormalButClick);
    button(face, "TurnEdgeBut", "Turn Edge", false);
    button(face, "SubDivTri", "Subdivide", true);
    button(face, "ExtrudeBut", "Extrude", true);
    TDragPanel* vert = panel(1, "VertexOnlyPanel", "Vertex Mod.");
    button(vert, "WeldBut", " Weld Selected", true);
    TDragPanel* gen = panel(1, "ToolModPanel", "General Mod.");
    button(gen, "MirrorBut", "Mirror", true);
    button(gen, "DeleteBut", "Del. Selected", true);
    BuildEffectPanel(panel(1, "EffectPanel", "Effect Range"));

    TDragPanel* bones = panel(2, "BonePanel", "Bones");
    button(bones, "CreateBoneBut", "Create Bone", false, true);
    button(bones, "SelectBoneBut", "Select Bone", false, true);
    button(bones, "MoveBoneBut", "Move Bone", false, true);
    button(bones, "LinkBoneBut", "Link Verts", false, true);

    TDragPanel* vis = panel(3, "VisibilityPanel", "Visibility");
    for (auto [name, caption, hint] :
         {std::tuple{"HideSelectedBut", "Hide Selected", "Hides the Current Selection"},
          std::tuple{"HideUnselectedBut", "Hide UnSel", "Hides unselected Vertices/Faces"},
          std::tuple{"UnhideAllBut", "UnHide All", "Unhides All Vertices/Faces"}})
        button(vis, name, caption, true)->setToolTip(QString::fromUtf8(hint));
    BuildCameraControls(panel(3, "CameraControlPanel", "Camera"));
    TDragPanel* dbg = panel(3, "DebugViewPanel", "Debug");
    for (const char* name : {"KeyLabel", "CountLabel"}) {
        auto* l = new QLabel(QStringLiteral("0"));
        l->setObjectName(QString::fromUtf8(name));
        dbg->AddWidget(l);
        controls_[name] = l;
    }

    // Connected only now because adding the first tab makes it current and raises this signal. A
    // dispatch at that moment would run ControlsChanged while the frame labels and the bottom
    // strip do not exist yet.
    connect(toolPages_, &QTabWidget::currentChanged, this, [this](int i) { ToolPageControlChange(i); });

    auto* panel1 = new QWidget(sidePanel_);
    panel1->setObjectName(QStringLiteral("Panel1"));
    controls_["Panel1"] = panel1;
    auto* grid = new QGridLayout(panel1);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    auto* fit = new QPushButton(QStringLiteral("Fit All"), panel1);
    fit->setObjectName(QStringLiteral("FitBut"));
    fit->setToolTip(QStringLiteral("Fit the Model in all the viewports"));
    auto* fitSel = new QPushButton(QStringLiteral("Fit Selected"), panel1);
    fitSel->setObjectName(QStringLiteral("FitSelectedBut"));
    fitSel->setToolTip(QStringLiteral("Fit the current selection in all the Viewports"));
    auto* prev = new QToolButton(panel1);
    prev->setObjectName(QStringLiteral("PrevBut"));
    prev->setText(QStringLiteral("<"));
    prev->setToolTip(QStringLiteral("Previos Frame"));
    // Both frame buttons start disabled and are switched on by EnableFrameButtons.
    prev->setEnabled(false);
    auto* next = new QToolButton(panel1);
    next->setObjectName(QStringLiteral("NextBut"));
    next->setText(QStringLiteral(">"));
    next->setToolTip(QStringLiteral("Next Frame"));
    next->setEnabled(false);
    frameLabel_ = new QLabel(QStringLiteral("0"), panel1);
    frameLabel_->setObjectName(QStringLiteral("FrameLabel"));
    frameLabel_->setToolTip(QStringLiteral("Current Frame"));
    frameLabel_->setAlignment(Qt::AlignCenter);
    nameLabel_ = new TElidedLabel(panel1);
    nameLabel_->setObjectName(QStringLiteral("NameLabel"));
    nameLabel_->setAlignment(Qt::AlignCenter);
    grid->addWidget(fit, 0, 0, 1, 3);
    grid->addWidget(fitSel, 1, 0, 1, 3);
    grid->addWidget(prev, 2, 0);
    grid->addWidget(frameLabel_, 2, 1);
    grid->addWidget(next, 2, 2);
    grid->addWidget(nameLabel_, 3, 0, 1, 3);
    col->addWidget(panel1);
    controls_["FitBut"] = fit;
    controls_["FitSelectedBut"] = fitSel;
    controls_["PrevBut"] = prev;
    controls_["NextBut"] = next;
    controls_["FrameLabel"] = frameLabel_;
    controls_["NameLabel"] = nameLabel_;
}

void TMainForm::BuildBottomPanel() {
    bottomPanel_ = new QWidget(client_);
    bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel_->setAutoFillBackground(true);
    controls_["BottomPanel"] = bottomPanel_;
    // The time scroll bar above one row of controls, laid out by Qt: the captions and buttons keep
    // their whole texts, the read-outs give way (elided) when the window is narrow, and the strip grows
    // taller only when the font needs it.
    auto* strip = new QVBoxLayout(bottomPanel_);
    strip->setContentsMargins(1, 1, 0, 1);
    strip->setSpacing(1);
    timeScroll_ = new QScrollBar(Qt::Horizontal, bottomPanel_);
    timeScroll_->setObjectName(QStringLiteral("TimeScroll"));
    // A provisional width: RecomputeLayout replaces it as soon as the window is laid out, and the
    // height of 16 stays.
    timeScroll_->setFixedSize(100, 16);
    timeScroll_->setRange(0, 0);
    controls_["TimeScroll"] = timeScroll_;
    strip->addWidget(timeScroll_, 0, Qt::AlignLeft);
    // Two halves side by side; when the window is too narrow for both (a large font), the second
    // goes below the first (WrapBottomStrip).
    auto* rows = new QGridLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(1);
    // The grid must be the second item of the strip's layout, since WrapBottomStrip fetches it by
    // index 1.
    strip->addLayout(rows, 1);
    QWidget* row = nullptr;
    QHBoxLayout* h = nullptr;
    // Starts a new half and points row and h at it. The label helper and the buttons below put
    // their widgets into whichever half was started last, so the order of the calls decides on
    // which side a control stands.
    auto half = [&](const char* name, int column) {
        row = new QWidget(bottomPanel_);
        row->setObjectName(QString::fromUtf8(name));
        rows->addWidget(row, 0, column);
        h = new QHBoxLayout(row);
        // The left half has a margin of 1 at its outer edge and the right half one of 2 at its
        // own; towards each other they have none, as the grid's spacing separates them.
        h->setContentsMargins(column == 0 ? 1 : 0, 0, column == 0 ? 0 : 2, 0);
        h->setSpacing(4);
    };
    half("BottomStripLeft", 0);
    // Spare width goes to the right half, so the left one stays at its natural size.
    rows->setColumnStretch(1, 1);
    // A preferred width of 0 makes a plain label that keeps its whole text; any other width makes
    // a read-out that may be elided. Both kinds are QLabels and are registered in controls_, which
    // is how ApplyReadout finds them.
    auto label = [&](const char* name, const char* text, int preferredWidth = 0) -> QLabel* {
        QLabel* l = nullptr;
        if (preferredWidth) {
            auto* readout = new TElidedLabel(row);
            readout->setText(QString::fromUtf8(text));
            readout->MakeReadout(preferredWidth);
            l = readout;
        } else {
            l = new QLabel(QString::fromUtf8(text), row);
            l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        }
        l->setObjectName(QString::fromUtf8(name));
        controls_[name] = l;
        h->addWidget(l);
        return l;
    };
    label("Label1", "Select Mode:");
    // The mode buttons show the session's mode; a right press on the first two converts the selection.
    for (auto [name, caption, hint, enabled] :
         {std::tuple{"SelectVertexBut", "Vertex", "Set selection mode to Vertices (V)", true},
          std::tuple{"SelectFaceBut", "Face", "Set selection mode to Faces (F)", true},
          std::tuple{"SelectBonesBut", "Bones", "Set selection mode to Bones (B)", false}}) {
        auto* b = new QToolButton(row);
        b->setObjectName(QString::fromUtf8(name));
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setCheckable(true);
        b->setEnabled(enabled);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        controls_[name] = b;
        h->addWidget(b);
    }
    label("XLabel", "0", 44);
    label("YLabel", "0", 44);
    label("ZLabel", "0", 44);
    half("BottomStripRight", 1);
    label("SelectedLabel", "0", 28)->setToolTip(QStringLiteral("Selected"));
    label("VisibleLabel", "0", 28)->setToolTip(QStringLiteral("Visible"));
    label("TotalLabel", "0", 28)->setToolTip(QStringLiteral("Total"));
    gridSizeCaption_ = label("Label3", "Grid Size:");
    gridSizeLabel_ = label("GridSizeLabel", "16", 24);
    auto* pan = new QToolButton(row);
    pan->setObjectName(QStringLiteral("PanViewsBut"));
    pan->setText(QStringLiteral("Pan Views"));
    pan->setToolTip(QStringLiteral("Set Pan Views mode On/Off"));
    pan->setCheckable(true);
    pan->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    controls_["PanViewsBut"] = pan;
    h->addWidget(pan);
    auto* object = new QToolButton(row);
    object->setObjectName(QStringLiteral("ObjectBut"));
    object->setText(QStringLiteral("O"));
    object->setToolTip(QStringLiteral("Select whole connected pieces On/Off"));
    object->setCheckable(true);
    object->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    controls_["ObjectBut"] = object;
    h->addWidget(object);
    // The stretch takes the width left over in the right half, so the controls stay together at
    // its left.
    h->addStretch(1);
}

void TMainForm::BuildEffectPanel(TDragPanel* panel) {
    // "Effect Frame" / "Range" beside the check box, then "From" and "To" with an edit and its up-down.
    auto* top = new QWidget;
    auto* g = new QGridLayout(top);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(1);
    auto* caption = new QLabel(QStringLiteral("Effect Frame"));
    auto* range = new QLabel(QStringLiteral("Range"));
    effectCheck_ = new QCheckBox;
    effectCheck_->setObjectName(QStringLiteral("EffectFrameRange"));
    effectCheck_->setAccessibleName(QStringLiteral("EffectFrameRange"));
    controls_["EffectFrameRange"] = effectCheck_;
    g->addWidget(caption, 0, 0, 1, 3);
    g->addWidget(range, 1, 0, 1, 2);
    g->addWidget(effectCheck_, 1, 2);
    const std::pair<const char*, int> rows[] = {{"From", 2}, {"To", 3}};
    // The row number tells the two edits apart: row 2 is the "From" edit and sets the minimum, row
    // 3 is "To" and sets the maximum. The names, the member pointers and the session's handlers
    // are all chosen by first.
    for (const auto& [label, r] : rows) {
        const bool first = r == 2;
        auto* l = new QLabel(QString::fromUtf8(label));
        auto* edit = new QLineEdit(QStringLiteral("0"));
        edit->setObjectName(first ? QStringLiteral("EffectMinEdit") : QStringLiteral("EffectMaxEdit"));
        edit->setMaximumWidth(40);
        edit->installEventFilter(this);
        auto* upDown =
            new TUpDown(first ? QStringLiteral("EffectMinUpDown") : QStringLiteral("EffectMaxUpDown"));
        g->addWidget(l, r, 0);
        g->addWidget(edit, r, 1);
        g->addWidget(upDown, r, 2);
        controls_[edit->objectName().toStdString()] = edit;
        controls_[upDown->objectName().toStdString()] = upDown;
        (first ? effectMinEdit_ : effectMaxEdit_) = edit;
        (first ? effectMinUpDown_ : effectMaxUpDown_) = upDown;
        connect(edit, &QLineEdit::textChanged, this, [this, first, edit](const QString& text) {
            // ApplyEffectRange writes the session's text into this edit, which raises the same
            // signal; without the guard the session would receive its own value as if the user had
            // typed it.
            if (mirroring_) return;
            // Noted before the dispatch, because the mirroring at its end may already have put the
            // session's replacement text into the edit.
            const bool emptied = text.isEmpty();
            Dispatch([&] {
                if (first)
                    editor_.EffectMinEditChange(text.toStdString());
                else
                    editor_.EffectMaxEditChange(text.toStdString());
            });
            // An emptied edit shows "0" wholly selected, so the next key typed replaces it.
            if (emptied) edit->selectAll();
        });
        // Its exit handler runs when the focus leaves it (eventFilter).
        connect(upDown, &TUpDown::Clicked, this, [this, first](int step) {
            Dispatch([&] {
                if (first)
                    editor_.EffectMinUpDownClick(step);
                else
                    editor_.EffectMaxUpDownClick(step);
            });
        });
        connect(upDown, &TUpDown::RightReleased, this, [this, first] {
            Dispatch([&] {
                if (first)
                    editor_.EffectMinUpDownMouseUp(MouseButton::Right);
                else
                    editor_.EffectMaxUpDownMouseUp(MouseButton::Right);
            });
        });
    }
    panel->AddWidget(top);
}

// The size in device pixels as the session's layout wants it. It converts with the ratio of the
// last layout, so a change of ratio has no effect until LayoutPanes has stored the new one.
ClientArea TMainForm::Client() const {
    const qreal r = layoutRatio_;
    return {DeviceLength(client_->width(), r), DeviceLength(client_->height(), r),
            DeviceLength(BottomStripHeight(bottomPanel_), r)};
}

qreal TMainForm::DevicePixelRatio() const {
    return client_->devicePixelRatioF();
}

void TMainForm::DevicePixelRatioChanged() {
    // A screen change can reach the client area while the window is still being built.
    if (bottomPanel_ && timeScroll_ && DevicePixelRatio() != layoutRatio_) LayoutPanes();
}

void TMainForm::ClientResized() {
    const int w = client_->width();
    const int hgt = client_->height();
    // The halves are wrapped first because that decides the strip's height, and the height decides
    // where everything else goes. With a client area 600 high and a strip of 46, the side panel is
    // 554 high and the strip starts at y = 554.
    WrapBottomStrip(bottomPanel_, w);
    const int strip = BottomStripHeight(bottomPanel_);
    // The user's width, wider when a large font needs it for the frame controls.
    sidePanel_->setGeometry(0, 0, SidePanelWidthFor(Control("Panel1"), panelWidth_), hgt - strip);
    bottomPanel_->setGeometry(0, hgt - strip, w, strip);
    LayoutPanes();
}

void TMainForm::LayoutPanes() {
    // The ratio is stored before anything is converted, so that the panel width, the client size
    // and later mouse positions all use one value. The session then lays out the panes, and the
    // bottom strip is fitted last.
    layoutRatio_ = DevicePixelRatio();
    editor_.DevicePixelRatio = layoutRatio_;
    editor_.Layout.PanelWidth = DeviceLength(SidePanelWidthFor(Control("Panel1"), panelWidth_), layoutRatio_);
    editor_.Resize(Client());
    RecomputeLayout();
}

void TMainForm::RecomputeLayout() {
    // The session has laid out and redrawn the panes; the bottom strip follows the window.
    if (!editor_.Doc.Closing) {
        // The strip depends on the window's width, its own width and the number of frames. The
        // caption of the grid size and its value are shown or hidden together.
        const StripLayout strip =
            LayoutBottomStrip(width(), bottomPanel_->width(), editor_.Doc.Main.Header.NumFrames);
        // The lower bounds keep the scroll bar valid when the computed width or range is zero or
        // negative, as can happen in a very narrow window or with no frames.
        timeScroll_->setFixedWidth(std::max(1, strip.TimeScrollWidth));
        timeScroll_->setMaximum(std::max(0, strip.TimeScrollMax));
        gridSizeCaption_->setVisible(strip.GridSizeVisible);
        gridSizeLabel_->setVisible(strip.GridSizeVisible);
    }
}

void TMainForm::RenderSurfaces() {
    // Until the palette is loaded the panes show the window's background.
    if (paletteLoaded_) editor_.Paint();
}

void TMainForm::Repaint() {
    // Every pane is drawn again: the session marks them and sends the repaint back (PaintNow).
    editor_.HandleNotification(Notification::Repaint);
}

void TMainForm::PaintNow() {
    // The session draws into its surfaces at once, but the screen is only marked for update; Qt
    // calls PaintPanes later, which copies the surfaces. The pending mark goes first, as this
    // paint satisfies it.
    paintPending_ = false;
    RenderSurfaces();
    client_->update();
}

void TMainForm::Redraw(const RedrawRequest& request) {
    // A request without Repaint is dropped as a whole, its frame labels included.
    if (!request.Repaint) return;
    // The labels are not put off like the panes: they are shown even when the handler goes on
    // working for a while.
    if (request.FrameLabelsNow) ApplyFrameLabels();
    // During a handler the panes it asks for are drawn once, when it has returned.
    if (Dispatching())
        paintPending_ = true;
    else
        PaintNow();
}

// A playback tick drew these panes; they are shown without a paint cycle of the session.
void TMainForm::ShowPanes(const std::array<bool, 4>& panes) {
    // Index i is the pane number, the same one that PaneRectOf and Surface use.
    for (int i = 0; i < 4; ++i) {
        if (!panes[static_cast<std::size_t>(i)]) continue;
        const PaneRect r = PaneRectOf(editor_.Layout, i);
        // At a fractional scale a pane's edges fall between logical units, so the rectangle is
        // rounded outwards: one from 100.67 to 200.33 is updated from 100 to 201. Rounding to the
        // nearest could leave a strip of old pixels at an edge.
        client_->update(LogicalRect(QRect(r.Left, r.Top, r.Width, r.Height), layoutRatio_).toAlignedRect());
    }
}

void TMainForm::PaintPanes(QPainter& p) {
    // A ratio change that came without its event is caught here, before stale surfaces are shown.
    if (DevicePixelRatio() != layoutRatio_) {
        LayoutPanes();
        RenderSurfaces();
    }
    p.fillRect(client_->rect(), Qt::black);
    for (int i = 0; i < 4; ++i) {
        const TDIBitmap8& s = editor_.Surface(i);
        const QImage img = SurfaceImage(s, layoutRatio_);
        // A pane without a picture yet stays black from the fill above.
        if (img.isNull()) continue;
        const PaneRect r = PaneRectOf(editor_.Layout, i);
        // The picture is placed by the pane's top left corner and is not stretched to the
        // rectangle, since the surface was drawn for that pane's size already.
        p.drawImage(LogicalRect(QRect(r.Left, r.Top, r.Width, r.Height), layoutRatio_).topLeft(), img);
    }
    // firstPaint_ runs once, after the first paint with a loaded palette. It is moved out and set
    // to null explicitly, because a moved-from object need not test as empty, and it is queued so
    // that it starts after this paint event has ended.
    if (paletteLoaded_ && firstPaint_) {
        auto handler = std::move(firstPaint_);
        firstPaint_ = nullptr;
        QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
    }
}

// The result is in Qt's logical screen coordinates, not in the device pixels of the session's
// layout.
QRect TMainForm::PaneScreenRect(int pane) const {
    const PaneRect r = PaneRectOf(editor_.Layout, pane);
    const QRectF l = LogicalRect(QRect(r.Left, r.Top, r.Width, r.Height), layoutRatio_);
    return QRect(client_->mapToGlobal(l.topLeft()).toPoint(), l.size().toSize());
}

namespace {

// The flags give the buttons held after the event, while Button names the one that changed. If the
// left button is pressed with the right one down, Button is Left and both flags are true; when it
// is then released, Button is still Left but the Left flag is false.
MouseInput ToMouseInput(const QMouseEvent* e, MouseButton changed, qreal ratio) {
    MouseInput in;
    in.Button = changed;
    in.Left = e->buttons() & Qt::LeftButton;
    in.Right = e->buttons() & Qt::RightButton;
    in.Middle = e->buttons() & Qt::MiddleButton;
    in.Shift = e->modifiers() & Qt::ShiftModifier;
    in.Ctrl = e->modifiers() & Qt::ControlModifier;
    in.Alt = e->modifiers() & Qt::AltModifier;
    // Qt reports logical positions; the panes are laid out in device pixels, so the position is
    // converted with the same ratio as the layout.
    const QPoint pos = DevicePoint(e->position(), ratio);
    in.X = pos.x();
    in.Y = pos.y();
    return in;
}

MouseButton ChangedButton(const QMouseEvent* e) {
    switch (e->button()) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    // The extra buttons of a mouse, such as back and forward, reach the session as None.
    default:
        return MouseButton::None;
    }
}

} // namespace

void TMainForm::PaneMouseDown(QMouseEvent* e) {
    PaneMouseDown(ToMouseInput(e, ChangedButton(e), layoutRatio_));
}
void TMainForm::PaneMouseMove(QMouseEvent* e) {
    // A move has no changed button, so None is passed; the buttons being held are still in the
    // flags.
    PaneMouseMove(ToMouseInput(e, MouseButton::None, layoutRatio_));
}
void TMainForm::PaneMouseUp(QMouseEvent* e) {
    PaneMouseUp(ToMouseInput(e, ChangedButton(e), layoutRatio_));
}

void TMainForm::PaneMouseDown(const MouseInput& in) {
    // The overloads with a MouseInput do the dispatching and need no Qt event; those with a
    // QMouseEvent only convert and call them.
    Dispatch([&] { editor_.FormMouseDown(in); });
}

void TMainForm::PaneMouseMove(const MouseInput& in) {
    Dispatch([&] { editor_.FormMouseMove(in); });
}

void TMainForm::PaneMouseUp(const MouseInput& in) {
    Dispatch([&] { editor_.FormMouseUp(in); });
}

// Runs a session handler that takes no arguments with the same steps before and after it as any
// other input.
void TMainForm::Run(void (Editor::*handler)()) {
    Dispatch([&] { (editor_.*handler)(); });
}

void TMainForm::BeforeDispatch() {
    TellSession();
}

void TMainForm::AfterDispatch(bool outermost) {
    // The controls are refreshed after nested dispatches too, but the panes wait for the outermost
    // one. However many redraws the handlers asked for, they end in a single paint here.
    ControlsChanged();
    if (outermost && paintPending_) PaintNow();
}

void TMainForm::Connect(QToolButton* button, void (Editor::*handler)()) {
    connect(button, &QToolButton::clicked, this, [this, handler] { Run(handler); });
}

bool TMainForm::MainWindowActive() const {
    // When none of the program's windows is active the main window counts as active; the answer is
    // false only while another window of the program has the activation.
    return isActiveWindow() || QApplication::activeWindow() == nullptr;
}

void TMainForm::TellSession() {
    editor_.MainWindowActive = MainWindowActive();
    const QPoint origin = client_->mapToGlobal(QPoint(0, 0));
    // Logical screen units become device pixels, with the fraction cut off: an origin of 101 at a
    // ratio of 1.5 gives 151.5 and is stored as 151.
    editor_.ClientScreenX = static_cast<int>(origin.x() * layoutRatio_);
    editor_.ClientScreenY = static_cast<int>(origin.y() * layoutRatio_);
    // The user may have moved the Standard panel to another page or out of the window.
    std::optional<ToolPage> page;
    // The page is found by comparing the panel's stack with the four placeholders. If it stands in
    // none of them the page stays empty, and ApplyToolPage then leaves the panel where the user
    // put it.
    if (const TDragPanel* standard = Panel("StandardToolPanel"))
        for (int i = 0; i < 4; ++i)
            if (standard->Stack() == PlaceHolder(i)) page = static_cast<ToolPage>(i);
    editor_.StandardPanelPage = page;
}

void TMainForm::ApplyReadout() {
    const std::pair<const char*, const LabelState*> labels[] = {
        {"XLabel", &editor_.Readout.XLabel},
        {"YLabel", &editor_.Readout.YLabel},
        {"ZLabel", &editor_.Readout.ZLabel},
        {"SelectedLabel", &editor_.Counts.SelectedLabel},
        {"VisibleLabel", &editor_.Counts.VisibleLabel},
        {"TotalLabel", &editor_.Counts.TotalLabel},
        {"GridSizeLabel", &editor_.GridSizeLabel}};
    // Each label is looked up by name and changed only where its text or style differs. This runs
    // after every dispatch, mouse moves included, and setting a style sheet makes Qt style the
    // widget anew even when it is the same one.
    for (const auto& [name, state] : labels) {
        auto* l = qobject_cast<QLabel*>(Control(name));
        if (!l) continue;
        const QString text = Q(state->Caption);
        if (l->text() != text) l->setText(text);
        const QString style = state->Colour == LabelColour::Red ? QStringLiteral("color: red;") : QString();
        if (l->styleSheet() != style) l->setStyleSheet(style);
    }
}

int TMainForm::SelectionMode() const {
    return static_cast<int>(editor_.Mode);
}

void TMainForm::ApplyFrameLabels() {
    frameLabel_->setText(Q(editor_.FrameLabel.Caption));
    nameLabel_->SetFullText(Q(editor_.NameLabel.Caption));
    // repaint() draws at once, whereas update() would wait for the event loop; so the labels keep
    // up while a handler is still running.
    frameLabel_->repaint();
    nameLabel_->repaint();
}

void TMainForm::SyncButTimer() {
    const bool repeat = editor_.FrameButtonState.ButTimer.Enabled;
    // A running timer must not be started again: start() begins a new interval, and since this is
    // called after each dispatch, frequent input could keep the timer from ever firing.
    if (repeat && !butTimer_->isActive())
        butTimer_->start();
    else if (!repeat && butTimer_->isActive())
        butTimer_->stop();
}

bool TMainForm::eventFilter(QObject* o, QEvent* e) {
    // The edits of the play range are handled elsewhere and come first; an event taken there goes
    // no further.
    if (PlayRangeEditEvent(o, e)) return true;
    const bool next = o == Control("NextBut");
    const bool prev = o == Control("PrevBut");
    const bool effectEdit = o == effectMinEdit_ || o == effectMaxEdit_;
    // A filter sees mouse events of a disabled button too, which the button itself would drop, so
    // the state is tested here.
    if ((next || prev) && static_cast<QWidget*>(o)->isEnabled()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            Dispatch([&] {
                editor_.FrameButtonMouseDown(next ? FrameButton::Next : FrameButton::Prev, ChangedButton(me),
                                             editor_.Res().host.Milliseconds());
            });
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // The release only ends the repeat, so it goes to the session directly.
            // ControlsChanged then stops the timer through SyncButTimer.
            editor_.FrameButtonMouseUp();
            ControlsChanged();
        }
    } else if ((o == frameLabel_ || o == nameLabel_) && e->type() == QEvent::MouseButtonPress) {
        // A right press runs Goto Frame.
        const MouseButton button = ChangedButton(static_cast<QMouseEvent*>(e));
        Dispatch([&] { editor_.FrameLabelMouseDown(button); });
    } else if ((o == Control("SelectVertexBut") || o == Control("SelectFaceBut")) &&
               e->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        Run(o == Control("SelectVertexBut") ? &Editor::SelectVertexButRightPress
                                            : &Editor::SelectFaceButRightPress);
        // The press is consumed, so the mode button itself never sees the right press.
        return true;
    } else if (effectEdit && e->type() == QEvent::KeyPress) {
        // Enter and Escape leave the edit (its exit handler runs); letters are not taken.
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Escape) {
            // Clearing the focus sends a FocusOut event, which comes back through this filter and
            // reaches the last branch, where the exit handler runs.
            static_cast<QWidget*>(o)->clearFocus();
            return true;
        }
        // Only the first character is tested. Digits and editing keys pass, as do combinations
        // such as Ctrl+A, whose text is a control character and not a letter.
        if (!ke->text().isEmpty() && ke->text().at(0).isLetter()) return true;
    } else if (effectEdit && e->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
               static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        // The focus leaves the edit (not merely the window): its exit handler runs.
        Run(o == effectMinEdit_ ? &Editor::EffectMinEditExit : &Editor::EffectMaxEditExit);
    }
    // The events of the frame buttons and labels are only watched: they go on to the base class,
    // so the widgets still behave as usual.
    return QMainWindow::eventFilter(o, e);
}

void TMainForm::DisplayItemClick(DisplayItem item) {
    Dispatch([&] { editor_.DisplayItemClick(item); });
}

void TMainForm::ToolPageControlChange(int index) {
    // ApplyToolPage selects a tab to follow the session, which raises the same signal; mirroring_
    // keeps that from coming back as a click. The range is that of the four tabs, and -1 means no
    // tab.
    if (mirroring_ || index < 0 || index > 3) return;
    Dispatch([&] { editor_.ToolPageControlChange(static_cast<ToolPage>(index)); });
}

void TMainForm::ApplyToolPage() {
    const int page = static_cast<int>(editor_.ActivePage);
    if (toolPages_->currentIndex() != page) toolPages_->setCurrentIndex(page);
    // The Standard panel goes to the top of the page the session puts it on.
    TDragPanel* standard = Panel("StandardToolPanel");
    // The panel is left alone when the session names no page for it, when it is in no stack, or
    // when its stack belongs to another window because the user has dragged it out.
    if (!standard || !editor_.StandardPanelPage || !standard->Stack() ||
        standard->Stack()->window() != window())
        return;
    TPanelStack* dest = PlaceHolder(static_cast<int>(*editor_.StandardPanelPage));
    if (standard->Stack() == dest) return;
    // The panel is placed before the first panel of the page; an empty page has none to place it
    // by, so there it is appended.
    if (dest->Count() > 0)
        TPanelStack::Place(standard, dest->PanelAt(0), true);
    else
        dest->Append(standard);
}

void TMainForm::ApplyEffectRange() {
    const EffectRangeControls& e = editor_.Effect;
    if (effectCheck_->isChecked() != e.Checked) effectCheck_->setChecked(e.Checked);
    // The text is set only when it differs, because setText moves the cursor to the end and would
    // disturb someone typing in the middle of a number.
    for (auto [edit, text] : {std::pair{effectMinEdit_, &e.MinText}, std::pair{effectMaxEdit_, &e.MaxText}})
        if (edit->text() != Q(*text)) edit->setText(Q(*text));
    effectMinUpDown_->SetState(e.MinUpDown.Min, e.MinUpDown.Max, e.MinUpDown.Position);
    effectMaxUpDown_->SetState(e.MaxUpDown.Min, e.MaxUpDown.Max, e.MaxUpDown.Position);
}

void TMainForm::ControlsChanged() {
    // Setting a widget can raise signals whose handlers would dispatch and end up here again. The
    // flag stops that re-entry, and the handlers for the tabs, the axis selector and the effect
    // edits test it as well.
    if (mirroring_) return;
    mirroring_ = true;
    auto down = [this](const char* name, bool state) {
        // A button is found by name and changed only if its state differs. A name that belongs to
        // no tool button is passed over.
        if (auto* b = qobject_cast<QToolButton*>(Control(name)); b && b->isChecked() != state)
            b->setChecked(state);
    };
    for (const auto& [tool, name] : kToolButtons)
        down(name, editor_.Tools.IsDown(tool));
    down("XBut", editor_.Axes.X);
    down("YBut", editor_.Axes.Y);
    down("ZBut", editor_.Axes.Z);
    down("ObjectBut", editor_.ObjectBut);
    down("SelectVertexBut", editor_.Mode == ElementMode::Vertices);
    down("SelectFaceBut", editor_.Mode == ElementMode::Faces);
    down("SelectBonesBut", editor_.Mode == ElementMode::Bones);
    // An index that differs is copied from the session; the signal this raises is ignored because
    // mirroring_ is set.
    if (axisCombo_->currentIndex() != editor_.AxisCombo.ItemIndex)
        axisCombo_->setCurrentIndex(editor_.AxisCombo.ItemIndex);
    Panel("VertexOnlyPanel")->setVisible(editor_.Panels.VertexOnlyPanelVisible);
    Panel("FaceOnlyPanel")->setVisible(editor_.Panels.FaceOnlyPanelVisible);
    // The check marks of the commands' items (the display options, the sync, the play-camera views),
    // and the reference model's, follow the session.
    ShowCommandStates();
    ApplyShowReference();
    ApplyToolPage();
    ApplyEffectRange();
    typeIn_->Mirror(editor_.TypeIn);
    ApplyReadout();
    if (frameLabel_->text() != Q(editor_.FrameLabel.Caption))
        frameLabel_->setText(Q(editor_.FrameLabel.Caption));
    if (nameLabel_->text() != Q(editor_.NameLabel.Caption))
        nameLabel_->SetFullText(Q(editor_.NameLabel.Caption));
    CursorChanged(editor_.Cursor);
    // Called here so that any handler that starts or ends a frame button's repeat also starts or
    // stops the timer.
    SyncButTimer();
    ApplyPlayback();
    mirroring_ = false;
}

void TMainForm::CursorChanged(EditorCursor cursor) {
    const int number = static_cast<int>(cursor);
    // Runs after each mouse move, so the cursor is set only when its number changes.
    if (shownCursor_ == number) return;
    shownCursor_ = number;
    client_->setCursor(ScreenCursor(number));
}

void TMainForm::ReleaseEditFocus() {
    // Only text and number edits in this window lose the focus; a focused button, or an edit in
    // another window, keeps it.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this &&
        (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)))
        focus->clearFocus();
}

// Runs the start-up once the form is built. The order is fixed: the session's start, the palette
// mark, the layout, the file from the command line, the closing start-up steps, and the stored
// tool page at the end. Returns false when the session cannot start.
bool TMainForm::FormShow(const std::string& commandLineFile) {
    // The session's start-up (editor/Startup.h): configuration, palette, lighting and painting tables.
    // The preferences apply to the windows as well, and the menus show the key bindings read.
    const StartupResult started =
        StartSession(editor_, editor_.Res().host, dirs_, Screens(), files_, prefs_, [this](const Preferences& p) {
            ApplyPreferences(p);
            RefreshShortcuts();
        });
    if (!started.Ok) {
        close(); // the close sequence runs; the caller ends the program with exit code 1
        return false;
    }
    // Set before LayoutPanes, because RenderSurfaces draws nothing while it is false.
    paletteLoaded_ = true;
    UpdateRecentMenu();
    LayoutPanes();
    // The file is opened after the layout, when the panes have their sizes.
    if (!commandLineFile.empty()) editor_.Doc.OpenCommandLine(commandLineFile);
    // The tool clicks and refreshes at the end of start-up run whether or not there are recent files.
    Run(&Editor::FinishStartup);
    // The stored tool page is shown last: the start-up clicks make the Modify page current.
    ApplyToolPageSetting();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* e) {
    // The document decides whether the window may close; if it refuses, the event is ignored and
    // the window stays open.
    if (editor_.Doc.FormClose()) {
        timeScroll_->setMaximum(65535);
        closeAccepted_ = true;
        e->accept();
    } else {
        e->ignore();
    }
}

void TMainForm::keyPressEvent(QKeyEvent* e) {
    const KeyInput key = ToKeyInput(*e);
    // Key 0 means that the Qt key has no counterpart in the session's terms, so Qt's own handling
    // gets the event instead.
    if (key.Key == 0) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    FormKeyDown(key);
}

void TMainForm::keyReleaseEvent(QKeyEvent* e) {
    KeyInput key = ToKeyInput(*e);
    if (key.Key == 0) {
        QMainWindow::keyReleaseEvent(e);
        return;
    }
    // A modifier's own release may still report the modifier as held.
    if (e->key() == Qt::Key_Alt) key.Alt = false;
    FormKeyUp(key);
}

void TMainForm::FormKeyUp(const KeyInput& key) {
    Dispatch([&] { editor_.FormKeyUp(key); });
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e) {
    // Files are taken anywhere on the window; other dragged objects only on the body (the pane
    // area), checked as the drag moves.
    e->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* e) {
    // The event's position is relative to the main window, which includes the menu bar, while the
    // panels' rectangles are relative to the client area, so the point is converted before it is
    // compared.
    const QPoint at = client_->mapFrom(this, e->position().toPoint());
    const bool body = client_->rect().contains(at) && !sidePanel_->geometry().contains(at) &&
                      !bottomPanel_->geometry().contains(at);
    if (e->mimeData()->hasUrls() || body)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TMainForm::dropEvent(QDropEvent* e) {
    // A source is set only for drags that began inside this program. Such an object without files
    // just shows its class name in a message: "karst::TDragPanel" becomes "TDragPanel".
    if (e->source() && !e->mimeData()->hasUrls()) {
        const QString cls = QString::fromUtf8(e->source()->metaObject()->className());
        // The class name as the program calls it, without the namespace.
        editor_.Res().host.MessageBox(cls.section(QStringLiteral("::"), -1).toStdString(), "Drop Message",
                                 MsgButtons::Ok);
        e->acceptProposedAction();
        return;
    }
    std::vector<std::string> names;
    // Only files on this machine's file system are taken; a web address, for instance, is skipped.
    // If no file remains the drop is not accepted and the document is not called.
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) names.push_back(u.toLocalFile().toStdString());
    if (names.empty()) return;
    e->acceptProposedAction();
    editor_.Doc.DropFiles(names);
    // DropFiles is called outside Dispatch, so the reference model's check mark is brought up to
    // date here.
    ApplyShowReference();
}

void TMainForm::UpdateRecentMenu() {
    // The separator is shown only when there are recent files to set apart.
    mruBreak_->setVisible(editor_.Doc.HasRecentFiles());
    for (int j = 0; j < Document::kRecentCount; ++j) {
        QAction* a = mru_[static_cast<std::size_t>(j)];
        if (!editor_.Doc.RecentFiles[static_cast<std::size_t>(j)].empty()) {
            a->setText(Q(editor_.Doc.RecentCaption(j)));
            a->setVisible(true);
        } else if (!editor_.Doc.HasRecentFiles()) {
            a->setVisible(false);
        }
    }
}

void TMainForm::RecentFilesChanged() {
    // Trimmed before the menu is updated, so the captions are read from the shortened list.
    TrimRecentFiles(editor_.Doc, prefs_.RecentCount);
    UpdateRecentMenu();
}

void TMainForm::ApplyShowReference() {
    Action("ShowReferenceModel")->setChecked(editor_.Doc.ShowReferenceChecked);
}

void TMainForm::HandleNotification(Notification message) {
    switch (message) {
    // Some messages have work of their own; the others fall through to ControlsChanged, which
    // brings the widgets in line with whatever the session changed.
    case Notification::FrameLabels:
        ApplyFrameLabels();
        break;
    case Notification::Caption:
        setWindowTitle(Q(editor_.Doc.Caption()));
        break;
    case Notification::Repaint:
        PaintNow();
        break;
    default:
        break;
    }
    // The selection sync, the frame ranges and the counters are the session's; the widgets follow.
    ControlsChanged();
}

void TMainForm::Send(Receiver to, Notification message) {
    // The skin editor and the skin painter are the session's: it has told them already.
    if (to == Receiver::Main) HandleNotification(message);
}

void TMainForm::Post(Receiver to, Notification message) {
    // Delivered behind the running command: the session's part first, which then sends the message on.
    QMetaObject::invokeMethod(
        this, [this, to, message] { editor_.DeliverPosted(to, message); }, Qt::QueuedConnection);
}

void TMainForm::SetBusy(bool busy) {
    // Qt keeps override cursors on a stack, so each call with true needs one with false; a missing
    // one would leave the wait cursor showing.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TMainForm::RefreshFrameRanges() {
    // Frames count from 0, so the scroll bar ends at the number of frames less one: 5 frames give
    // a maximum of 4, and none gives 0 instead of -1.
    const int last = std::max(0, editor_.Doc.Main.Header.NumFrames - 1);
    if (!editor_.Doc.Closing) timeScroll_->setMaximum(last);
    // The play range, the effect range and the scroll bar follow the session's.
    ControlsChanged();
}

void TMainForm::EnableFrameButtons() {
    Control("PrevBut")->setEnabled(true);
    Control("NextBut")->setEnabled(true);
}

void TMainForm::SkinSizeChanged(int, int) {}

void TMainForm::ShowSaveProgress(bool shown) {
    if (shown) {
        // The form is set back to its starting state before it appears, so it does not open with
        // the last save's progress.
        saveProgress_->Step(0, 1, std::string());
        saveProgress_->show();
    } else {
        saveProgress_->hide();
    }
}

void TMainForm::SaveProgressStep(int done, int total, const std::string& frameName) {
    saveProgress_->Step(done, total, frameName);
}

bool TMainForm::ImportProgress(std::size_t done, std::size_t total) {
    // The form's answer is handed back unchanged to the importing code.
    return importProgress_->Step(done, total);
}

void TMainForm::ImportEnded() {
    importProgress_->End();
}

std::vector<std::string> TMainForm::ModelPropertyText() const {
    // The lines are made anew from the document at each call; the model properties window gets
    // this function as its source when it is constructed.
    return ModelPropertyLines(editor_.Doc.Main, editor_.Doc.Name);
}

} // namespace karst
