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

namespace {

// The text of `karst --help`, also the source of the karst(1) manual page.
constexpr const char* kHelp =
    "Usage: karst [MODEL]\n"
    "       karst --help | --version\n\n"
    "Karst, the editor of Quake (MDL) and Quake 2 (MD2) models: three flat views and a lit,\n"
    "textured camera view, frame-by-frame editing and animation, skin mapping and painting in\n"
    "the game palette, and saving as MD2, MDL or Karst's own .kst documents.\n\n"
    "MODEL is opened at start-up: a .kst, .md2 or .mdl file, or a model inside a pak archive\n"
    "written as ARCHIVE.pak:ENTRY (for example baseq2/pak0.pak:models/monsters/tank/tris.md2).\n"
    "Without MODEL the editor starts with an empty document.\n\n"
    "Options:\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "  --quit-after-ms N  close the window N milliseconds after the panes were first painted\n"
    "  --report-panes     print the time of the first paint and each pane's screen rectangle\n\n"
    "The standard Qt options (-platform, -display, -style ...) are accepted as well.\n\n"
    "Exit status:\n"
    "  0  the editor was closed normally\n"
    "  1  the start-up failed (the reason is shown)\n";

} // namespace

int main(int argc, char** argv) {
    karst::KeepFreedMemoryForReuse();
    // Answered before the window system is reached, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("karst %s\n", KARST_VERSION);
            return 0;
        }
    }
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

    // The application's resources: the host, the palette and the colour scheme its session runs with.
    karst::QtHost host;
    karst::Resources resources{host};
    int status = 0;
    try {
        karst::TMainForm form{resources};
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
    return status;
}
