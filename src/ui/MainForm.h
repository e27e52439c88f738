#pragma once
// TMainForm: the editor's main window. It builds the menu, the side panel with the tool pages, the
// bottom strip and the four panes around one editor session (editor/Editor.h), which holds the
// document, the views, the tools and the interaction. The window turns Qt input into plain input
// once, hands every command and event to the session, copies the session's state back into its
// widgets (ControlsChanged) and shows the session's surfaces. It holds no model arithmetic.
#include "config/Preferences.h"
#include "config/SupportPaths.h"
#include "config/WindowFit.h"
#include "document/SupportFiles.h"
#include "editor/Commands.h"
#include "editor/CoordinateMemo.h"
#include "editor/DisplayMenu.h"
#include "editor/Editor.h"
#include "image/DIBitmap8.h"
#include "ui/CommandWindow.h"
#include "ui/MeshCommands.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace karst {

class TAboutForm;
class TChooseFrameForm;
class TExtrudeDistForm;
class TClientArea;
class TDragPanel;
class TElidedLabel;
class THelpForm;
class TMemoForm;
class TModelPropForm;
class TPanelStack;
class TSaveProgressForm;
class TImportProgressForm;
class TSettingsForm;
struct SettingsLinks;
class TSkinEditForm;
class TSkinPainterForm;
class SkinPainter;
class TTypeInForm;
class TUpDown;

class TMainForm : public QMainWindow,
                  public EditorView,
                  public WindowCommands,
                  public CommandWindow,
                  public MeshCommandForm {
    Q_OBJECT
  public:
    static constexpr int kMinWidth = 450;
    static constexpr int kMinHeight = 435;
    static constexpr int kBottomPanelHeight = Editor::kBottomPanelHeight;
    static constexpr int kSidePanelWidth = Editor::kSidePanelWidth;

    // Runs the create handler: start-up model, fresh document, panels arranged, "Fit All". The
    // window's session runs with `resources` (the application's: host, palette, colour scheme),
    // which outlive the window.
    explicit TMainForm(Resources& resources, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The show handler, run once after the window is shown: support files, palette, lighting
    // table, the command-line model, the recent files, the start-up tool clicks. False when the
    // palette is missing: the close sequence has run and the program ends with exit code 1.
    bool FormShow(const std::string& commandLineFile = {});

    // The editor session the window shows.
    Editor& Session() override { return editor_; }
    QMainWindow& FormWindow() override { return *this; }
    const Editor& Session() const { return editor_; }
    Document& Doc() { return editor_.Doc; }
    ViewParams& View() { return editor_.View; }
    // The pane layout, the surfaces and every pointer position handed to the pane handlers are in
    // device pixels: the widgets' logical units times DevicePixelRatio, lengths truncated, pointer
    // positions rounded back to the device pixel they came from.
    const PaneLayout& Layout() const { return editor_.Layout; }
    const SupportFileNames& SupportFiles() const { return files_; }
    UndoLists& Undo() { return editor_.Undo; }
    const DisplayOptions& Display() const { return editor_.Display; }
    const TDIBitmap8& PaneSurface(int pane) const { return editor_.Surface(pane); }

    // Menu items and controls by component name ("New", "MRUItem1", "FitBut" ...): CommandWindow.
    using CommandWindow::Action;
    using CommandWindow::Control;
    using CommandWindow::Menu;

    // ---- Configuration --------------------------------------------------------------------------
    // Where the support files are looked for and written (the user's configuration directory, the
    // program directory, the installed data directories).
    const SupportDirectories& SupportPlaces() const { return dirs_; }
    // The preferences as last read or written; CurrentPreferences gathers them from the windows.
    const Preferences& StoredPreferences() const { return prefs_; }
    Preferences CurrentPreferences() const;
    // Applies preferences to the program: the session's settings, the window placements (fitted to
    // the screens), the side panel's width and the tool page.
    void ApplyPreferences(const Preferences& prefs);
    // Reads a preferences file over the current preferences and applies it ("Load Now").
    ConfigReadStatus LoadPreferencesNow(const std::string& path);
    // The available areas of the screens, the primary one first.
    std::vector<ScreenRect> Screens() const;
    // The side panel's width (logical pixels), from the preferences.
    int SidePanelWidth() const { return panelWidth_; }

    // ---- Commands and keys ------------------------------------------------------------------------
    // Runs a command of the registry on the session, as its menu item, button or key does: 1 when it
    // acted, else 0 (refused, disabled, nothing to do).
    int RunCommand(CommandId id) override;
    // The live bindings (the session's).
    CommandList& Bindings() { return editor_.Bindings; }
    // The menu items show the live bindings; every shown shortcut is cleared first.
    void RefreshShortcuts();
    // The skin editor shows the bindings of its commands ("Skin") through this, at every refresh.
    void
    SetSkinShortcutDisplay(std::function<void(const karst::Action& command, const std::string& text)> show);
    // The skin editor's key dispatch: runs the first "Skin" binding of the key; true when one ran.
    bool DispatchSkinKey(const KeyInput& key);
    // Options > "&Configure...": the settings dialog, then the window repaints.
    void ConfigureClick();
    TSettingsForm* SettingsForm() const { return settings_; }

    // Called once, after the panes have first been painted with the palette loaded.
    void SetFirstPaintHandler(std::function<void()> handler) { firstPaint_ = std::move(handler); }
    // The rectangle of a pane on the screen, in logical (global widget) coordinates.
    QRect PaneScreenRect(int pane) const;
    // The device pixel ratio of the screen the panes are shown on.
    qreal DevicePixelRatio() const;
    // Lays the panes out again when the ratio differs from the one of the current layout (the window
    // moved to another screen, or the screen's scale changed).
    void DevicePixelRatioChanged();

    // The window's part of the main window's notifications (the session runs the core part first).
    void HandleNotification(Notification message);

    // The window's own commands, which have no row of the command table (the registry's run through
    // RunCommand). Loads hide the reference model; the menu check follows.
    void MRUItemAnyClick(int index) {
        editor_.Doc.MRUItemAnyClick(index);
        ApplyShowReference();
    }
    void ToolPageControlChange(int index);
    // Every pane is drawn again and shown.
    void Repaint() override;

    // DocumentView (the session answers the core part and forwards)
    void Send(Receiver to, Notification message) override;
    void Post(Receiver to, Notification message) override;
    void SetBusy(bool busy) override;
    void RefreshFrameRanges() override;
    void RecomputeLayout() override;
    void EnableFrameButtons() override;
    void RecentFilesChanged() override;
    void SkinSizeChanged(int width, int height) override;
    void WriteKeyBindings() override;
    void SaveConfiguration() override;
    void ShowSaveProgress(bool shown) override;
    void SaveProgressStep(int done, int total, const std::string& frameName) override;
    bool ImportProgress(std::size_t done, std::size_t total) override;
    void ImportEnded() override;
    // EditorView
    void Redraw(const RedrawRequest& request) override;
    void CursorChanged(EditorCursor cursor) override;
    void ReleaseEditFocus() override;
    void ControlsChanged() override;
    void ShowPanes(const std::array<bool, 4>& panes) override;
    // WindowCommands: the parts of the registry's commands only the window does.
    void ShowSkinEditor() override;
    void ShowSkinPainter() override;
    void ShowModelProperties() override;
    void ShowMemo() override;
    void AppendMemo(const std::vector<std::string>& lines) override;
    void ShowSettings() override;
    void ShowHelpContents() override;
    void ShowHelpKeywordSearch() override;
    void ShowAbout() override;
    void CloseMainWindow() override;
    MeshCommandView& MeshView() override;
    int RunSkinCommand(const karst::Action& command) override;

    // The model properties lines of the main model and the document name.
    std::vector<std::string> ModelPropertyText() const;

    TDragPanel* Panel(const std::string& name) const;
    TPanelStack* PlaceHolder(int page) const;
    TAboutForm* AboutForm() const { return about_; }
    TModelPropForm* ModelPropForm() const { return modelProp_; }
    TMemoForm* MemoForm() const { return memo_; }
    THelpForm* HelpForm() const { return help_; }
    TSaveProgressForm* SaveProgressForm() const { return saveProgress_; }
    TTypeInForm* TypeInWindow() const { return typeIn_; }
    TChooseFrameForm* ChooseFrameForm() const { return chooseFrame_; }
    TExtrudeDistForm* ExtrudeDistForm() const { return extrudeDist_; }
    TSkinEditForm* SkinEditForm() const { return skinEdit_.get(); }
    TSkinPainterForm* SkinPainterForm() const { return painterForm_.get(); }
    SkinPainter* Painter() { return &editor_.Painter; }

    // Pane input at the window edge (client coordinates).
    void PaneMouseDown(QMouseEvent* e);
    void PaneMouseMove(QMouseEvent* e);
    void PaneMouseUp(QMouseEvent* e);
    // Key input reaching the window. Unless an edit box of the window has the focus: the key code
    // shows in the Debug panel's key label, the first binding of the key that the main window serves
    // runs, then the fixed keys (Enter while creating vertices, F9 for the memo line, Ctrl+F in face
    // mode) and the cursor follows the modifiers.
    void FormKeyDown(const KeyInput& key);
    void FormKeyUp(const KeyInput& key);
    void PaneMouseDown(const MouseInput& in);
    void PaneMouseMove(const MouseInput& in);
    void PaneMouseUp(const MouseInput& in);
    // 0 vertices, 1 faces, 2 bones: the "Select Mode:" button that is down.
    int SelectionMode() const;
    void PaintPanes(QPainter& p);
    void ClientResized();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

  private:
    // Configuration and commands (MainConfig.cpp, MainCommands.cpp).
    // The menu items and buttons of the registry's commands run them; their check marks follow it.
    void ConnectCommands();
    void ShowCommandStates();
    // A menu item of a registry command: its caption, component name, enabled and checked state.
    QAction* CommandItem(QMenu* menu, CommandId id, bool checkable = false);
    SettingsLinks MakeSettingsLinks();
    QWidget* PlacedWindowWidget(PlacedWindow w) const;
    void ApplyWindowPlacement(QWidget* w, const WindowPlacement& p);
    WindowPlacement CurrentPlacement(const QWidget* w, const WindowPlacement& stored) const;
    void ApplyToolPageSetting();
    void AppendMemoCoordinates();
    bool EditHasFocus() const;
    void BuildMenu();
    void BuildSidePanel();
    void BuildEffectPanel(TDragPanel* panel);
    // Frames, playback and camera output (ui/MainFormFrames.cpp).
    void BuildCameraControls(TDragPanel* panel);
    void WireFrameCommands();
    void PlayTimerTimer();
    void SyncPlayTimer();
    void ApplyPlayback();
    // Keys and focus of the play range and frame rate edits; true when the event is taken.
    bool PlayRangeEditEvent(QObject* o, QEvent* e);
    void BuildBottomPanel();
    void UpdateRecentMenu();
    void RenderSurfaces();
    // The panes the session has marked are drawn now and shown.
    void PaintNow();
    void LayoutPanes();
    void ApplyShowReference();
    void ApplyReadout();
    void ApplyFrameLabels();
    void ApplyToolPage();
    void ApplyEffectRange();
    void SyncButTimer();
    void DisplayItemClick(DisplayItem item);
    ClientArea Client() const;
    // The session's view of where the window is: the active window flag, the client area's screen
    // origin and the page holding the Standard panel (the user may have moved it).
    void TellSession();
    // A session handler runs (CommandWindow::Dispatch) with the session told where the window is;
    // then the widgets follow the session and the panes it asked for are drawn (once, however often
    // it asked).
    void BeforeDispatch() override;
    void AfterDispatch(bool outermost) override;
    void Run(void (Editor::*handler)());
    void Connect(QToolButton* button, void (Editor::*handler)());
    bool MainWindowActive() const;

    Editor editor_;
    SupportFileNames files_;
    SupportDirectories dirs_;
    Preferences prefs_;
    int panelWidth_ = kSidePanelWidth;
    std::function<void(const karst::Action&, const std::string&)> skinShortcuts_;
    CoordinateMemo coordinateMemo_;
    TSettingsForm* settings_ = nullptr;
    QTimer* butTimer_ = nullptr;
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
    TElidedLabel* nameLabel_ = nullptr;
    QLabel* gridSizeLabel_ = nullptr;
    QLabel* gridSizeCaption_ = nullptr;
    QCheckBox* effectCheck_ = nullptr;
    QLineEdit* effectMinEdit_ = nullptr;
    QLineEdit* effectMaxEdit_ = nullptr;
    TUpDown* effectMinUpDown_ = nullptr;
    TUpDown* effectMaxUpDown_ = nullptr;
    QComboBox* axisCombo_ = nullptr;
    QToolButton* playBut_ = nullptr;
    QToolButton* interpolationBut_ = nullptr;
    QLineEdit* frameRateEdit_ = nullptr;
    TUpDown* frameRateUpDown_ = nullptr;
    QLineEdit* minAnimEdit_ = nullptr;
    TUpDown* minAnimUpDown_ = nullptr;
    QLineEdit* maxAnimEdit_ = nullptr;
    TUpDown* maxAnimUpDown_ = nullptr;
    QTimer* playTimer_ = nullptr;
    TAboutForm* about_ = nullptr;
    TModelPropForm* modelProp_ = nullptr;
    TMemoForm* memo_ = nullptr;
    THelpForm* help_ = nullptr;
    TSaveProgressForm* saveProgress_ = nullptr;
    TImportProgressForm* importProgress_ = nullptr; // an open through assimp, with Cancel
    TTypeInForm* typeIn_ = nullptr;
    TChooseFrameForm* chooseFrame_ = nullptr;
    TExtrudeDistForm* extrudeDist_ = nullptr;
    // The device pixel ratio the layout and the surfaces were last sized with.
    qreal layoutRatio_ = 1.0;
    bool paletteLoaded_ = false;
    bool closeAccepted_ = false;
    bool paintPending_ = false; // panes asked for during them
    int shownCursor_ = 0;       // the screen-cursor number the panes show
    std::function<void()> firstPaint_;
    // Declared after the session it shows, so it is gone before the session is.
    std::unique_ptr<TSkinEditForm> skinEdit_;
    std::unique_ptr<TSkinPainterForm> painterForm_;
};

} // namespace karst
