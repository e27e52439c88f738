#pragma once
// TDragPanel: a small titled group of tool buttons stacked from the top of its container (a
// TPanelStack). A double-click collapses it to its 14-pixel title or restores it; a left-button
// press drags it, and dragging it over another panel moves it above or below that panel at once.
#include "editor/PanelPlacement.h"

#include <QFrame>
#include <QString>

class QGridLayout;
class QToolButton;
class QVBoxLayout;

namespace karst {

class TPanelStack;

// The width of a side panel: `width` (the user's), more when the buttons of `controls` (the frame
// controls below the panels, in the window's font) need more at a large font.
int SidePanelWidthFor(const QWidget* controls, int width);

class TDragPanel : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kCollapsedHeight = 14;
    static constexpr int kColumns = 2;
    static constexpr int kContentPixels = 11; // font height of the panels' controls

    TDragPanel(const QString& name, const QString& title, QWidget* parent = nullptr);

    QString Title() const { return title_; }
    void SetTitle(const QString& t);
    bool Collapsed() const { return collapsed_; }
    void SetCollapsed(bool collapsed);
    int ExpandedHeight() const { return expandedHeight_; }

    // A tool button (checkable when `toggle`), laid out two to a row; a wide button takes a row.
    QToolButton* AddButton(const QString& name, const QString& caption, bool enabled, bool toggle = false,
                           bool wide = true);
    // Any other control, on a row of its own, as narrow as the panel makes it.
    void AddWidget(QWidget* w);

    TPanelStack* Stack() const;

  protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    QString title_;
    QString caption_;
    bool collapsed_ = false;
    int expandedHeight_ = 0;
    QGridLayout* grid_ = nullptr;
    int nextRow_ = 0;
    int nextCol_ = 0;
    QPoint pressPos_;
    bool pressed_ = false;
    // While this panel is dragged: where the drag placed it last (the drag event's source names the
    // panel, so drags across windows need no state of the application's).
    PanelDragState dragState_;
};

// A container that stacks TDragPanels from its top.
class TPanelStack : public QWidget {
    Q_OBJECT
  public:
    explicit TPanelStack(const QString& name, QWidget* parent = nullptr);
    void Append(TDragPanel* p);
    // Moves p (from any stack) to just above or below target in target's stack.
    static void Place(TDragPanel* p, TDragPanel* target, bool above);
    int IndexOf(TDragPanel* p) const;
    int Count() const;
    TDragPanel* PanelAt(int i) const;

  private:
    QVBoxLayout* layout_;
};


} // namespace karst
