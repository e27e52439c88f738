#include "ui/SaveProgressForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace karst {

namespace {
const char* const kRestCaption = "Save Progress";
}

TSaveProgressForm::TSaveProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("SaveProgressForm"));
    setWindowTitle(QString::fromLatin1(kRestCaption));
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = new QLabel(QStringLiteral("Current Frame:"), this);
    Label1->setGeometry(8, 6, 80, 16);
    FrameLabel = new QLabel(QStringLiteral("-"), this);
    FrameLabel->setObjectName(QStringLiteral("FrameLabel"));
    FrameLabel->setGeometry(92, 6, kClientWidth - 100, 16);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setGeometry(8, 28, kClientWidth - 16, 20);
}

void TSaveProgressForm::Start(const std::string& caption) {
    ProgressBar->setValue(0);
    FrameLabel->setText(QStringLiteral("-"));
    setWindowTitle(QString::fromStdString(caption));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
    show();
}

void TSaveProgressForm::Step(const std::string& label, int percent) {
    FrameLabel->setText(QString::fromStdString(label));
    FrameLabel->repaint();
    ProgressBar->setValue(percent);
    ProgressBar->repaint();
}

void TSaveProgressForm::Finish() {
    hide();
    setWindowTitle(QString::fromLatin1(kRestCaption));
}

} // namespace karst
