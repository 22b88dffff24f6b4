#pragma once

#include <QApplication>

namespace framewell::testing {

// The one application object a Qt test process needs, made on first use on the thread that runs the
// tests (the main thread), on Qt's offscreen platform unless QT_QPA_PLATFORM names another. It is never
// destroyed: at exit, QTest's own input devices are gone first, and the application's destructor would
// reach for them.
inline QApplication& qtApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "framewell-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace framewell::testing
