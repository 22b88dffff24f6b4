#include "GuiEntry.h"
#include "services/qt/linux/LinuxSingleInstance.h"
#include "services/qt/linux/LinuxTrayAppearance.h"
#include "services/qt/QtMainQueue.h"
#include "services/qt/QtPasteboard.h"
#include "services/qt/TrayServices.h"
#include "ui/shell/FramewellApp.h"

namespace framewell {

// The Linux desktop's tray services: the instance lock and reopen socket in the user's private runtime
// folder, Qt's main queue and clipboard, and the panel's colours from the XEmbed tray host or the desktop's
// colour scheme.
int runGui(Services services, int& argc, char** argv) {
    const TrayServices tray{
        .claimInstance = [] { return LinuxSingleInstance::claim(); },
        .makeMainQueue = [] { return std::make_shared<QtMainQueue>(); },
        .makePasteboard = [] { return std::make_shared<QtPasteboard>(); },
        .makeAppearance =
            [](TrayAppearance::GlyphForPanel glyphForPanel) {
                return std::make_unique<LinuxTrayAppearance>(std::move(glyphForPanel));
            },
    };
    return FramewellApp::run(std::move(services), tray, argc, argv);
}

} // namespace framewell
