#pragma once
// Whether every text a window shows fits its widget: labels, buttons, check boxes, radio buttons,
// group box titles, combo box items and spin box values are each measured with their own font and
// compared with the room the style gives them; every visible widget also lies inside its parent, and
// no two visible siblings laid out side by side cover each other.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>

#include <string>
#include <vector>

namespace karst::uitest {

// The text as drawn: mnemonic markers dropped, rich text as its plain text.
inline QString ShownText(const QString& text, bool mnemonics) {
    QString t = text;
    if (Qt::mightBeRichText(t)) {
        QTextDocument doc;
        doc.setHtml(t);
        t = doc.toPlainText();
    }
    t = t.trimmed(); // blanks at the ends show nothing
    if (!mnemonics) return t;
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('&') && i + 1 < t.size()) {
            if (t[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += t[i];
    }
    return out;
}

// The width of the widest line of a text.
inline int TextWidth(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

inline std::string Describe(const QWidget* w) {
    std::string s = w->metaObject()->className();
    if (!w->objectName().isEmpty()) s += " " + w->objectName().toStdString();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    if (!text.isEmpty()) s += " \"" + text.toStdString() + "\"";
    return s;
}

// Item views and text edits draw their own contents: the widgets inside them are not measured. A
// scroll area's page is measured like any other widget, only it may be larger than the view it
// scrolls in.
inline bool InsideScroller(const QWidget* w, const QWidget* top) {
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p)) return true;
    return false;
}

inline bool ScrollsIn(const QWidget* parent) {
    return qobject_cast<const QAbstractScrollArea*>(parent) ||
           (parent->parentWidget() && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()));
}

inline bool InLayout(const QLayout* layout, const QWidget* w) {
    if (!layout) return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || InLayout(item->layout(), w)) return true;
    }
    return false;
}

// Labels that shorten their text on purpose (with an ellipsis) are measured by what they show.
inline bool Elides(const QLabel* l) {
    return l->inherits("karst::TElidedLabel");
}

// One problem text for each text within `root` (a shown window, or a part of one) that does not fit;
// hidden widgets are skipped.
inline std::vector<std::string> ClippedTexts(const QWidget* root) {
    std::vector<std::string> problems;
    const QWidget* top = root->window();
    const std::string where =
        top->objectName().toStdString() + (root == top ? "" : " " + root->objectName().toStdString()) + ": ";
    auto report = [&](const QWidget* w, const std::string& what) {
        problems.push_back(where + Describe(w) + " " + what);
    };
    auto needs = [&](const QWidget* w, int need, int room, const char* what) {
        if (need > room)
            report(w,
                   std::string(what) + " needs " + std::to_string(need) + " px, has " + std::to_string(room));
    };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || w->window() != top || InsideScroller(w, top)) continue;
        // Inside its parent, whole.
        const QWidget* parent = w->parentWidget();
        if (parent && !parent->rect().contains(w->geometry()) && !ScrollsIn(parent))
            report(w, "leaves its parent (" + std::to_string(w->geometry().right()) + "," +
                          std::to_string(w->geometry().bottom()) + " outside " +
                          std::to_string(parent->width()) + "x" + std::to_string(parent->height()) + ")");
        // Laid out beside its siblings, none of them covers it.
        if (parent && InLayout(parent->layout(), w))
            for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other < w && other->isVisible() && !other->isWindow() &&
                    InLayout(parent->layout(), other) && other->geometry().intersects(w->geometry()))
                    report(w, "and " + Describe(other) + " overlap");
        const QFontMetrics fm = w->fontMetrics();
        QStyle* style = w->style();
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || Elides(l)) continue;
            const QString text = ShownText(l->text(), l->buddy() != nullptr);
            const int margin = l->margin();
            const int indent = std::max(0, l->indent());
            const QRect cr = l->contentsRect().adjusted(margin, margin, -margin, -margin);
            if (l->wordWrap()) {
                needs(l, l->heightForWidth(l->width()), l->height(), "height for its wrapped text");
                continue;
            }
            needs(l, TextWidth(fm, text) + indent, cr.width(), "width");
            needs(l, fm.height() * static_cast<int>(text.count(QLatin1Char('\n')) + 1), cr.height(),
                  "height");
        } else if (auto* tb = qobject_cast<const QToolButton*>(w)) {
            if (tb->text().isEmpty() ||
                (tb->toolButtonStyle() == Qt::ToolButtonIconOnly && !tb->icon().isNull()) ||
                tb->arrowType() != Qt::NoArrow)
                continue;
            QStyleOptionToolButton opt;
            opt.initFrom(tb);
            opt.text = tb->text();
            opt.toolButtonStyle = tb->toolButtonStyle();
            const int tw = TextWidth(fm, ShownText(tb->text(), true));
            const QSize need =
                style->sizeFromContents(QStyle::CT_ToolButton, &opt, QSize(tw, fm.height()), tb);
            needs(tb, need.width(), tb->width(), "width");
            needs(tb, fm.height(), tb->height(), "height");
        } else if (auto* pb = qobject_cast<const QPushButton*>(w)) {
            if (pb->text().isEmpty()) continue;
            QStyleOptionButton opt;
            opt.initFrom(pb);
            opt.text = pb->text();
            opt.icon = pb->icon();
            opt.iconSize = pb->iconSize();
            if (pb->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (pb->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
            const QRect cr = style->subElementRect(QStyle::SE_PushButtonContents, &opt, pb);
            const int icon = pb->icon().isNull() ? 0 : pb->iconSize().width() + 4;
            const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, pb);
            needs(pb, TextWidth(fm, ShownText(pb->text(), true)) + icon + margin, cr.width(), "width");
            needs(pb, fm.height(), cr.height(), "height");
        } else if (auto* cb = qobject_cast<const QCheckBox*>(w); cb || qobject_cast<const QRadioButton*>(w)) {
            auto* b = static_cast<const QAbstractButton*>(w);
            if (b->text().isEmpty()) continue;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect cr = style->subElementRect(
                cb ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
            needs(b, TextWidth(fm, ShownText(b->text(), true)), cr.width(), "width");
            needs(b, fm.height(), cr.height(), "height");
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            opt.textAlignment = g->alignment();
            opt.lineWidth = 1;
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            const int tw = TextWidth(fm, ShownText(g->title(), true));
            // The style measures the title in whole pixels: one less than the advance is a rounding.
            if (!g->rect().contains(label) || label.width() < tw - 1)
                report(g, "title needs " + std::to_string(tw) + " px at " + std::to_string(label.left()) +
                              "," + std::to_string(label.top()) + " (" + std::to_string(label.width()) + "x" +
                              std::to_string(label.height()) + "), has " + std::to_string(g->width()));
            // Nothing inside covers the title.
            for (const QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (c->isVisible() && c->geometry().intersects(label))
                    report(c, "covers the title of " + Describe(g));
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = combo->isEditable();
            const QRect field =
                style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i)
                needs(combo, fm.horizontalAdvance(combo->itemText(i)), field.width(),
                      ("item \"" + combo->itemText(i).toStdString() + "\" width").c_str());
        } else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            const QLineEdit* edit = spin->findChild<QLineEdit*>();
            // An up-down beside its own edit has no room for text at all: it shows its arrows only.
            if (!edit || edit->text().isEmpty() || edit->contentsRect().width() <= 0) continue;
            const QMargins tm = edit->textMargins();
            needs(spin, fm.horizontalAdvance(edit->text()) + 4 + tm.left() + tm.right(),
                  edit->contentsRect().width(), "value width");
        }
    }
    return problems;
}

// Visible widgets among `widgets` that cover one another.
inline std::vector<std::string> Overlaps(const std::vector<QWidget*>& widgets, const QWidget* in) {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < widgets.size(); ++i)
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
            const QWidget* a = widgets[i];
            const QWidget* b = widgets[j];
            if (!a->isVisible() || !b->isVisible()) continue;
            const QRect ra(a->mapTo(in, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(in, QPoint(0, 0)), b->size());
            if (ra.intersects(rb)) problems.push_back(Describe(a) + " and " + Describe(b) + " overlap");
        }
    return problems;
}

} // namespace karst::uitest
