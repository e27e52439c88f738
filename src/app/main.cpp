// The editor: creates the application and its main window, installs the Qt host and runs.
//
// Options of our own (for scripted runs): --quit-after-ms N closes the main window N milliseconds
// after it has first been painted.
#include "platform/qt/QtHost.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Karst"));
    QApplication::setOrganizationName(QStringLiteral("Karst"));

    std::string modelFile;
    int quitAfterMs = -1;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--quit-after-ms") && i + 1 < args.size()) {
            quitAfterMs = args[++i].toInt();
        } else if (modelFile.empty()) {
            modelFile = args[i].toStdString();
        }
    }

    karst::QtHost host;
    karst::SetCurrentHost(&host);
    int status = 0;
    {
        karst::TMainForm form;
        host.SetDialogParent(&form);
        form.show();
        if (!form.FormShow(modelFile)) {
            status = 1;
        } else {
            if (quitAfterMs >= 0) QTimer::singleShot(quitAfterMs, &form, [&form] { form.close(); });
            status = QApplication::exec();
        }
        host.SetDialogParent(nullptr);
    }
    karst::SetCurrentHost(nullptr);
    return status;
}
