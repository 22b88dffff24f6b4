// A native Wayland client for the end-to-end tests: one window titled by its first argument, on Qt's
// Wayland platform, that prints "ready" once it is on screen and ends on SIGTERM as an application does.
#include <cstdio>
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication app(argc, argv);
    QLabel window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Test window"));
    window.setWindowTitle(window.text());
    window.resize(320, 120);
    window.show();
    QTimer::singleShot(300, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
