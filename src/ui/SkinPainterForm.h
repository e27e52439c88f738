#pragma once
// TSkinPainterForm: the "Skin Painter" window. It builds the menus, the side panel (tool buttons,
// brush size, the 17-column colour list, the colour panels, opacity, fade and effect controls) and
// the bottom panel (U and V read-out, "Pan View"), shows the painter's surface 1:1 in device pixels
// and forwards every event to the core SkinPainter, mirroring its state back into the widgets. It
// holds no painting arithmetic.
//
// The session creates it once at start-up (hidden) with the session's Editor, SkinEditor and
// SkinPainter; the main window's "Skin &Painter..." shows it, and LoadPaintTable reaches the painter's Notify.
// "3D Editor..." and "Skins..." call OnThreeDEditor and OnSkins, which the main window sets.
#include "skins/SkinPainter.h"

#include <QMainWindow>
#include <functional>
#include <string>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace karst {

class Editor;
class SkinEditor;
class TPaletteCells;

class TSkinPainterForm : public QMainWindow, public SkinPainterView {
    Q_OBJECT
  public:
    TSkinPainterForm(Editor& editor, SkinEditor& skins, SkinPainter& painter, QWidget* parent = nullptr);
    ~TSkinPainterForm() override;

    std::function<void()> OnThreeDEditor;
    std::function<void()> OnSkins;

    // Menu items and controls by component name ("UndoMenu", "DrawBut", "ColorListBox" ...), null if
    // none.
    QAction* Action(const std::string& name) const;
    QWidget* Control(const std::string& name) const;
    // The widget the surface is shown in; mouse events on it reach the painter.
    QWidget* ViewWidget() const { return view_; }
    qreal DevicePixelRatio() const;
    // Copies the painter's state into the widgets.
    void SyncControls();

    // SkinPainterView
    void Show(const PixelRect& rect) override;
    void SetCursor(PainterCursor cursor) override;
    void ControlsChanged() override;
    void BringMainToFront() override;
    void BringSkinEditorToFront() override;
    void ClosePainter() override;
    void ShowReplaceColours(ReplaceColoursForm& form, SkinPainter& painter) override;

    // The view widget's events, in its own logical coordinates.
    void ViewMouse(QMouseEvent* e, int kind); // 0 press, 1 move, 2 release
    void PaintView(QPaintEvent* e);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void BuildMenus();
    void BuildSidePanel();
    void BuildBottomPanel();
    void LayoutClient();

    Editor& editor_;
    SkinPainter& painter_;
    bool syncing_ = false;

    QWidget* client_ = nullptr;
    QWidget* side_ = nullptr;
    QWidget* bottom_ = nullptr;
    QWidget* view_ = nullptr;

    QAction* UndoMenu = nullptr;
    QAction* RedoMenu = nullptr;
    QAction* UpdateMainViewItem = nullptr;
    QButtonGroup* tools_ = nullptr;
    QToolButton* DrawBut = nullptr;
    QToolButton* SprayBut = nullptr;
    QToolButton* FillBut = nullptr;
    QToolButton* PanBut = nullptr;
    QStackedWidget* ToolPages = nullptr;
    QLineEdit* DrawBrushSizeEdit = nullptr;
    QSpinBox* DrawBrushSizeUpDown = nullptr;
    TPaletteCells* ColorListBox = nullptr;
    QFrame* CurColPanel = nullptr;
    QFrame* BackColPanel = nullptr;
    QSlider* OpacityTrack = nullptr;
    QLineEdit* OpacityEdit = nullptr;
    QSlider* FadeTrack = nullptr;
    QLineEdit* FadeEdit = nullptr;
    QComboBox* FadeToCombo = nullptr;
    QComboBox* DrawEffectCombo = nullptr;
    QCheckBox* CompoundCheck = nullptr;
    QLabel* ULabel = nullptr;
    QLabel* VLabel = nullptr;
};

} // namespace karst
