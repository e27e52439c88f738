/*
 * Builds a progress window and drives any window with the same named children. A command calls
 * StartProgress, then StepProgress as it advances, then FinishProgress, which hides the window for
 * reuse. No state is kept here between the calls; the window's own controls hold it.
 */
#include "ui/ProgressForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace karst {

namespace {

const char* const kRestCaption = "Save Progress";

// Null when the window has no such child; the callers then skip that part of the display.
QLabel* LabelOf(QWidget& window) {
    return window.findChild<QLabel*>(QStringLiteral("FrameLabel"));
}

QProgressBar* BarOf(QWidget& window) {
    return window.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
}

} // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("SaveProgressForm"));
    setWindowTitle(QString::fromLatin1(kRestCaption));
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);

    auto* caption = new QLabel(QStringLiteral("Current Frame:"), this);
    caption->setGeometry(8, 6, 80, 16);
    FrameLabel = new QLabel(QStringLiteral("-"), this);
    FrameLabel->setObjectName(QStringLiteral("FrameLabel"));
    // Runs from 92 to 459 - 8 = 451, the same right edge as the bar below.
    FrameLabel->setGeometry(92, 6, kClientWidth - 100, 16);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setGeometry(8, 28, kClientWidth - 16, 20);
}

void StartProgress(QWidget& window, const std::string& caption) {
    if (QProgressBar* bar = BarOf(window)) bar->setValue(0);
    if (QLabel* label = LabelOf(window)) label->setText(QStringLiteral("-"));
    window.setWindowTitle(QString::fromStdString(caption));
    // Without a primary screen the window stays where it is and is still shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
    window.show();
}

void StepProgress(QWidget& window, const std::string& label, int percent) {
    if (QLabel* l = LabelOf(window)) {
        l->setText(QString::fromStdString(label));
        l->repaint();
    }
    if (QProgressBar* bar = BarOf(window)) {
        // QProgressBar ignores a value outside its range, so a percent above 100 leaves the bar
        // where it was.
        bar->setValue(percent);
        bar->repaint();
    }
}

void FinishProgress(QWidget& window) {
    window.hide();
    window.setWindowTitle(QString::fromLatin1(kRestCaption));
}

} // namespace karst
