#pragma once

#include "services/Services.h"

namespace framewell {

// Runs the tray application until the user quits it and returns the exit status. `services` may leave
// the main queue and the clipboard empty: the interface then uses the toolkit's own. A launch while
// another instance of this user's runs hands that one a reopen request, with the launch context from
// `services.desktopActivation` when there is one, and returns 0 once it was taken (1, with a line on
// stderr, when the running one does not answer), before the toolkit starts. Qt's own options are taken out
// of argc/argv; other unknown arguments are ignored.
int runGui(Services services, int& argc, char** argv);

} // namespace framewell
