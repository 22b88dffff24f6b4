#include "FramewellApp.h"

#include "FramewellAppDelegate.h"
#include "FramewellMenu.h"
#include "ReopenChannel.h"
#include "TrayIconPainter.h"
#include "services/qt/QtMainQueue.h"
#include "services/qt/QtPasteboard.h"
#include "text/UnicodeText.h"
#include "ui/GuiEntry.h"

#include <cstdio>
#include <QApplication>
#include <QTimer>

namespace framewell {

int FramewellApp::run(Services services, int& argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("framewell");
    QApplication::setApplicationDisplayName("Framewell");
    QApplication::setDesktopFileName("framewell");
    // A tray application keeps running with every window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    ReopenChannel channel(ReopenChannel::defaultSocketPath());
    if (channel.askRunningInstance()) {
        return 0;
    }
    if (!channel.listen()) {
        std::fprintf(stderr,
                     "framewell: cannot listen on %s (%s); a second launch will start a second copy\n",
                     text::printable(channel.socketPath().toStdString()).c_str(),
                     text::printable(channel.errorString().toStdString()).c_str());
    }

    if (!services.mainQueue) {
        services.mainQueue = std::make_shared<QtMainQueue>();
    }
    if (!services.pasteboard) {
        services.pasteboard = std::make_shared<QtPasteboard>();
    }

    FramewellAppDelegate delegate(services);
    FramewellMenu menu(delegate.engine(), services.mainQueue, TrayAppearance::forThisDesktop(&TrayIconPainter::glyphFor));
    auto quit = [] { QCoreApplication::quit(); };
    delegate.onQuitApplication = quit;
    menu.onQuitApplication = quit;
    menu.onNoTrayHost = [&delegate] { delegate.showResults(); };
    channel.onReopen = [&delegate] { delegate.applicationShouldHandleReopen(); };

    QStringList arguments = QApplication::arguments();
    QTimer::singleShot(0, &app,
                       [&delegate, arguments] { delegate.applicationDidFinishLaunching(arguments); });
    return app.exec();
}

int runGui(Services services, int& argc, char** argv) {
    return FramewellApp::run(std::move(services), argc, argv);
}

} // namespace framewell
