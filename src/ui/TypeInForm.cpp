/*
 * Builds a small tool window of six text edits, a button and a check box, and keeps it in step
 * with a state object owned elsewhere. Data runs two ways: Mirror copies the state into the
 * widgets, while user actions leave as signals and change nothing in the state here. The
 * mirroring_ flag separates the two, so text written by Mirror is not reported back as an edit.
 */
#include "ui/TypeInForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace karst {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Writing only on a difference matters because QLineEdit::setText moves the cursor to the end and
// drops the selection and undo history, which would disturb someone typing.
void SetText(QLineEdit* edit, const std::string& text) {
    if (edit->text() != Q(text)) edit->setText(Q(text));
}

} // namespace

TTypeInForm::TTypeInForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TypeInForm"));
    setWindowTitle(QStringLiteral("Numeric Typerinerer"));
    auto* col = new QVBoxLayout(this);

    // Three edits labelled "X", "Y", "Z" in a group box.
    auto group = [this](const QString& name, const QString& caption, int first) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(name);
        auto* g = new QGridLayout(box);
        const char* labels[3] = {"X", "Y", "Z"};
        const char* names[6] = {"XEdit", "YEdit", "ZEdit", "OXEdit", "OYEdit", "OZEdit"};
        for (int i = 0; i < 3; ++i) {
            // The running number is both the index into edits_ and the number sent with
            // EditChanged. For the second group first is OX, 3, so its middle row (i = 1) gives 4,
            // which is OYEdit.
            const int field = first + i;
            auto* edit = new QLineEdit(QStringLiteral("0"), box);
            edit->setObjectName(QString::fromUtf8(names[field]));
            g->addWidget(new QLabel(QString::fromUtf8(labels[i]), box), i, 0);
            g->addWidget(edit, i, 1);
            edits_[static_cast<std::size_t>(field)] = edit;
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& t) {
                if (!mirroring_) emit EditChanged(field, t);
            });
        }
        return std::pair{box, g};
    };
    auto [xform, xformGrid] = group(QStringLiteral("XFormGroup"), QStringLiteral("XFormGroup"), X);
    XFormGroup = xform;
    ApplyBut = new QPushButton(QStringLiteral("Apply"), xform);
    ApplyBut->setObjectName(QStringLiteral("ApplyBut"));
    xformGrid->addWidget(ApplyBut, 3, 0, 1, 2);
    col->addWidget(xform);
    auto [origin, originGrid] =
        group(QStringLiteral("OriginGroup"), QStringLiteral("Origin of Transformation"), OX);
    OriginGroup = origin;
    SelectionCentreCheck = new QCheckBox(QStringLiteral("Use Centre of Selection"), origin);
    SelectionCentreCheck->setObjectName(QStringLiteral("SelectionCentreCheck"));
    originGrid->addWidget(SelectionCentreCheck, 3, 0, 1, 2);
    col->addWidget(origin);

    XEdit = edits_[X];
    YEdit = edits_[Y];
    ZEdit = edits_[Z];
    OXEdit = edits_[OX];
    OYEdit = edits_[OY];
    OZEdit = edits_[OZ];
    connect(ApplyBut, &QPushButton::clicked, this, [this] { emit ApplyClicked(); });
    // clicked fires for user action but not for setChecked, so Mirror can set the box without the
    // mirroring_ guard.
    connect(SelectionCentreCheck, &QCheckBox::clicked, this,
            [this](bool checked) { emit SelectionCentreCheckClicked(checked); });
}

void TTypeInForm::Mirror(const TypeInForm& state) {
    mirroring_ = true;
    if (XFormGroup->title() != Q(state.GroupCaption)) XFormGroup->setTitle(Q(state.GroupCaption));
    const std::string* texts[6] = {&state.XEdit,  &state.YEdit,  &state.ZEdit,
                                   &state.OXEdit, &state.OYEdit, &state.OZEdit};
    for (std::size_t i = 0; i < 6; ++i)
        SetText(edits_[i], *texts[i]);
    for (QLineEdit* e : {XEdit, YEdit, ZEdit})
        e->setEnabled(state.ApplyEnabled);
    ApplyBut->setEnabled(state.ApplyEnabled);
    SelectionCentreCheck->setEnabled(state.CentreCheckEnabled);
    if (SelectionCentreCheck->isChecked() != state.SelectionCentreCheck)
        SelectionCentreCheck->setChecked(state.SelectionCentreCheck);
    for (QLineEdit* e : {OXEdit, OYEdit, OZEdit})
        e->setEnabled(state.OriginEditsEnabled);
    // The flag must be cleared before returning, or later typing would go unreported.
    mirroring_ = false;
    if (state.Visible && !isVisible()) {
        show();
        raise();
    } else if (!state.Visible && isVisible()) {
        hide();
    }
}

// Plain Up and Down are consumed in an enabled edit even when its text is not a number; the text
// then stays as it is.
bool TTypeInForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        auto* edit = qobject_cast<QLineEdit*>(o);
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && edit && edit->isEnabled() &&
            std::find(edits_.begin(), edits_.end(), edit) != edits_.end()) {
            bool ok = false;
            const double v = edit->text().trimmed().toDouble(&ok);
            if (ok) {
                const double stepped = v + (key == Qt::Key_Up ? 1.0 : -1.0);
                // Text such as "inf" parses as a number, hence the finite check. Twelve
                // significant digits hide binary rounding noise: "2.5" with Up becomes "3.5".
                // Since mirroring_ is false here, setText leads to EditChanged.
                if (std::isfinite(stepped)) edit->setText(QString::number(stepped, 'g', 12));
            }
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Accepting the event hides the window. Closed lets the owner of the state clear Visible; while
// that stays true, the next Mirror would show the window again.
void TTypeInForm::closeEvent(QCloseEvent* e) {
    e->accept();
    emit Closed();
}

} // namespace karst
