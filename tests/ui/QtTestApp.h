#pragma once
// The QApplication of the window tests (created on first use, or the one already running) and a
// pump that delivers the posted events and then what the event loop has waiting.
#include <QApplication>
#include <QCoreApplication>

namespace karst::uitest {

inline QApplication& TheApp() {
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The same, named as the program is ("Karst"), as the windows that read the program's name need.
inline QApplication& KarstApp() {
    QApplication& app = TheApp();
    QApplication::setApplicationName(QStringLiteral("Karst"));
    return app;
}

inline void Pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace karst::uitest
