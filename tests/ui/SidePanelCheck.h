#pragma once
// Whether a user can reach every control of the side panel's tool pages: for each page the panels
// stack from the top of their container without overlapping, and every control, once scrolled to,
// shows whole and uncovered inside the side panel, clear of the frame controls below the pages.
#include "ui/DragPanel.h"
#include "ui/MainForm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

#include <string>
#include <vector>

namespace karst::uitest {

inline QRect RectIn(const QWidget* w, const QWidget* in) {
    return QRect(w->mapTo(in, QPoint(0, 0)), w->size());
}

// The problems found, one text each; empty when everything is reachable. Leaves the first page
// that was current when called.
inline std::vector<std::string> UnreachableToolsInMode(TMainForm& form) {
    std::vector<std::string> problems;
    auto* pages = qobject_cast<QTabWidget*>(form.Control("ToolPageControl"));
    const QWidget* side = form.Control("SidePanel");
    const QWidget* frameControls = form.Control("Panel1");
    if (!pages || !side || !frameControls) return {"side panel controls missing"};
    const int start = pages->currentIndex();
    const QRect sideRect = RectIn(side, &form);
    const QRect frameRect = RectIn(frameControls, &form);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        const std::string where = "page " + std::to_string(page) + ": ";
        TPanelStack* stack = form.PlaceHolder(page);
        QScrollArea* scroll =
            stack ? qobject_cast<QScrollArea*>(stack->parentWidget()->parentWidget()) : nullptr;
        if (!scroll) {
            problems.push_back(where + "no scrolling container");
            continue;
        }
        int top = 0;
        for (int i = 0; i < stack->Count(); ++i) {
            const TDragPanel* panel = stack->PanelAt(i);
            // The selection mode shows either the vertex or the face panel; the other is out of the stack.
            if (!panel->isVisibleTo(stack)) continue;
            if (panel->y() != top)
                problems.push_back(where + panel->objectName().toStdString() + " at " +
                                   std::to_string(panel->y()) + ", not " + std::to_string(top));
            top = panel->y() + panel->height();
        }
        const QRect viewport = RectIn(scroll->viewport(), &form);
        if (!sideRect.contains(viewport) || viewport.intersects(frameRect))
            problems.push_back(where + "the page leaves the side panel or covers the frame controls");
        for (int i = 0; i < stack->Count(); ++i) {
            if (!stack->PanelAt(i)->isVisibleTo(stack)) continue;
            for (QWidget* w : stack->PanelAt(i)->findChildren<QWidget*>()) {
                const bool control = qobject_cast<QAbstractButton*>(w) ||
                                     qobject_cast<QAbstractSpinBox*>(w) ||
                                     (qobject_cast<QLabel*>(w) && !w->objectName().isEmpty());
                if (!control) continue;
                const std::string name = where + w->objectName().toStdString();
                // The whole control, as a user scrolls to it (ensureWidgetVisible would settle for an
                // edit's cursor).
                const QRect inStack = RectIn(w, stack);
                scroll->ensureVisible(inStack.center().x(), inStack.center().y(), inStack.width() / 2 + 1,
                                      inStack.height() / 2 + 1);
                QCoreApplication::processEvents();
                const QRect r = RectIn(w, &form);
                if (!RectIn(stack->PanelAt(i), &form).contains(r))
                    problems.push_back(name + " cut off by its panel");
                if (!w->isVisible()) {
                    problems.push_back(name + " hidden");
                    continue;
                }
                if (!viewport.contains(r) || !sideRect.contains(r) || r.intersects(frameRect)) {
                    auto text = [](const QRect& q) {
                        return std::to_string(q.x()) + "," + std::to_string(q.y()) + " " +
                               std::to_string(q.width()) + "x" + std::to_string(q.height());
                    };
                    problems.push_back(name + " cannot be scrolled into view: " + text(r) + " in " +
                                       text(viewport) + " side " + text(sideRect) + " frame " +
                                       text(frameRect));
                    continue;
                }
                QWidget* shown = form.childAt(r.center());
                if (shown != w && !w->isAncestorOf(shown)) problems.push_back(name + " covered");
            }
        }
    }
    pages->setCurrentIndex(start);
    QCoreApplication::processEvents();
    return problems;
}

// As above in vertex mode and in face mode, which show different panels.
inline std::vector<std::string> UnreachableTools(TMainForm& form) {
    std::vector<std::string> problems;
    for (const char* mode : {"SelectFaceBut", "SelectVertexBut"}) {
        if (auto* b = qobject_cast<QAbstractButton*>(form.Control(mode))) b->click();
        QCoreApplication::processEvents();
        for (std::string& p : UnreachableToolsInMode(form))
            problems.push_back(std::string(mode) + ": " + p);
    }
    return problems;
}

} // namespace karst::uitest
