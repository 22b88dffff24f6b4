/*
 * Sends the launch flag and reopen requests down one path, showResults, which builds the window if
 * there is none, asks the engine to refresh and hands the window to the presenter.
 */
#include "FramewellAppDelegate.h"

#include "ResultsWindow.h"
#include "ui/widgets/PopoverView.h"

namespace framewell {

// Fields initialise in the header's order, so the queue and activation service are read before the
// engine's initialiser moves services away; declaring engine_ earlier would break that.
FramewellAppDelegate::FramewellAppDelegate(Services services, std::shared_ptr<WindowSystem> windows)
    : mainQueue_(services.mainQueue), presenter_(services.desktopActivation, std::move(windows)),
      engine_(FramewellEngine::create(std::move(services))) {
}

// The scan thread must be gone before main() returns and the static objects it reads are destroyed.
FramewellAppDelegate::~FramewellAppDelegate() {
    engine_->stopScanning();
}

void FramewellAppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
    if (arguments.contains(QString::fromLatin1(showResultsFlag), Qt::CaseSensitive)) {
        showResults();
    }
}

bool FramewellAppDelegate::applicationShouldHandleReopen(const LaunchContext& context) {
    showResults(context);
    return true;
}

void FramewellAppDelegate::showResults(const LaunchContext& context) {
    bool created = false;
    if (!results_) {
        results_ = std::make_unique<ResultsWindow>(engine_, mainQueue_);
        // Looks the handler up at each quit, so it can be assigned after the window exists.
        results_->view()->onQuitApplication = [this] {
            if (onQuitApplication) {
                onQuitApplication();
            }
        };
        created = true;
    }
    engine_->refresh();
    // Centring a reused window would undo the user's own placement.
    if (created) {
        results_->centreOnScreen();
    }
    presenter_.present(*results_, context);
}

} // namespace framewell
