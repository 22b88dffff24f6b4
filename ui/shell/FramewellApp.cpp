/*
 * Runs the tray application from the claim on the single instance to the event loop's exit status.
 * A later launch hands its context over and returns before Qt starts. Otherwise the delegate is
 * built first, the tray item and the notifier share its engine, and their callbacks lead back to
 * it. All of them live in this one stack frame, which is why the callbacks may capture them by
 * reference while exec() runs.
 */
#include "FramewellApp.h"

#include "AboutBox.h"
#include "CaptureNotifier.h"
#include "FramewellAppDelegate.h"
#include "FramewellTrayItem.h"
#include "text/UnicodeText.h"
#include "TrayIconPainter.h"

#include <cstdio>
#include <QApplication>
#include <QIcon>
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

    if (services.desktopActivation) {
        services.desktopActivation->endOwnLaunch();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("framewell");
    QApplication::setApplicationDisplayName("Framewell");
    QApplication::setDesktopFileName(QStringLiteral(FRAMEWELL_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/framewell.svg")));
    // A tray application keeps running with every window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // Filled in before the delegate is given `services`; the tray item and the notifier are handed
    // the same queue.
    services.mainQueue = tray.makeMainQueue();
    services.clipboard = tray.makeClipboard();

    std::shared_ptr<WindowSystem> windows = tray.makeWindowSystem();
    FramewellAppDelegate delegate(services, windows);
    std::unique_ptr<TrayIcon> icon = tray.makeTrayIcon(QStringLiteral("Framewell"));
    // The appearance is made from the icon itself, so this comes before the move below; moving the
    // unique_ptr leaves the icon at its address.
    std::unique_ptr<TrayAppearance> appearance = tray.makeAppearance(&TrayIconPainter::glyphFor, *icon);
    FramewellTrayItem item(delegate.engine(), services.mainQueue, std::move(icon), std::move(appearance),
                           windows, tray.makeNotices());
    auto quit = [] { QCoreApplication::quit(); };
    delegate.onQuitApplication = quit;
    item.onQuitApplication = quit;
    item.onNoTrayHost = [&delegate] { delegate.showResults(); };
    item.onOpenWindow = [&delegate] { delegate.showResults(); };
    CaptureNotifier notifier(delegate.engine(), services.mainQueue, tray.makeNotices());
    notifier.onOpen = [&delegate](const LaunchContext& context) { delegate.showResults(context); };
    std::unique_ptr<AboutBox> about;
    item.onAbout = [&about, &item] {
        if (!about) {
            about = std::make_unique<AboutBox>(item.words());
        }
        about->present();
    };
    // Declared after the delegate its handler captures, so it is destroyed first.
    std::unique_ptr<SingleInstance::Serving> reopens;
    // Any role but later gets this far, but only the first instance serves reopen requests.
    if (instance->role() == SingleInstance::Role::first) {
        reopens = instance->serve(
            [&delegate](const LaunchContext& context) { delegate.applicationShouldHandleReopen(context); });
    }
    if (!instance->note().empty()) {
        std::fprintf(stderr, "framewell: %s\n", text::printable(instance->note()).c_str());
    }

    // Read after QApplication has taken its own options out. The zero timer fires once exec() is
    // running, when every callback above is in place.
    QStringList arguments = QApplication::arguments();
    QTimer::singleShot(0, &app,
                       [&delegate, arguments] { delegate.applicationDidFinishLaunching(arguments); });
    return app.exec();
}

} // namespace framewell
