/*
 * Keeps maps from component names to menu items, menus and controls, and runs session handlers
 * between two hooks. Item and AddMenu enter what they create under the given name, where the
 * lookups find it. A counter tells nested handler runs from the outermost.
 */
#include "ui/CommandWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace karst {

namespace {

template <typename T> T* Find(const std::map<std::string, T*>& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

} // namespace

QAction* CommandWindow::Action(const std::string& name) const {
    return Find(actions_, name);
}

QWidget* CommandWindow::Control(const std::string& name) const {
    return Find(controls_, name);
}

QMenu* CommandWindow::Menu(const std::string& name) const {
    return Find(menus_, name);
}

QAction* CommandWindow::Item(QMenu* menu, const char* caption, const char* name, bool enabled, bool checkable,
                             bool checked) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    a->setEnabled(enabled);
    a->setCheckable(checkable);
    a->setChecked(checked);
    // A name used twice leaves the later item in the map.
    actions_[name] = a;
    return a;
}

QMenu* CommandWindow::AddMenu(QMenuBar* bar, QMenu* parent, const char* caption, const char* name) {
    QMenu* m =
        parent ? parent->addMenu(QString::fromUtf8(caption)) : bar->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromUtf8(name));
    menus_[name] = m;
    return m;
}

void CommandWindow::Dispatch(const std::function<void()>& handler) {
    BeforeDispatch();
    ++dispatching_;
    handler();
    // The count drops before AfterDispatch, so the outermost run sees 0 and passes true, while a
    // run nested in it sees 1 and passes false.
    --dispatching_;
    AfterDispatch(dispatching_ == 0);
}

} // namespace karst
