/*
 * Runs a small modal dialog that turns key-downs into a stored key chord. Capture() centres it and
 * blocks until it closes, while event() hands key presses to KeyDown() ahead of QDialog's own
 * handling. Callers read the chord once Capture() has returned.
 */
#include "ui/PressKeyForm.h"

#include "ui/KeyTranslate.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace karst {

TPressKeyForm::TPressKeyForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PressKeyForm"));
    setWindowTitle(QStringLiteral("PressKeyForm"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    col->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(2);
    auto* prompt = new QLabel(QStringLiteral("Press a Key"), panel);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setAlignment(Qt::AlignCenter);
    KeyLabel = new QLabel(panel);
    KeyLabel->setObjectName(QStringLiteral("KeyLabel"));
    KeyLabel->setAlignment(Qt::AlignCenter);
    inner->addWidget(prompt);
    inner->addWidget(KeyLabel);
    // 134 x 56 at the usual fonts; a larger font makes it as large as its texts need.
    const QSize least = col->minimumSize();
    // Each side is chosen on its own: a layout minimum of 150 x 40 gives 150 x 56.
    setFixedSize(std::max(134, least.width()), std::max(56, least.height()));
    // The labels take no focus, so the dialog itself has to accept it to receive the keys.
    setFocusPolicy(Qt::StrongFocus);
}

void TPressKeyForm::Capture() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        // On a 1920 x 1040 area at the origin the centres are (959, 519) and (66, 27), so the
        // dialog moves to (893, 492).
        move(a.center() - rect().center());
    }
    exec();
}

void TPressKeyForm::KeyDown(const KeyInput& key) {
    KeyLabel->setText(QString::number(key.Key));
    // Stored before the end test, so a later key-down replaces the chord of one that kept the
    // dialog open.
    captured_ = ChordOf(key);
    if (CaptureKeyEnds(key.Key)) accept();
}

bool TPressKeyForm::event(QEvent* e) {
    // Every key is the capture's: none moves the focus, presses a button or closes the dialog.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // triggering a matching shortcut.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        KeyDown(ToKeyInput(*static_cast<QKeyEvent*>(e)));
        return true;
    }
    return QDialog::event(e);
}

} // namespace karst
