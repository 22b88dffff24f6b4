#pragma once

#include "services/Services.h"

namespace framewell {

// Tray mode: runs the tray application until the user quits it and returns the exit status. `framewell`,
// which links no toolkit, starts its sibling `framewell-tray` for it (TrayLauncher.cpp); in `framewell-tray`
// the platform's tray wiring (LinuxTrayWiring.cpp) builds the tray's services and runs the interface.
// `services` are the command line's; the tray app uses the toolkit's main queue and clipboard instead of
// theirs. A launch while another instance of this user's runs hands that one a reopen request, with the
// launch context from `services.desktopActivation` when there is one, and returns 0 once it was taken (1,
// with a line on stderr, when the running one does not answer), before the toolkit starts: in `framewell`,
// before it starts `framewell-tray` at all. Qt's own options
// are taken out of argc/argv; other unknown arguments are ignored.
int runGui(Services services, int& argc, char** argv);

} // namespace framewell
