#include "FramewellApp.h"

#include "FramewellAppDelegate.h"
#include "FramewellTrayItem.h"
#include "text/UnicodeText.h"
#include "TrayIconPainter.h"

#include <cstdio>
#include <QApplication>
#include <QTimer>

namespace framewell {

int FramewellApp::run(Services services, const TrayServices& tray, int& argc, char** argv) {
    // Before the toolkit: a later launch needs none of it, and two launches at once race for the lock,
    // not for the socket.
    std::unique_ptr<SingleInstance> instance = tray.claimInstance();
    if (instance->role() == SingleInstance::Role::later) {
        return instance->handOver(services.desktopActivation ? services.desktopActivation->launchContext()
                                                             : LaunchContext{});
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("framewell");
    QApplication::setApplicationDisplayName("Framewell");
    QApplication::setDesktopFileName("framewell");
    // A tray application keeps running with every window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    services.mainQueue = tray.makeMainQueue();
    services.pasteboard = tray.makePasteboard();

    FramewellAppDelegate delegate(services);
    FramewellTrayItem item(delegate.engine(), services.mainQueue,
                           tray.makeAppearance(&TrayIconPainter::glyphFor));
    auto quit = [] { QCoreApplication::quit(); };
    delegate.onQuitApplication = quit;
    item.onQuitApplication = quit;
    item.onNoTrayHost = [&delegate] { delegate.showResults(); };
    std::unique_ptr<SingleInstance::Serving> reopens;
    if (instance->role() == SingleInstance::Role::first) {
        reopens = instance->serve(
            [&delegate](const LaunchContext& context) { delegate.applicationShouldHandleReopen(context); });
    }
    if (!instance->note().empty()) {
        std::fprintf(stderr, "framewell: %s\n", text::printable(instance->note()).c_str());
    }

    QStringList arguments = QApplication::arguments();
    QTimer::singleShot(0, &app,
                       [&delegate, arguments] { delegate.applicationDidFinishLaunching(arguments); });
    return app.exec();
}

} // namespace framewell
