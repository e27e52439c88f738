#pragma once
// TSkinEditForm: the skin editor window ("Model Skins"). It shows the editor session's skin editor
// (skins/SkinEditor.h, held by the Editor): its menus, the side panel with the "Standard" and
// "Modify" tool panels, zoom and skin buttons, the skin view with its two scroll bars and the bottom
// strip with the mode buttons and the unused-space read-out. Like the main window it turns Qt input
// into plain input once, hands every event and command to the skin editor, and afterwards copies the
// skin editor's state back into its widgets (Mirror). It holds no mapping arithmetic.
//
// Sizes: the view metrics handed to the skin editor, the pointer positions of its mouse handlers
// and the blit rectangles are in device pixels (logical units times the device pixel ratio), so the
// skin surface is stretched onto device pixels at exactly the skin zoom, as the panes are drawn 1:1.
//
// The command table's rows of category "Skin" run through the window's menu items and buttons (as the
// main window's rows run through its own), so key bindings reach them once the main window's key
// dispatch is installed (SetKeyCommandHandler); menus show the bindings as text (ShowBinding).
//
// The window is created once with the main window and lives as long as it; closing it only hides it.
#include "config/CommandTable.h"
#include "editor/Commands.h"
#include "editor/Editor.h"
#include "skins/SkinEditor.h"
#include "ui/CommandWindow.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;

namespace karst {

class TDragPanel;
class TSkinClientArea;

class TSkinEditForm : public QMainWindow, public SkinEditorView, public CommandWindow {
    Q_OBJECT
  public:
    static constexpr int kMinWidth = 230;
    static constexpr int kMinHeight = 365;
    static constexpr int kBottomPanelHeight = 31;
    static constexpr int kScrollBarSize = 16;

    // `mainWindow` is shown by "3D Editor". The window attaches itself to the session's skin editor.
    TSkinEditForm(Editor& editor, QWidget* mainWindow);
    ~TSkinEditForm() override;

    SkinEditor& Skins() { return editor_.SkinEdit; }
    const SkinEditor& Skins() const { return editor_.SkinEdit; }

    // Menu items and controls by component name ("SelectImage", "MoveBut", "HorizScroll" ...), null if
    // none.
    using CommandWindow::Action;
    using CommandWindow::Control;
    using CommandWindow::Menu;
    TDragPanel* Panel(const std::string& name) const;
    // The widget the skin is drawn on and whose mouse events reach the skin editor.
    QWidget* ClientArea() const;

    // The side panel's width in logical units (the "PanelWidth" preference); on every show it is
    // taken from `source` when one is given.
    void SetPanelWidth(int width);
    void SetPanelWidthSource(std::function<int()> source) { panelWidthSource_ = std::move(source); }
    int PanelWidth() const { return panelWidth_; }
    // What "Skin &Painter..." runs; the item is disabled until one is given.
    void SetSkinPainterHandler(std::function<void()> handler);
    // The command bound to a key of category "Skin", run after the cursor has followed the key; the
    // main window installs its key dispatch here.
    void SetKeyCommandHandler(std::function<void(const KeyInput&)> handler) {
        keyCommand_ = std::move(handler);
    }
    // A command of category "Skin" (the registry reaches it through the main window's
    // WindowCommands) runs on this window's menu items and buttons as its effect says
    // (ui/CommandBinding.h): 1 when it acted, 0 when it found nothing to do.
    int RunCommand(CommandId id);
    // The window's part of a command of category "Skin" that only the window does (closing it, the
    // painter item): its item is triggered as the user would.
    int RunWindowPart(const karst::Action& command);
    // A command of category "Skin" shows its binding in its menu item.
    void ShowBinding(const karst::Action& command, const std::string& text);

    // The device pixel ratio of the screen the window is on.
    qreal DevicePixelRatio() const;
    // The part of the skin the last paint showed.
    const SkinBlit& LastBlit() const { return lastBlit_; }

    // Input at the window edge: the skin view's mouse (client coordinates in device pixels; the
    // screen position, when given, lets a drag wrap the pointer) and keys reaching the window.
    void ViewMouseDown(const MouseInput& in);
    void ViewMouseMove(const MouseInput& in, std::optional<ScreenPoint> screen);
    void ViewMouseUp(const MouseInput& in);
    void FormKeyDown(const KeyInput& key);
    void FormKeyUp(const KeyInput& key);

    // Copies the skin editor's state into the widgets.
    void Mirror();
    // The client area changed size (or screen): the controls are placed and the skin editor told.
    void ClientResized();
    void PaintView(QPainter& p);

    // SkinEditorView: the window's part of the skin editor's requests.
    void Repaint() override;
    void ScrollBarsChanged() override;
    void SetCursor(SkinCursor cursor) override;

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void BuildMenu();
    void BuildSidePanel();
    void BuildBottomPanel();
    // A skin editor handler runs (CommandWindow::Dispatch); then the widgets follow the skin editor.
    void AfterDispatch(bool outermost) override;
    void ConnectCommands();
    void Run(void (SkinEditor::*handler)());
    void MirrorScrollBars();
    void ApplyKeepOnTop();
    SkinViewMetrics Metrics() const;

    Editor& editor_;
    QWidget* mainWindow_;
    TSkinClientArea* client_ = nullptr;
    QWidget* sidePanel_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QWidget* corner_ = nullptr;
    QScrollBar* horiz_ = nullptr;
    QScrollBar* vert_ = nullptr;
    std::map<std::string, TDragPanel*> panels_;
    std::function<void()> painter_;
    std::function<int()> panelWidthSource_;
    std::function<void(const KeyInput&)> keyCommand_;
    SkinBlit lastBlit_;
    int panelWidth_ = 100;
    int shownCursor_ = 0;
    // The stay-on-top style last given to the window: a change made elsewhere (a stored placement)
    // becomes the skin editor's Keep On Top.
    bool appliedOnTop_ = false;
};

} // namespace karst
