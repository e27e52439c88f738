#pragma once
// TMainForm: the editor's main window. It builds the menu, the side panel with the tool pages, the
// bottom strip and the four panes; it turns Qt input into plain input once, hands every command to
// the document and the editor core, and shows the core's surfaces. It holds no model arithmetic.
#include "editor/DisplayMenu.h"
#include "editor/Document.h"
#include "editor/FrameButtons.h"
#include "editor/InputEvent.h"
#include "editor/Navigation.h"
#include "editor/SupportFiles.h"
#include "render/DIBitmap8.h"
#include "render/ViewParams.h"
#include "undo/UndoPair.h"
#if __has_include("render/PaintViews.h")
#include "render/PaintViews.h"
#endif

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace karst {

class TAboutForm;
class TClientArea;
class TDragPanel;
class THelpForm;
class TMemoForm;
class TModelPropForm;
class TPanelStack;
class TSaveProgressForm;

class TMainForm : public QMainWindow, public DocumentView {
    Q_OBJECT
  public:
    static constexpr int kMinWidth = 450;
    static constexpr int kMinHeight = 435;
    static constexpr int kBottomPanelHeight = 42;
    static constexpr int kSidePanelWidth = 100;

    // Runs the create handler: start-up model, fresh document, panels arranged, "Fit All".
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The show handler, run once after the window is shown: support files, palette, lighting
    // table, the command-line model, the recent files. False when the palette is missing: the
    // close sequence has run and the program ends with exit code 1.
    bool FormShow(const std::string& commandLineFile = {});

    Document& Doc() { return doc_; }
    ViewParams& View() { return view_; }
    // The pane layout, the surfaces and every pointer position handed to the pane handlers are in
    // device pixels: the widgets' logical units times DevicePixelRatio, lengths truncated, pointer
    // positions rounded back to the device pixel they came from.
    const PaneLayout& Layout() const { return layout_; }
    const SupportFileNames& SupportFiles() const { return files_; }
    UndoLists& Undo() { return undo_; }
    const DisplayOptions& Display() const { return display_; }
    const TDIBitmap8& PaneSurface(int pane) const { return *surfaces_[static_cast<std::size_t>(pane)]; }

    // Menu items and controls by component name ("New", "MRUItem1", "FitBut" ...), null if none.
    QAction* Action(const std::string& name) const;
    QWidget* Control(const std::string& name) const;
    QMenu* Menu(const std::string& name) const;

    // Called once, after the panes have first been painted with the palette loaded.
    void SetFirstPaintHandler(std::function<void()> handler) { firstPaint_ = std::move(handler); }
    // The rectangle of a pane on the screen, in logical (global widget) coordinates.
    QRect PaneScreenRect(int pane) const;
    // The device pixel ratio of the screen the panes are shown on.
    qreal DevicePixelRatio() const;
    // Lays the panes out again when the ratio differs from the one of the current layout (the window
    // moved to another screen, or the screen's scale changed).
    void DevicePixelRatioChanged();

    // The notification handler of the main window.
    void HandleNotification(int message);

    // Commands (menu and button handlers).
    void NewClick() { doc_.NewClick(); }
    // Loads hide the reference model; the menu check follows.
    void OpenClick() {
        doc_.OpenClick();
        ApplyShowReference();
    }
    void SaveClick() { doc_.SaveClick(); }
    void SaveAsClick() { doc_.SaveAsClick(); }
    void MRUItemAnyClick(int index) {
        doc_.MRUItemAnyClick(index);
        ApplyShowReference();
    }
    void ExitClick() { close(); }
    void ModelPropertiesClick();
    void MemoWindowClick();
    void AboutClick();
    void ContentsClick();
    void KeywordSearchClick();
    void EMailAuthor1Click();
    void OpenKarstWebPage1Click();
    void ToolPageControlChange(int index);
    void FitButClick();
    void Repaint();

    // DocumentView
    void Send(Receiver to, int message) override;
    void Post(Receiver to, int message) override;
    void SetBusy(bool busy) override;
    void RefreshFrameRanges() override;
    void RecomputeLayout() override;
    void EnableFrameButtons() override;
    void FitAll() override { FitButClick(); }
    void RecentFilesChanged() override;
    void SkinSizeChanged(int width, int height) override;
    void ClearUndoLists() override;
    void WriteKeyBindings() override;
    void SaveConfiguration() override;
    void ShowSaveProgress(bool shown) override;
    void SaveProgressStep(int done, int total, const std::string& frameName) override;

    // The model properties lines of the main model and the document name.
    std::vector<std::string> ModelPropertyText() const;

    TDragPanel* Panel(const std::string& name) const;
    TPanelStack* PlaceHolder(int page) const;
    TAboutForm* AboutForm() const { return about_; }
    TModelPropForm* ModelPropForm() const { return modelProp_; }
    TMemoForm* MemoForm() const { return memo_; }
    THelpForm* HelpForm() const { return help_; }
    TSaveProgressForm* SaveProgressForm() const { return saveProgress_; }

    // Pane input at the window edge (client coordinates).
    void PaneMouseDown(QMouseEvent* e);
    void PaneMouseMove(QMouseEvent* e);
    void PaneMouseUp(QMouseEvent* e);
    // Key input reaching the window (no menu item took it): shown in the Debug panel's key label;
    // dispatching it through the command bindings comes with them.
    void FormKeyDown(const KeyInput& key);
    void PaneMouseDown(const MouseInput& in);
    void PaneMouseMove(const MouseInput& in);
    void PaneMouseUp(const MouseInput& in);
    // 0 vertices, 1 faces, 2 bones: the "Select Mode:" button that is down.
    int SelectionMode() const;
    void FitSelectedButClick();
    void PaintPanes(QPainter& p);
    void ClientResized();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void BuildMenu();
    void BuildSidePanel();
    void BuildBottomPanel();
    QAction* Item(QMenu* menu, const char* caption, const char* name, bool enabled, bool checkable = false,
                  bool checked = false);
    void UpdateRecentMenu();
    void RenderSurfaces();
    void LayoutPanes();
    void ApplyShowReference();
    void ApplyRedraw(const RedrawRequest& r);
    void ApplyReadout();
    void ApplyFrameLabels();
    void DisplayItemClick(DisplayItem item);
    FrameTarget MakeFrameTarget();
    ClientArea Client() const;
    void UndoClick(bool redo);

    Document doc_;
    ViewParams view_;
    PaneLayout layout_;
    SupportFileNames files_;
    DisplayOptions display_;
    FrameButtons frameButtons_;
    CoordinateReadout readout_;
    LabelState frameLabelState_;
    LabelState nameLabelState_;
    UndoLists undo_;
    // The pane drag in progress: none, the split point, or a pan drag begun in dragPane_.
    enum class Drag { None, Split, Pan } drag_ = Drag::None;
    int dragPane_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    QTimer* butTimer_ = nullptr;
#if __has_include("render/PaintViews.h")
    ViewRedrawFlags redraw_;
    CameraViewState cameraState_;
#endif
    std::array<std::unique_ptr<TDIBitmap8>, 4> surfaces_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, QWidget*> controls_;
    std::map<std::string, TDragPanel*> panels_;
    std::array<TPanelStack*, 4> placeHolders_{};
    QAction* mruBreak_ = nullptr;
    std::array<QAction*, Document::kRecentCount> mru_{};
    TClientArea* client_ = nullptr;
    QWidget* sidePanel_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QTabWidget* toolPages_ = nullptr;
    QScrollBar* timeScroll_ = nullptr;
    QLabel* frameLabel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* gridSizeLabel_ = nullptr;
    QLabel* gridSizeCaption_ = nullptr;
    TAboutForm* about_ = nullptr;
    TModelPropForm* modelProp_ = nullptr;
    TMemoForm* memo_ = nullptr;
    THelpForm* help_ = nullptr;
    TSaveProgressForm* saveProgress_ = nullptr;
    // The device pixel ratio the layout and the surfaces were last sized with.
    qreal layoutRatio_ = 1.0;
    bool paletteLoaded_ = false;
    bool closeAccepted_ = false;
    std::string md2ExportName_;
    std::function<void()> firstPaint_;
};

} // namespace karst
