#pragma once

#include "services/tray/TrayServices.h"
#include "services/Services.h"

namespace framewell {

// The application: one engine (through the delegate), then the tray item, then the event loop. "When
// launching has finished" is the first turn of the event loop, after the tray item exists.
class FramewellApp {
public:
    // Runs the tray application until the user quits it and returns the exit status. Everything the
    // platform gives the tray app comes from `tray`, in the order its contract sets: a later launch hands
    // its reopen request (with the launch context from `services.desktopActivation`, when there is one) to
    // the running instance and returns before the toolkit starts. The main queue and the clipboard in
    // `services` are replaced by the tray's. Qt's own options are taken out of argc/argv.
    static int run(Services services, const TrayServices& tray, int& argc, char** argv);
};

} // namespace framewell
