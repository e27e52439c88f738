#include "ui/CommandBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace karst {

namespace {

constexpr QChar kShortcutSeparator = QLatin1Char('\t');

QAbstractButton* ButtonOf(const CommandComponents& c, const std::string& name) {
    return c.Control ? qobject_cast<QAbstractButton*>(c.Control(name)) : nullptr;
}

QAction* ItemOf(const CommandComponents& c, const std::string& name) {
    return c.MenuItem ? c.MenuItem(name) : nullptr;
}

int TriggerItem(QAction* item) {
    if (!item || !item->isEnabled()) return 0;
    item->trigger();
    return 1;
}

void SetDownAndClick(QAbstractButton* b) {
    if (b->isCheckable()) b->setChecked(true);
    emit b->clicked(b->isChecked());
}

// The member of `cycle` after the first one for which `on` holds; -1 when none holds.
template <typename On> int NextInCycle(const std::vector<std::string>& cycle, On on) {
    for (std::size_t i = 0; i < cycle.size(); ++i)
        if (on(cycle[i])) return static_cast<int>((i + 1) % cycle.size());
    return -1;
}

bool Down(const CommandComponents& c, const std::string& name) {
    const QAbstractButton* b = ButtonOf(c, name);
    return b && b->isChecked();
}

} // namespace

void ClickButton(QAbstractButton* button) {
    if (!button) return;
    if (button->isEnabled()) {
        button->click();
        return;
    }
    if (button->isCheckable()) button->setChecked(!button->isChecked());
    emit button->clicked(button->isChecked());
}

int RunWindowCommand(const Action& command, const CommandComponents& c) {
    switch (command.Effect) {
    case CommandEffect::MenuItem:
        return TriggerItem(ItemOf(c, command.Component));
    case CommandEffect::Click:
    case CommandEffect::ToggleCheck:
        if (QAbstractButton* b = ButtonOf(c, command.Component)) {
            ClickButton(b);
            return 1;
        }
        return 0;
    case CommandEffect::SetDownAndClick:
        if (QAbstractButton* b = ButtonOf(c, command.Component)) {
            SetDownAndClick(b);
            return 1;
        }
        return 0;
    case CommandEffect::ToggleDown:
        if (QAbstractButton* b = ButtonOf(c, command.Component); b && b->isCheckable()) {
            b->setChecked(!b->isChecked());
            return 1;
        }
        return 0;
    case CommandEffect::CycleMenu: {
        const int next = NextInCycle(command.Cycle, [&](const std::string& name) {
            const QAction* a = ItemOf(c, name);
            return a && a->isChecked();
        });
        return next < 0 ? 0 : TriggerItem(ItemOf(c, command.Cycle[static_cast<std::size_t>(next)]));
    }
    case CommandEffect::CycleClick: {
        const int next = NextInCycle(command.Cycle, [&](const std::string& name) { return Down(c, name); });
        QAbstractButton* b = next < 0 ? nullptr : ButtonOf(c, command.Cycle[static_cast<std::size_t>(next)]);
        if (!b) return 0;
        ClickButton(b);
        return 1;
    }
    case CommandEffect::CycleSetDown: {
        int next = NextInCycle(command.Cycle, [&](const std::string& name) { return Down(c, name); });
        if (next < 0) return 0;
        // A hidden member is passed over (at most once round the cycle).
        for (std::size_t tries = 0; tries < command.Cycle.size(); ++tries) {
            QAbstractButton* b = ButtonOf(c, command.Cycle[static_cast<std::size_t>(next)]);
            if (b && !b->isHidden()) {
                SetDownAndClick(b);
                return 1;
            }
            next = static_cast<int>((static_cast<std::size_t>(next) + 1) % command.Cycle.size());
        }
        return 0;
    }
    case CommandEffect::StepFrame:
        break;
    }
    return 0;
}

QString CaptionOf(const QAction* item) {
    return item->text().section(kShortcutSeparator, 0, 0);
}

QString ShortcutShown(const QAction* item) {
    const QString t = item->text();
    const qsizetype tab = t.indexOf(kShortcutSeparator);
    return tab < 0 ? QString() : t.mid(tab + 1);
}

void ShowShortcutText(QAction* item, const std::string& shortcut) {
    if (!item) return;
    const QString caption = CaptionOf(item);
    const QString text =
        shortcut.empty() ? caption : caption + kShortcutSeparator + QString::fromStdString(shortcut);
    if (item->text() != text) item->setText(text);
}

void SetCaptionKeepingShortcut(QAction* item, const QString& caption) {
    if (!item) return;
    const QString shortcut = ShortcutShown(item);
    item->setText(shortcut.isEmpty() ? caption : caption + kShortcutSeparator + shortcut);
}

} // namespace karst
