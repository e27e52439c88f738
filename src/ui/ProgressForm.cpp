/*
 * Shows the progress of long work in a small window, driven by functions that start, step and
 * finish it. They find the label and bar by object name, so they serve any widget with such
 * children. The import variant decides for itself when to appear and can be cancelled: its Step()
 * runs once per unit of work and returns false after a cancel, and End() must close each run so
 * that the next starts afresh.
 */
#include "ui/ProgressForm.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace karst {

namespace {

const char* const kRestCaption = "Save Progress";

QLabel* LabelOf(QWidget& window) {
    return window.findChild<QLabel*>(QStringLiteral("FrameLabel"));
}

QProgressBar* BarOf(QWidget& window) {
    return window.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
}

} // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // The mesh commands look the window up by this name among the form's direct children.
    setObjectName(QStringLiteral("SaveProgressForm"));
    setWindowTitle(QString::fromLatin1(kRestCaption));
    setModal(false);
    auto* caption = new QLabel(QStringLiteral("Current Frame:"), this);
    FrameLabel = new QLabel(QStringLiteral("-"), this);
    FrameLabel->setObjectName(QStringLiteral("FrameLabel"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(FrameLabel, 1);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 4, 8, 6);
    col->setSpacing(4);
    col->addLayout(row);
    col->addWidget(ProgressBar);
    // The classic size at the usual fonts; a larger font makes it as large as its texts need.
    const QSize least = col->minimumSize();
    setFixedSize(std::max(kClientWidth, least.width()), std::max(kClientHeight, least.height()));
}

TImportProgressForm::TImportProgressForm(QWidget* parent) : TProgressForm(parent) {
    // Replaces the base's name, so this window is not found as the save progress window.
    setObjectName(QStringLiteral("ImportProgressForm"));
    // Step() processes events in the middle of the work; modality keeps the user from working in
    // other windows meanwhile.
    setWindowModality(Qt::ApplicationModal);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelBut"));
    // Otherwise Enter in the dialog would press Cancel.
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    // Escape and the window manager's close cancel as well.
    connect(this, &QDialog::rejected, this, [this] { cancelled_ = true; });
    auto* col = static_cast<QVBoxLayout*>(layout());
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(CancelButton);
    col->addLayout(row);
    // The base constructor fixed the size before the button row existed, so it is measured again.
    const QSize least = col->minimumSize();
    setFixedSize(std::max(kClientWidth, least.width()), std::max(kClientHeight, least.height()));
}

bool TImportProgressForm::Step(std::size_t done, std::size_t total) {
    if (!running_) {
        running_ = true;
        cancelled_ = false;
        clock_.start();
    }
    // Tested before the window is shown: Escape hides it, and the next call would otherwise open
    // it again. The state holds until End().
    if (cancelled_) return false;
    // Short runs never show the window; it appears for a large total at once, else when the run
    // has lasted long enough.
    if (!isVisible() && (total > kShowFromFrames || clock_.elapsed() >= kShowAfterMs))
        StartProgress(*this, "Import Progress");
    if (!isVisible()) return true;
    // With done 37 of 150 this gives 3700 / 150 = 24 percent and the label "38 / 150". A zero
    // total skips the division, and a done beyond the total stays at 100.
    const int percent = total == 0 ? 0 : static_cast<int>(std::min<std::size_t>(100, done * 100 / total));
    StepProgress(*this, std::to_string(std::min(done + 1, total)) + " / " + std::to_string(total), percent);
    // Delivers a click on Cancel or an Escape while the caller's loop is busy, which is why
    // cancelled_ is read again below.
    QCoreApplication::processEvents();
    return !cancelled_;
}

void TImportProgressForm::End() {
    if (isVisible()) FinishProgress(*this);
    // Makes the next Step() restart the clock and count as a new run.
    running_ = false;
    cancelled_ = false;
}

void StartProgress(QWidget& window, const std::string& caption) {
    // Cleared before the window shows, so the last run's values do not appear.
    if (QProgressBar* bar = BarOf(window)) bar->setValue(0);
    if (QLabel* label = LabelOf(window)) label->setText(QStringLiteral("-"));
    window.setWindowTitle(QString::fromStdString(caption));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
    window.show();
}

void StepProgress(QWidget& window, const std::string& label, int percent) {
    if (QLabel* l = LabelOf(window)) {
        l->setText(QString::fromStdString(label));
        // Paints at once, since a busy caller may not return to the event loop between steps.
        l->repaint();
    }
    if (QProgressBar* bar = BarOf(window)) {
        bar->setValue(percent);
        bar->repaint();
    }
}

void FinishProgress(QWidget& window) {
    window.hide();
    window.setWindowTitle(QString::fromLatin1(kRestCaption));
}

} // namespace karst
