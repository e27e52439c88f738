#pragma once
// The scaffolding a command window (the main window, the skin editor) is built on, written once: its
// menu items, menus and controls by component name, the menu items it adds, the guard that is set
// while its widgets are brought in step with the session, and the dispatch every session handler
// runs in (the window's hooks before and after, nested runs counted).
#include <QString>
#include <functional>
#include <map>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace karst {

class CommandWindow {
  public:
    virtual ~CommandWindow() = default;

    // Menu items, menus and controls by component name ("New", "File1", "FitBut" ...), null if none.
    QAction* Action(const std::string& name) const;
    QWidget* Control(const std::string& name) const;
    QMenu* Menu(const std::string& name) const;

  protected:
    // A menu item added to `menu` under the component name.
    QAction* Item(QMenu* menu, const char* caption, const char* name, bool enabled, bool checkable = false,
                  bool checked = false);
    // A menu of the menu bar (parent null) or a submenu of `parent`, under the component name.
    QMenu* AddMenu(QMenuBar* bar, QMenu* parent, const char* caption, const char* name);

    // A session handler runs: BeforeDispatch, the handler, then AfterDispatch (told whether this run
    // is the outermost one, not one nested in another handler's run).
    void Dispatch(const std::function<void()>& handler);
    virtual void BeforeDispatch() {}
    virtual void AfterDispatch(bool outermost) = 0;
    // Session handlers under way.
    bool Dispatching() const { return dispatching_ > 0; }

    // Runs `mirror` with the mirroring guard set (and as it was afterwards).
    template <typename F> void Mirrored(F&& mirror) {
        const bool was = mirroring_;
        mirroring_ = true;
        mirror();
        mirroring_ = was;
    }

    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, QWidget*> controls_;
    // Set while the widgets are brought in step with the session: their change signals are the
    // session's own changes and are not handed back to it.
    bool mirroring_ = false;

  private:
    int dispatching_ = 0;
};

} // namespace karst
