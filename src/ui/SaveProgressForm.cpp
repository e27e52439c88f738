/*
 * Shows the name of the frame being written and a percentage bar. The constructor sizes and
 * centres the window without showing it; Step then updates both widgets for each frame.
 */
#include "ui/SaveProgressForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace karst {

TSaveProgressForm::TSaveProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("SaveProgressForm"));
    setWindowTitle(QStringLiteral("Save Progress"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 4, 6, 4);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Current Frame:"), this));
    FrameLabel = new QLabel(this);
    FrameLabel->setObjectName(QStringLiteral("FrameLabel"));
    row->addWidget(FrameLabel, 1);
    col->addLayout(row);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    col->addWidget(ProgressBar);
    // 459 x 55 at the usual fonts; a larger font makes it as large as its texts need.
    const QSize least = col->minimumSize();
    setFixedSize(std::max(459, least.width()), std::max(55, least.height()));
    // Without a primary screen the window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TSaveProgressForm::Step(int done, int total, const std::string& frameName) {
    FrameLabel->setText(QString::fromStdString(frameName));
    // The product is formed in long long so that a large count cannot overflow; 3 of 8 gives 37,
    // and a total of 0 gives 0.
    ProgressBar->setValue(total > 0 ? static_cast<int>(static_cast<long long>(done) * 100 / total) : 0);
    // repaint draws at once, without waiting for the event loop.
    FrameLabel->repaint();
    ProgressBar->repaint();
}

} // namespace karst
