/*
 * Reads and writes the two halves of a menu item's text, caption and shortcut, split at the first
 * tab, so that either half can change while the other is kept.
 */
#include "ui/CommandBinding.h"

#include <QAction>

namespace karst {

namespace {

constexpr QChar kShortcutSeparator = QLatin1Char('\t');

} // namespace

int TriggerMenuItem(QAction* item) {
    if (!item || !item->isEnabled()) return 0;
    item->trigger();
    return 1;
}

QString CaptionOf(const QAction* item) {
    return item->text().section(kShortcutSeparator, 0, 0);
}

QString ShortcutShown(const QAction* item) {
    const QString t = item->text();
    // For "Save", a tab and "Ctrl+S" the tab is at 4 and the text from 5 on is returned.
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
    // An item without a shortcut gets no trailing tab.
    item->setText(shortcut.isEmpty() ? caption : caption + kShortcutSeparator + shortcut);
}

} // namespace karst
