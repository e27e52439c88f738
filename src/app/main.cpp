// The editor: creates the application and its main window, installs the Qt host and runs.
//
// Options of our own, for scripted runs (the smoke test and start-up measurements):
//   --quit-after-ms N  close the main window N milliseconds after the panes were first painted
//   --report-panes     print, once the panes were first painted, the wall-clock time in
//                      milliseconds ("painted <ms>") and each pane's screen rectangle
//                      ("pane <index> <x> <y> <width> <height>")
#include "platform/Memory.h"
#include "platform/qt/QtHost.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    karst::KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Karst"));
    QApplication::setOrganizationName(QStringLiteral("Karst"));

    std::string modelFile;
    int quitAfterMs = -1;
    bool reportPanes = false;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--quit-after-ms") && i + 1 < args.size())
            quitAfterMs = args[++i].toInt();
        else if (args[i] == QStringLiteral("--report-panes"))
            reportPanes = true;
        else if (modelFile.empty())
            modelFile = args[i].toStdString();
    }

    karst::QtHost host;
    karst::SetCurrentHost(&host);
    int status = 0;
    try {
        karst::TMainForm form;
        host.SetDialogParent(&form);
        // The timed close waits for both the first paint and the main loop: the first paint can
        // happen inside a start-up message box, before the loop that a close would end has begun.
        bool painted = false;
        bool looping = false;
        auto armQuit = [&form, &painted, &looping, quitAfterMs] {
            if (painted && looping && quitAfterMs >= 0)
                QTimer::singleShot(quitAfterMs, &form, [&form] { form.close(); });
        };
        form.SetFirstPaintHandler([&form, &painted, &armQuit, reportPanes] {
            if (reportPanes) {
                std::printf("painted %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
                for (int pane = 0; pane < 4; ++pane) {
                    const QRect r = form.PaneScreenRect(pane);
                    std::printf("pane %d %d %d %d %d\n", pane, r.x(), r.y(), r.width(), r.height());
                }
                std::fflush(stdout);
            }
            painted = true;
            armQuit();
        });
        form.show();
        if (!form.FormShow(modelFile))
            status = 1;
        else {
            QTimer::singleShot(0, &form, [&looping, &armQuit] {
                looping = true;
                armQuit();
            });
            status = QApplication::exec();
        }
        host.SetDialogParent(nullptr);
    } catch (const std::exception& e) {
        // A failure while the windows are built ends the program with the reason shown.
        host.SetDialogParent(nullptr);
        QMessageBox::critical(nullptr, QStringLiteral("Karst"), QString::fromLocal8Bit(e.what()));
        status = 1;
    }
    karst::SetCurrentHost(nullptr);
    return status;
}
