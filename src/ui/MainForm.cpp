#include "ui/MainForm.h"

#include <QPlainTextEdit>

#include "ui/Cursors.h"
#include "ui/DragPanel.h"
#include "ui/HelpForm.h"
#include "ui/InfoForms.h"
#include "ui/KeyTranslate.h"
#include "ui/MeshCommands.h"
#include "ui/SaveProgressForm.h"
#include "ui/SurfaceImage.h"

#include "editor/Layout.h"
#include "editor/ModelCheck.h"
#include "editor/ModelProperties.h"
#include "platform/Host.h"
#include "render/ColourScheme.h"
#include "render/Palette.h"
#include "undo/MainUndoCommand.h"
#include "undo/UndoContext.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <sstream>

// The views are drawn by the renderer once it is part of the build; until then the panes show
// their background.
#if __has_include("render/PaintViews.h")
#define KARST_UI_PAINT_VIEWS 1
#include "editor/Fit.h"
#include "render/PaintViews.h"
#else
#define KARST_UI_PAINT_VIEWS 0
#endif

namespace karst {

namespace {

// The window reached another screen, or (Qt 6.6 on) its screen changed its scale.
bool ChangesDevicePixelRatio(const QEvent* e) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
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
        setMouseTracking(true);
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
        const bool moved = ChangesDevicePixelRatio(e);
        const bool done = QWidget::event(e);
        if (moved) form_->DevicePixelRatioChanged();
        return done;
    }

  private:
    TMainForm* form_;
};

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Shortest decimal text of a float ("16", "0.5").
std::string ShortFloat(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The mail address and web page of the Help menu live in the settings store.
constexpr const char* kMailSetting = "AuthorMail";
constexpr const char* kMailDefault = "karst-editor@users.noreply.example.org";
constexpr const char* kWebSetting = "WebPage";
constexpr const char* kWebDefault = "https://karst-editor.example.org/";
constexpr const char* kMailSubject = "Karst: ";

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), doc_(*this) {
    setObjectName(QStringLiteral("MainForm"));
    for (auto& s : surfaces_)
        s = std::make_unique<TDIBitmap8>();
    resize(657, 608);
    setMinimumSize(kMinWidth, kMinHeight);
    setAcceptDrops(true);
    RegisterScreenCursors();

    client_ = new TClientArea(this);
    client_->setCursor(ScreenCursor(kCursorNorm));
    setCentralWidget(client_);
    BuildMenu();
    BuildSidePanel();
    BuildBottomPanel();

    modelProp_ = new TModelPropForm([this] { return ModelPropertyText(); }, this);
    memo_ = new TMemoForm(this);
    saveProgress_ = new TSaveProgressForm(this);
    about_ = new TAboutForm(this);
    help_ = new THelpForm(QString::fromStdString(CurrentHost().ProgramDirectory()) + QStringLiteral("help"),
                          this);

    // FormCreate
    layoutRatio_ = DevicePixelRatio();
    layout_.PanelWidth = DeviceLength(kSidePanelWidth, layoutRatio_);
    layout_.SplitX = 0.5f;
    layout_.SplitY = 0.5f;
    doc_.FormCreate();
    nameLabel_->setText(QStringLiteral("Frame 1"));
    gridSizeLabel_->setText(Q(ShortFloat(view_.GridSize)));
    doc_.CurrentFrame = 0;
    toolPages_->setCurrentIndex(1);
    ToolPageControlChange(1);
    FitButClick();
    if (auto* v = qobject_cast<QToolButton*>(Control("SelectVertexBut"))) v->click();
    UpdateRecentMenu();

    undo_.Main.Undos.SetMenuObserver([a = Action("Undo")](const std::string& caption, bool enabled) {
        a->setText(Q(caption));
        a->setEnabled(enabled);
    });
    undo_.Main.Redos.SetMenuObserver([a = Action("Redo")](const std::string& caption, bool enabled) {
        a->setText(Q(caption));
        a->setEnabled(enabled);
    });
    butTimer_ = new QTimer(this);
    butTimer_->setObjectName(QStringLiteral("ButTimer"));
    connect(butTimer_, &QTimer::timeout, this, [this] {
        FrameTarget t = MakeFrameTarget();
        ApplyRedraw(frameButtons_.ButTimerTimer(CurrentHost().Milliseconds(), t));
        ApplyFrameLabels();
        butTimer_->setInterval(frameButtons_.ButTimer.Interval);
    });
    for (const char* n : {"NextBut", "PrevBut"})
        Control(n)->installEventFilter(this);
    frameLabel_->installEventFilter(this);
    nameLabel_->installEventFilter(this);

    InstallMeshCommands(*this);
}

TMainForm::~TMainForm() = default;

QAction* TMainForm::Action(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}
QWidget* TMainForm::Control(const std::string& name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}
QMenu* TMainForm::Menu(const std::string& name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}
TDragPanel* TMainForm::Panel(const std::string& name) const {
    auto it = panels_.find(name);
    return it == panels_.end() ? nullptr : it->second;
}
TPanelStack* TMainForm::PlaceHolder(int page) const {
    return placeHolders_[static_cast<std::size_t>(page)];
}

QAction* TMainForm::Item(QMenu* menu, const char* caption, const char* name, bool enabled, bool checkable,
                         bool checked) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    a->setEnabled(enabled);
    a->setCheckable(checkable);
    a->setChecked(checked);
    actions_[name] = a;
    return a;
}

void TMainForm::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto top = [&](const char* caption, const char* name) {
        QMenu* m = bar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromUtf8(name));
        menus_[name] = m;
        return m;
    };
    auto sub = [&](QMenu* parent, const char* caption, const char* name) {
        QMenu* m = parent->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromUtf8(name));
        menus_[name] = m;
        return m;
    };

    QMenu* file = top("&File", "File1");
    connect(Item(file, "&New", "New", true), &QAction::triggered, this, [this] { NewClick(); });
    connect(Item(file, "&Open...", "Open", true), &QAction::triggered, this, [this] { OpenClick(); });
    connect(Item(file, "&Save", "Save", true), &QAction::triggered, this, [this] { SaveClick(); });
    connect(Item(file, "Save &As...", "SaveAs", true), &QAction::triggered, this, [this] { SaveAsClick(); });
    connect(Item(file, "&Merge...", "Merge", static_cast<bool>(doc_.Io().merge)), &QAction::triggered, this,
            [this] { doc_.MergeClick(); });
    connect(Item(file, "Choose Reference Model...", "ChooseReferenceModel", true), &QAction::triggered, this,
            [this] {
                doc_.ChooseReferenceModelClick();
                ApplyShowReference();
            });
    connect(Item(file, "Clear Reference Model", "ClearReferenceModel", true), &QAction::triggered, this,
            [this] {
                doc_.ClearReferenceModelClick();
                ApplyShowReference();
            });
    QMenu* imp = sub(file, "&Import", "Import1");
    // The mesh interchange items are connected by the mesh commands (InstallMeshCommands).
    Item(imp, "Import Append &Verts...", "ImportAppendVerts", false);
    Item(imp, "Import Append &Frames...", "ImportAppendFrames", false);
    Item(imp, "Frame Names from &Text...", "FrameNamesfromText", false);
    QMenu* exp = sub(file, "&Export", "Export1");
    connect(Item(exp, "&Export to MD2...", "ExporttoMD2", true), &QAction::triggered, this, [this] {
        if (!ConfirmExportWithinLimits(doc_.Main, EngineGame::Quake2, doc_.CurrentFrame, CurrentHost()))
            return;
        doc_.ExporttoMD2Click();
        Repaint();
    });
    connect(Item(exp, "Export to MDL...", "ExporttoMDL", true), &QAction::triggered, this, [this] {
        if (ConfirmExportWithinLimits(doc_.Main, EngineGame::Quake, doc_.CurrentFrame, CurrentHost()))
            doc_.ExporttoMDLClick();
    });
    Item(exp, "Export Frame to ASC...", "ExportFrametoASC", false);
    Item(exp, "Export Model to ASC...", "ExportModeltoASC", false);
    Item(exp, "Export Frame to 3DS...", "ExportFrameto3DS", false);
    Item(exp, "Export Model to 3DS...", "ExportModelto3DS", false);
    mruBreak_ = file->addSeparator();
    mruBreak_->setObjectName(QStringLiteral("MRUBreak"));
    actions_["MRUBreak"] = mruBreak_;
    for (int i = 0; i < Document::kRecentCount; ++i) {
        const std::string name = "MRUItem" + std::to_string(i + 1);
        QAction* a = Item(file, name.c_str(), name.c_str(), true);
        connect(a, &QAction::triggered, this, [this, i] { MRUItemAnyClick(i); });
        mru_[static_cast<std::size_t>(i)] = a;
    }
    file->addSeparator();
    connect(Item(file, "E&xit", "Exit", true), &QAction::triggered, this, [this] { ExitClick(); });

    QMenu* edit = top("&Edit", "Edit1");
    connect(Item(edit, "&Undo", "Undo", false), &QAction::triggered, this, [this] { UndoClick(false); });
    connect(Item(edit, "&Redo", "Redo", false), &QAction::triggered, this, [this] { UndoClick(true); });
    edit->addSeparator();
    Item(edit, "&Copy Selected", "CopySelected", false);
    Item(edit, "&Paste", "Paste", false);
    Item(edit, "Paste to Rang&e", "PastetoRange", false);
    edit->addSeparator();
    Item(edit, "C&hange Frame Name...", "ChangeFrameName", false);
    Item(edit, "&Goto Frame...", "GotoFrame", false);
    Item(edit, "A&dd New Frame...", "AddNewFrame", false);
    Item(edit, "Delete Current &Frame...", "DeleteCurrentFrame", false);
    Item(edit, "Delete Frames...", "DeleteFrames", false);
    Item(edit, "&Move Frames...", "MoveFrames", false);
    edit->addSeparator();
    Item(edit, "Select &All", "SelectAll", false);
    Item(edit, "Select &None", "SelectNone", false);
    Item(edit, "Select &Inverse", "SelectInverse", false);
    Item(edit, "Select C&onnected", "SelectConnected", false);
    Item(edit, "Select &Touching", "SelectTouching", false);

    QMenu* view = top("&View", "View1");
    Item(view, "S&kins...", "Skins", false);
    Item(view, "Skin &Painter...", "SkinPainter", false);
    connect(Item(view, "&Model Properties...", "ModelProperties", true), &QAction::triggered, this,
            [this] { ModelPropertiesClick(); });

    QMenu* opt = top("&Options", "Options1");
    // The check marks follow the display options; a click goes to the core first.
    auto display = [this](QMenu* m, const char* caption, const char* name, DisplayItem item) {
        QAction* a = Item(m, caption, name, true, true, IsChecked(display_, item));
        connect(a, &QAction::triggered, this, [this, item] { DisplayItemClick(item); });
        return a;
    };
    auto command = [this](QMenu* m, const char* caption, const char* name, auto handler) {
        connect(Item(m, caption, name, true), &QAction::triggered, this, handler);
    };
    display(opt, "&Vertices Ticks", "VertTicks", DisplayItem::VertTicks);
    display(opt, "Show &Origin", "ShowOrigin", DisplayItem::ShowOrigin);
    display(opt, "Show &Grid", "ShowGrid", DisplayItem::ShowGrid);
    command(opt, "Ground &Plane Position...", "GroundPlanePosition",
            [this] { ApplyRedraw(GroundPlanePosition(view_, CurrentHost())); });
    command(opt, "&Increase Grid Size", "IncreaseGridSize", [this] {
        LabelState l;
        ApplyRedraw(IncreaseGridSize(view_, l));
        gridSizeLabel_->setText(Q(GridSizeCaption(view_)));
    });
    command(opt, "&Decrease Grid Size", "DecreaseGridSize", [this] {
        LabelState l;
        ApplyRedraw(DecreaseGridSize(view_, l));
        gridSizeLabel_->setText(Q(GridSizeCaption(view_)));
    });
    command(opt, "Zoom I&n", "ZoomIn", [this] { ApplyRedraw(ZoomIn(view_)); });
    command(opt, "Zoom Ou&t", "ZoomOut", [this] { ApplyRedraw(ZoomOut(view_)); });
    opt->addSeparator();
    // The two radio groups are shown as such; their checks still come from the display options.
    auto radio = [this](QActionGroup* group, QMenu* m, const char* caption, const char* name,
                        DisplayItem item) {
        QAction* a = Item(m, caption, name, true, true, IsChecked(display_, item));
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, item] { DisplayItemClick(item); });
    };
    QMenu* norms = sub(opt, "&Show Normals", "ShowNormals1");
    auto* normsGroup = new QActionGroup(norms);
    radio(normsGroup, norms, "&None", "NoneNorm", DisplayItem::NoneNorm);
    radio(normsGroup, norms, "&Selected Faces", "SelectedFacesNorm", DisplayItem::SelectedFacesNorm);
    radio(normsGroup, norms, "&All", "AllNorm", DisplayItem::AllNorm);
    QMenu* v2 = sub(opt, "&2D View", "N2DView1");
    display(v2, "&Draw Backfaces", "Draw2DBackfaces", DisplayItem::Draw2DBackfaces);
    v2->addSeparator();
    Item(v2, "Play Camera &XY", "PlayCameraXY", false, true);
    Item(v2, "Play Camera &ZY", "PlayCameraZY", false, true);
    Item(v2, "Play Camera X&Z", "PlayCameraXZ", false, true);
    QMenu* v3 = sub(opt, "&3D View", "N3DView1");
    auto* renderingGroup = new QActionGroup(v3);
    radio(renderingGroup, v3, "&Wireframe", "Wireframe3D", DisplayItem::Wireframe3D);
    radio(renderingGroup, v3, "&Flat Shaded", "FlatShaded3D", DisplayItem::FlatShaded3D);
    radio(renderingGroup, v3, "Gourad Shaded", "GouradShaded3D", DisplayItem::GouradShaded3D);
    radio(renderingGroup, v3, "&Texture Mapped", "TextureMapped3D", DisplayItem::TextureMapped3D);
    radio(renderingGroup, v3, "Texture + Gourad", "TextureGourad3D", DisplayItem::TextureGourad3D);
    v3->addSeparator();
    display(v3, "&Draw Backfaces", "Draw3DBackfaces", DisplayItem::Draw3DBackfaces);
    v3->addSeparator();
    connect(Item(v3, "Show Reference Model", "ShowReferenceModel", true, true), &QAction::triggered, this,
            [this] {
                doc_.ShowReferenceModelClick();
                ApplyShowReference();
            });
    connect(Item(opt, "Sync S&kin Selection", "SyncSkinSelection", true, true), &QAction::triggered, this,
            [this] {
                doc_.SyncSkinSelectionClick();
                Action("SyncSkinSelection")->setChecked(doc_.SyncSkinSelectionChecked);
            });
    opt->addSeparator();
    Item(opt, "&Configure...", "Configure", false);

    QMenu* tools = top("&Tools", "Tools1");
    Item(tools, "Generate &Header File...", "GenerateHeaderFile", false);
    Item(tools, "&Output Bounding Box", "OutputBoundingBox", false);
    connect(Item(tools, "&Memo Window", "MemoWindow", true), &QAction::triggered, this,
            [this] { MemoWindowClick(); });
    connect(Item(tools, "Check Model...", "CheckModel", true), &QAction::triggered, this, [this] {
        for (const auto& line : CheckModelLines(doc_.Main, doc_.CurrentFrame))
            memo_->Memo->appendPlainText(QString::fromStdString(line));
        MemoWindowClick();
    });
    Item(tools, "&Numeric Type In...", "NumericTypeIn", false);
    Item(tools, "Save Camera Animation...", "SaveCameraAnimation", false);

    QMenu* help = top("&Help", "Help1");
    connect(Item(help, "&Contents", "Contents", true), &QAction::triggered, this,
            [this] { ContentsClick(); });
    connect(Item(help, "&Keyword Search", "KeywordSearch", true), &QAction::triggered, this,
            [this] { KeywordSearchClick(); });
    help->addSeparator();
    connect(Item(help, "&About...    ", "About", true), &QAction::triggered, this, [this] { AboutClick(); });
    help->addSeparator();
    connect(Item(help, "&EMail Author", "EMailAuthor1", true), &QAction::triggered, this,
            [this] { EMailAuthor1Click(); });
    connect(Item(help, "&Open Karst Web Page", "OpenKarstWebPage1", true), &QAction::triggered, this,
            [this] { OpenKarstWebPage1Click(); });
}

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
        auto* holder = new TPanelStack(QString::fromUtf8(holders[i]), sheet);
        l->addWidget(holder);
        placeHolders_[static_cast<std::size_t>(i)] = holder;
        toolPages_->addTab(sheet, QString::fromUtf8(tabs[i]));
        if (*hints[i]) toolPages_->setTabToolTip(i, QString::fromUtf8(hints[i]));
        controls_[sheets[i]] = sheet;
    }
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
    // "From" and "To" frame boxes on one row, disabled until the frame tools use them.
    auto rangeRow = [this](TDragPanel* p, const char* from, const char* to) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        for (const char* name : {from, to}) {
            auto* box = new QSpinBox(row);
            box->setObjectName(QString::fromUtf8(name));
            box->setRange(0, 0);
            box->setEnabled(false);
            box->setToolTip(name == from ? QStringLiteral("From") : QStringLiteral("To"));
            h->addWidget(box);
            controls_[name] = box;
        }
        p->AddWidget(row);
    };
    TDragPanel* basic = panel(0, "BasicCreatePanel", "");
    button(basic, "CreateVertexBut", "Create Vertex", false, true);
    button(basic, "BuildFaceBut", "Build Face", false, true);
    TDragPanel* ext = panel(0, "ExtendedCreatePanel", "");
    button(ext, "CreateFanBut", "Create Fan", false, true);
    button(ext, "CreateStripBut", "Create Strip", false, true);

    TDragPanel* std_ = panel(1, "StandardToolPanel", "Standard");
    button(std_, "SelectBut", "Select", true, true);
    button(std_, "MoveBut", "Move", false, true);
    button(std_, "RotateBut", "Rotate", false, true);
    button(std_, "ScaleBut", "Scale", false, true);
    button(std_, "XBut", "X", false, true, false);
    button(std_, "YBut", "Y", false, true, false);
    button(std_, "ZBut", "Z", false, true, false);
    TDragPanel* face = panel(1, "FaceOnlyPanel", "Face Mod.");
    button(face, "FlipNormalsBut", "Flip Normals", false);
    button(face, "UnifyNormalsBut", "Unify Normals", false);
    button(face, "TurnEdgeBut", "Turn Edge", false);
    button(face, "SubdivideBut", "Subdivide", false);
    button(face, "ExtrudeBut", "Extrude", false);
    TDragPanel* vert = panel(1, "VertexOnlyPanel", "Vertex Mod.");
    button(vert, "WeldBut", " Weld Selected", false);
    TDragPanel* gen = panel(1, "ToolModPanel", "General Mod.");
    button(gen, "MirrorBut", "Mirror", false);
    button(gen, "DeleteBut", "Del. Selected", false);
    TDragPanel* eff = panel(1, "EffectPanel", "Effect Range");
    auto* effCheck = new QCheckBox(QStringLiteral("Effect Range"));
    effCheck->setObjectName(QStringLiteral("EffectRangeCheck"));
    effCheck->setEnabled(false);
    eff->AddWidget(effCheck);
    controls_["EffectRangeCheck"] = effCheck;
    rangeRow(eff, "EffectMinEdit", "EffectMaxEdit");

    TDragPanel* bones = panel(2, "BonePanel", "Bones");
    button(bones, "CreateBoneBut", "Create Bone", false, true);
    button(bones, "SelectBoneBut", "Select Bone", false, true);
    button(bones, "MoveBoneBut", "Move Bone", false, true);
    button(bones, "LinkBoneBut", "Link Verts", false, true);

    TDragPanel* vis = panel(3, "VisibilityPanel", "Visibility");
    button(vis, "HideSelectedBut", "Hide Selected", false);
    button(vis, "HideUnselectedBut", "Hide UnSel", false);
    button(vis, "UnhideAllBut", "UnHide All", false);
    TDragPanel* cam = panel(3, "CameraControlPanel", "Camera");
    button(cam, "PlayBut", "Play Cam.", false, true);
    button(cam, "InterpolateBut", "Interpolate", false, true);
    auto* fps = new QSpinBox;
    fps->setObjectName(QStringLiteral("FPSEdit"));
    fps->setPrefix(QStringLiteral("FPS "));
    fps->setRange(1, 100);
    fps->setValue(10);
    fps->setEnabled(false);
    cam->AddWidget(fps);
    controls_["FPSEdit"] = fps;
    rangeRow(cam, "MinAnimEdit", "MaxAnimEdit");
    // The play range's boxes are edit and up-down in one.
    controls_["MinAnimUpDown"] = controls_["MinAnimEdit"];
    controls_["MaxAnimUpDown"] = controls_["MaxAnimEdit"];
    TDragPanel* dbg = panel(3, "DebugViewPanel", "Debug");
    for (const char* name : {"KeyLabel", "CountLabel"}) {
        auto* l = new QLabel(QStringLiteral("0"));
        l->setObjectName(QString::fromUtf8(name));
        dbg->AddWidget(l);
        controls_[name] = l;
    }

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
    prev->setToolTip(QStringLiteral("Previos Frame (-)"));
    prev->setEnabled(false);
    auto* next = new QToolButton(panel1);
    next->setObjectName(QStringLiteral("NextBut"));
    next->setText(QStringLiteral(">"));
    next->setToolTip(QStringLiteral("Next Frame (+)"));
    next->setEnabled(false);
    frameLabel_ = new QLabel(QStringLiteral("0"), panel1);
    frameLabel_->setObjectName(QStringLiteral("FrameLabel"));
    frameLabel_->setToolTip(QStringLiteral("Current Frame"));
    frameLabel_->setAlignment(Qt::AlignCenter);
    nameLabel_ = new QLabel(panel1);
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
    connect(fit, &QPushButton::clicked, this, [this] { FitButClick(); });
    connect(fitSel, &QPushButton::clicked, this, [this] { FitSelectedButClick(); });
}

void TMainForm::BuildBottomPanel() {
    bottomPanel_ = new QWidget(client_);
    bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel_->setAutoFillBackground(true);
    controls_["BottomPanel"] = bottomPanel_;
    timeScroll_ = new QScrollBar(Qt::Horizontal, bottomPanel_);
    timeScroll_->setObjectName(QStringLiteral("TimeScroll"));
    timeScroll_->setGeometry(1, 1, 100, 16);
    timeScroll_->setRange(0, 0);
    controls_["TimeScroll"] = timeScroll_;
    auto* row = new QWidget(bottomPanel_);
    row->setGeometry(0, 18, 2000, 22);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(2, 0, 2, 0);
    h->setSpacing(4);
    auto label = [&](const char* name, const char* text, int minWidth = 0) {
        auto* l = new QLabel(QString::fromUtf8(text), row);
        l->setObjectName(QString::fromUtf8(name));
        if (minWidth) l->setMinimumWidth(minWidth);
        controls_[name] = l;
        h->addWidget(l);
        return l;
    };
    label("Label1", "Select Mode:");
    auto* modeGroup = new QButtonGroup(this);
    for (auto [name, caption, enabled] :
         {std::tuple{"SelectVertexBut", "Vertex", true}, std::tuple{"SelectFaceBut", "Face", true},
          std::tuple{"SelectBonesBut", "Bones", false}}) {
        auto* b = new QToolButton(row);
        b->setObjectName(QString::fromUtf8(name));
        b->setText(QString::fromUtf8(caption));
        b->setCheckable(true);
        b->setEnabled(enabled);
        modeGroup->addButton(b);
        controls_[name] = b;
        h->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this] { Repaint(); });
    }
    label("XLabel", "0", 44);
    label("YLabel", "0", 44);
    label("ZLabel", "0", 44);
    label("SelectedLabel", "0", 28)->setToolTip(QStringLiteral("Selected"));
    label("VisibleLabel", "0", 28)->setToolTip(QStringLiteral("Visible"));
    label("TotalLabel", "0", 28)->setToolTip(QStringLiteral("Total"));
    gridSizeCaption_ = label("Label3", "Grid Size:");
    gridSizeLabel_ = label("GridSizeLabel", "16", 24);
    auto* pan = new QToolButton(row);
    pan->setObjectName(QStringLiteral("PanViewsBut"));
    pan->setText(QStringLiteral("Pan Views"));
    pan->setToolTip(QStringLiteral("Set Pan Views mode On/Off (P)"));
    pan->setCheckable(true);
    controls_["PanViewsBut"] = pan;
    h->addWidget(pan);
    h->addStretch(1);
}

ClientArea TMainForm::Client() const {
    const qreal r = layoutRatio_;
    return {DeviceLength(client_->width(), r), DeviceLength(client_->height(), r),
            DeviceLength(kBottomPanelHeight, r)};
}

qreal TMainForm::DevicePixelRatio() const {
    return client_->devicePixelRatioF();
}

void TMainForm::DevicePixelRatioChanged() {
    // A screen change can reach the client area while the window is still being built.
    if (bottomPanel_ && timeScroll_ && DevicePixelRatio() != layoutRatio_) RecomputeLayout();
}

void TMainForm::ClientResized() {
    const int w = client_->width();
    const int hgt = client_->height();
    sidePanel_->setGeometry(0, 0, kSidePanelWidth, hgt - kBottomPanelHeight);
    bottomPanel_->setGeometry(0, hgt - kBottomPanelHeight, w, kBottomPanelHeight);
    RecomputeLayout();
}

void TMainForm::LayoutPanes() {
    layoutRatio_ = DevicePixelRatio();
    layout_.PanelWidth = DeviceLength(kSidePanelWidth, layoutRatio_);
    Relayout(layout_, Client());
    if (paletteLoaded_)
        for (int i = 0; i < 4; ++i) {
            const PaneRect r = PaneRectOf(layout_, i);
            surfaces_[static_cast<std::size_t>(i)]->SetSize(std::max(1, r.Width), std::max(1, r.Height));
        }
}

void TMainForm::RecomputeLayout() {
    LayoutPanes();
    if (!doc_.Closing) {
        const StripLayout strip =
            LayoutBottomStrip(width(), bottomPanel_->width(), doc_.Main.Header.NumFrames);
        timeScroll_->setFixedWidth(std::max(1, strip.TimeScrollWidth));
        timeScroll_->setMaximum(std::max(0, strip.TimeScrollMax));
        gridSizeCaption_->setVisible(strip.GridSizeVisible);
        gridSizeLabel_->setVisible(strip.GridSizeVisible);
    }
    Repaint();
}

void TMainForm::RenderSurfaces() {
    if (!paletteLoaded_) return;
#if KARST_UI_PAINT_VIEWS
    PaintViewsInput in;
    in.model = &doc_.Main;
    in.params = &view_;
    in.flat.ticks = display_.VertTicks;
    in.flat.origin = display_.ShowOrigin;
    in.flat.backfaces = display_.Draw2DBackfaces;
    const CameraViewSettings cs = FillCameraViewSettings(display_, view_, SelectionMode());
    in.flat.normals = static_cast<std::uint8_t>(cs.Normals);
    in.flat.selectionMode = static_cast<std::uint8_t>(SelectionMode());
    in.flat.bonesPage = toolPages_->currentIndex() == 2;
    in.camera.shading = static_cast<std::uint8_t>(cs.Lighting);
    in.camera.fill = static_cast<std::uint8_t>(cs.Fill);
    in.camera.normals = static_cast<std::uint8_t>(cs.Normals);
    in.camera.grid = cs.ShowGrid ? 1 : 0;
    in.camera.cullBackFaces = cs.CullBackFaces ? 1 : 0;
    in.camera.origin = cs.ShowOrigin ? 1 : 0;
    in.camera.ticks = cs.VertexTicks ? 1 : 0;
    in.camera.selectionMode = static_cast<std::uint8_t>(cs.SelectionMode);
    SetCameraView(in.camera, view_);
    in.scene.reference = doc_.ShownReference;
    const std::array<TDIBitmap8*, 4> order = {surfaces_[kPaneXY].get(), surfaces_[kPaneZY].get(),
                                              surfaces_[kPaneXZ].get(), surfaces_[kPaneCamera].get()};
    PaintViews(order, in, redraw_, cameraState_);
#else
    for (auto& s : surfaces_)
        s->Clear(CurrentColourScheme()[SchemeColour::Background]);
#endif
}

void TMainForm::Repaint() {
    RenderSurfaces();
    client_->update();
}

void TMainForm::ApplyRedraw(const RedrawRequest& r) {
    if (!r.Repaint) return;
#if KARST_UI_PAINT_VIEWS
    for (int i = 0; i < 4; ++i)
        redraw_.redraw[static_cast<std::size_t>(i)] = r.Panes[static_cast<std::size_t>(i)];
#endif
    if (r.FrameLabelsNow) ApplyFrameLabels();
    Repaint();
}

void TMainForm::PaintPanes(QPainter& p) {
    // A ratio change that came without its event is caught here, before stale surfaces are shown.
    if (DevicePixelRatio() != layoutRatio_) {
        LayoutPanes();
        RenderSurfaces();
    }
    p.fillRect(client_->rect(), Qt::black);
    for (int i = 0; i < 4; ++i) {
        const TDIBitmap8& s = *surfaces_[static_cast<std::size_t>(i)];
        const QImage img = SurfaceImage(s, layoutRatio_);
        if (img.isNull()) continue;
        const PaneRect r = PaneRectOf(layout_, i);
        p.drawImage(LogicalRect(QRect(r.Left, r.Top, r.Width, r.Height), layoutRatio_).topLeft(), img);
    }
    if (paletteLoaded_ && firstPaint_) {
        auto handler = std::move(firstPaint_);
        firstPaint_ = nullptr;
        QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
    }
}

QRect TMainForm::PaneScreenRect(int pane) const {
    const PaneRect r = PaneRectOf(layout_, pane);
    const QRectF l = LogicalRect(QRect(r.Left, r.Top, r.Width, r.Height), layoutRatio_);
    return QRect(client_->mapToGlobal(l.topLeft()).toPoint(), l.size().toSize());
}

namespace {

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

} // namespace

void TMainForm::PaneMouseDown(QMouseEvent* e) {
    PaneMouseDown(ToMouseInput(e, ChangedButton(e), layoutRatio_));
}
void TMainForm::PaneMouseMove(QMouseEvent* e) {
    PaneMouseMove(ToMouseInput(e, MouseButton::None, layoutRatio_));
}
void TMainForm::PaneMouseUp(QMouseEvent* e) {
    PaneMouseUp(ToMouseInput(e, ChangedButton(e), layoutRatio_));
}

void TMainForm::PaneMouseDown(const MouseInput& in) {
    const auto* pan = qobject_cast<QToolButton*>(Control("PanViewsBut"));
    if (drag_ == Drag::None && StartsSplitDrag(layout_, in)) {
        drag_ = Drag::Split;
        SplitDragTo(layout_, Client(), in.X, in.Y);
        RecomputeLayout();
    } else if (drag_ == Drag::None && StartsPanDrag(in, pan && pan->isChecked())) {
        drag_ = Drag::Pan;
        dragPane_ = PaneAt(layout_, in.X, in.Y);
    }
    lastX_ = in.X;
    lastY_ = in.Y;
    SetReadoutColour(readout_, drag_ == Drag::None);
    ApplyReadout();
}

void TMainForm::PaneMouseMove(const MouseInput& in) {
    const int dx = in.X - lastX_;
    const int dy = in.Y - lastY_;
    lastX_ = in.X;
    lastY_ = in.Y;
    switch (drag_) {
    case Drag::Split:
        SplitDragTo(layout_, Client(), in.X, in.Y);
        RecomputeLayout();
        break;
    case Drag::Pan:
        ApplyRedraw(PanDragStep(view_, dragPane_, in, dx, dy));
        break;
    case Drag::None:
        UpdateCoordinateReadout(readout_, layout_, view_, in.X, in.Y, true);
        ApplyReadout();
        break;
    }
}

void TMainForm::PaneMouseUp(const MouseInput& in) {
    if (!in.Left && !in.Right && !in.Middle) drag_ = Drag::None;
    SetReadoutColour(readout_, drag_ == Drag::None);
    ApplyReadout();
}

void TMainForm::ApplyReadout() {
    const std::pair<const char*, const LabelState*> labels[3] = {
        {"XLabel", &readout_.XLabel}, {"YLabel", &readout_.YLabel}, {"ZLabel", &readout_.ZLabel}};
    for (const auto& [name, state] : labels) {
        auto* l = qobject_cast<QLabel*>(Control(name));
        if (!l) continue;
        l->setText(Q(state->Caption));
        l->setStyleSheet(state->Colour == LabelColour::Red ? QStringLiteral("color: red;") : QString());
    }
}

int TMainForm::SelectionMode() const {
    if (auto* b = qobject_cast<QToolButton*>(Control("SelectFaceBut")); b && b->isChecked()) return 1;
    if (auto* b = qobject_cast<QToolButton*>(Control("SelectBonesBut")); b && b->isChecked()) return 2;
    return 0;
}

void TMainForm::FitButClick() {
#if KARST_UI_PAINT_VIEWS
    karst::FitAll(view_, layout_, doc_.Main, static_cast<std::uint8_t>(SelectionMode()));
#endif
    Repaint();
}

void TMainForm::FitSelectedButClick() {
#if KARST_UI_PAINT_VIEWS
    karst::FitSelected(view_, layout_, doc_.Main, static_cast<std::uint8_t>(SelectionMode()));
#endif
    Repaint();
}

FrameTarget TMainForm::MakeFrameTarget() {
    const auto* play = qobject_cast<QToolButton*>(Control("PlayBut"));
    return FrameTarget{doc_.Main,        doc_.ShownReference, doc_.CurrentFrame,
                       frameLabelState_, nameLabelState_,     play && play->isChecked()};
}

void TMainForm::ApplyFrameLabels() {
    frameLabel_->setText(Q(frameLabelState_.Caption));
    nameLabel_->setText(Q(nameLabelState_.Caption));
    frameLabel_->repaint();
    nameLabel_->repaint();
}

bool TMainForm::eventFilter(QObject* o, QEvent* e) {
    const bool next = o == Control("NextBut");
    const bool prev = o == Control("PrevBut");
    if ((next || prev) && static_cast<QWidget*>(o)->isEnabled()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            FrameTarget t = MakeFrameTarget();
            ApplyRedraw(frameButtons_.MouseDown(next ? FrameButton::Next : FrameButton::Prev,
                                                ChangedButton(me), CurrentHost().Milliseconds(), t));
            ApplyFrameLabels();
            if (frameButtons_.ButTimer.Enabled) butTimer_->start(frameButtons_.ButTimer.Interval);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            frameButtons_.MouseUp();
            butTimer_->stop();
        }
    } else if ((o == frameLabel_ || o == nameLabel_) && e->type() == QEvent::MouseButtonPress) {
        // Goto Frame belongs to the frame commands; the press is recognised here.
        (void)FrameLabelMouseDown(ChangedButton(static_cast<QMouseEvent*>(e)));
    }
    return QMainWindow::eventFilter(o, e);
}

void TMainForm::DisplayItemClick(DisplayItem item) {
    const RedrawRequest r =
        ClickDisplayItem(display_, item, isActiveWindow() || QApplication::activeWindow() == nullptr);
    const std::pair<DisplayItem, const char*> items[] = {
        {DisplayItem::VertTicks, "VertTicks"},
        {DisplayItem::ShowOrigin, "ShowOrigin"},
        {DisplayItem::ShowGrid, "ShowGrid"},
        {DisplayItem::Draw2DBackfaces, "Draw2DBackfaces"},
        {DisplayItem::Draw3DBackfaces, "Draw3DBackfaces"},
        {DisplayItem::Wireframe3D, "Wireframe3D"},
        {DisplayItem::FlatShaded3D, "FlatShaded3D"},
        {DisplayItem::GouradShaded3D, "GouradShaded3D"},
        {DisplayItem::TextureMapped3D, "TextureMapped3D"},
        {DisplayItem::TextureGourad3D, "TextureGourad3D"},
        {DisplayItem::NoneNorm, "NoneNorm"},
        {DisplayItem::SelectedFacesNorm, "SelectedFacesNorm"},
        {DisplayItem::AllNorm, "AllNorm"},
    };
    for (const auto& [it, name] : items)
        if (QAction* a = Action(name)) a->setChecked(IsChecked(display_, it));
    ApplyRedraw(r);
}

void TMainForm::UndoClick(bool redo) {
    UndoList& list = redo ? undo_.Main.Redos : undo_.Main.Undos;
    const UndoContext ctx{doc_.Main, doc_.ShownReference, doc_.CurrentFrame};
    if (RunMainUndoCommand(list, ctx)) Repaint();
}

void TMainForm::ToolPageControlChange(int index) {
    drag_ = Drag::None; // the interaction becomes idle
    if (auto* b = qobject_cast<QToolButton*>(Control("CreateVertexBut"))) b->setChecked(false);
    if (auto* b = qobject_cast<QToolButton*>(Control("BuildFaceBut"))) b->setChecked(false);
    TDragPanel* standard = Panel("StandardToolPanel");
    if (index >= 1 && index <= 3 && standard && standard->Stack() &&
        standard->Stack()->window() == window()) {
        TPanelStack* dest = PlaceHolder(index);
        if (standard->Stack() != dest) {
            if (dest->Count() > 0)
                TPanelStack::Place(standard, dest->PanelAt(0), true);
            else
                dest->Append(standard);
        }
    }
    Repaint();
}

bool TMainForm::FormShow(const std::string& commandLineFile) {
    Host& host = CurrentHost();
    files_ = ReadSupportFileNames(host);
    const std::string dir = host.ProgramDirectory();
    if (!LoadProgramPalette(dir, files_.PalFile)) {
        close(); // the close sequence runs; the caller ends the program with exit code 1
        return false;
    }
    for (auto& s : surfaces_)
        s->SetPalette(ProgramPalette().data(), false);
    paletteLoaded_ = true;
    LoadLightingTable(*surfaces_[kPaneCamera], dir, files_.LightFile);
    Send(Receiver::SkinPainter, kNotifyLoadPaintTable);
    readout_.XLabel.Caption = readout_.YLabel.Caption = readout_.ZLabel.Caption = "0";
    ApplyReadout();
    doc_.Shown = true;
    UpdateRecentMenu();
    RecomputeLayout();
    if (!commandLineFile.empty()) doc_.OpenCommandLine(commandLineFile);
    // The tool clicks and refreshes at the end of start-up run whether or not there are recent files.
    if (auto* sel = qobject_cast<QToolButton*>(Control("SelectBut"))) sel->setChecked(true);
    RefreshFrameRanges();
    Repaint();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* e) {
    if (doc_.FormClose()) {
        timeScroll_->setMaximum(65535);
        closeAccepted_ = true;
        e->accept();
    } else {
        e->ignore();
    }
}

void TMainForm::keyPressEvent(QKeyEvent* e) {
    const KeyInput key = ToKeyInput(*e);
    if (key.Key == 0) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    FormKeyDown(key);
}

void TMainForm::FormKeyDown(const KeyInput& key) {
    if (auto* l = qobject_cast<QLabel*>(Control("KeyLabel"))) l->setText(QString::number(key.Key));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e) {
    // Files are taken anywhere on the window; other dragged objects only on the body (the pane
    // area), checked as the drag moves.
    e->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* e) {
    const QPoint at = client_->mapFrom(this, e->position().toPoint());
    const bool body = client_->rect().contains(at) && !sidePanel_->geometry().contains(at) &&
                      !bottomPanel_->geometry().contains(at);
    if (e->mimeData()->hasUrls() || body)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TMainForm::dropEvent(QDropEvent* e) {
    if (e->source() && !e->mimeData()->hasUrls()) {
        const QString cls = QString::fromUtf8(e->source()->metaObject()->className());
        // The class name as the program calls it, without the namespace.
        CurrentHost().MessageBox(cls.section(QStringLiteral("::"), -1).toStdString(), "Drop Message",
                                 MsgButtons::Ok);
        e->acceptProposedAction();
        return;
    }
    std::vector<std::string> names;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) names.push_back(u.toLocalFile().toStdString());
    if (names.empty()) return;
    e->acceptProposedAction();
    doc_.DropFiles(names);
    ApplyShowReference();
}

void TMainForm::UpdateRecentMenu() {
    mruBreak_->setVisible(doc_.HasRecentFiles());
    for (int j = 0; j < Document::kRecentCount; ++j) {
        QAction* a = mru_[static_cast<std::size_t>(j)];
        if (!doc_.RecentFiles[static_cast<std::size_t>(j)].empty()) {
            a->setText(Q(doc_.RecentCaption(j)));
            a->setVisible(true);
        } else if (!doc_.HasRecentFiles()) {
            a->setVisible(false);
        }
    }
}

void TMainForm::RecentFilesChanged() {
    UpdateRecentMenu();
}

void TMainForm::ApplyShowReference() {
    Action("ShowReferenceModel")->setChecked(doc_.ShowReferenceChecked);
}

void TMainForm::HandleNotification(int message) {
    switch (message) {
    case kNotifyFrameLabels:
        nameLabel_->setText(doc_.Main.FrameNames.empty() ? QString()
                                                         : Q(NameToString(doc_.Main.FrameNames[0])));
        frameLabel_->setText(QString::number(doc_.CurrentFrame));
        break;
    case kNotifyCaption:
        setWindowTitle(Q(doc_.Caption()));
        break;
    case kNotifyRepaint:
        Repaint();
        break;
    case kNotifyStopPlayback:
        if (auto* b = qobject_cast<QToolButton*>(Control("PlayBut")); b && b->isChecked())
            b->setChecked(false);
        break;
    case kNotifySelectionSync:
        if (doc_.SyncSkinSelectionChecked)
            for (TModelTriangle& t : doc_.Main.Tris)
                t.SkinSelected = t.Selected;
        break;
    case kNotifyFrameRanges:
        RefreshFrameRanges();
        HandleNotification(kNotifySelectionSync);
        break;
    case kNotifyPlayRangeReset:
        if (auto* mx = qobject_cast<QSpinBox*>(Control("MaxAnimUpDown"))) {
            mx->setMaximum(std::max(0, doc_.Main.Header.NumFrames - 1));
            mx->setValue(mx->maximum());
        }
        if (auto* mn = qobject_cast<QSpinBox*>(Control("MinAnimUpDown"))) mn->setValue(0);
        break;
    case kNotifyCommitWork:
        if (doc_.CurrentFrame >= 0 && doc_.CurrentFrame < doc_.Main.Header.NumFrames)
            doc_.Main.CommitWorkVerts(doc_.CurrentFrame);
        break;
    default:
        break;
    }
}

void TMainForm::Send(Receiver to, int message) {
    if (to == Receiver::Main) HandleNotification(message);
}

void TMainForm::Post(Receiver to, int message) {
    QMetaObject::invokeMethod(
        this, [this, to, message] { Send(to, message); }, Qt::QueuedConnection);
}

void TMainForm::SetBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TMainForm::RefreshFrameRanges() {
    const int last = std::max(0, doc_.Main.Header.NumFrames - 1);
    if (!doc_.Closing) timeScroll_->setMaximum(last);
    // Positions outside the new limits are brought into them.
    for (const char* name : {"MinAnimEdit", "MaxAnimEdit", "EffectMinEdit", "EffectMaxEdit"})
        if (auto* box = qobject_cast<QSpinBox*>(Control(name))) box->setMaximum(last);
}

void TMainForm::EnableFrameButtons() {
    Control("PrevBut")->setEnabled(true);
    Control("NextBut")->setEnabled(true);
}

void TMainForm::SkinSizeChanged(int, int) {}

void TMainForm::ShowSaveProgress(bool shown) {
    if (shown) {
        saveProgress_->Step(0, 1, std::string());
        saveProgress_->show();
    } else {
        saveProgress_->hide();
    }
}

void TMainForm::SaveProgressStep(int done, int total, const std::string& frameName) {
    saveProgress_->Step(done, total, frameName);
}
void TMainForm::ClearUndoLists() {
    undo_.Main.Clear();
    undo_.Skin.Clear();
}
void TMainForm::WriteKeyBindings() {}
void TMainForm::SaveConfiguration() {
    WriteSupportFileNames(CurrentHost(), files_);
}

std::vector<std::string> TMainForm::ModelPropertyText() const {
    return ModelPropertyLines(doc_.Main, doc_.Name);
}

void TMainForm::ModelPropertiesClick() {
    modelProp_->show();
    modelProp_->raise();
}

void TMainForm::MemoWindowClick() {
    memo_->show();
    memo_->raise();
}

void TMainForm::AboutClick() {
    about_->exec();
}

void TMainForm::ContentsClick() {
    help_->ShowContents();
}
void TMainForm::KeywordSearchClick() {
    help_->ShowKeywordSearch();
}

void TMainForm::EMailAuthor1Click() {
    Host& host = CurrentHost();
    const std::string mail = host.ReadSetting(kMailSetting).value_or(kMailDefault);
    host.OpenUrl("mailto:" + mail +
                 "?subject=" + QUrl::toPercentEncoding(QString::fromUtf8(kMailSubject)).toStdString());
}

void TMainForm::OpenKarstWebPage1Click() {
    Host& host = CurrentHost();
    host.OpenUrl(host.ReadSetting(kWebSetting).value_or(kWebDefault));
}

} // namespace karst
