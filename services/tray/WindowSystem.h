#pragma once

#include "services/DesktopActivation.h"

class QWindow;

namespace framewell {

// What the window system lets the application do with its own windows beyond the toolkit's calls. Each
// desktop platform has its own (its tray wiring in app/ makes it). Main thread, once the toolkit runs.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Whether a window of the application may go to a point it chose, next to the pointer that just
    // clicked the tray icon. False where the window system places every window itself and the application
    // cannot learn where the user clicked: there the panel is a window with a title, which the window
    // system puts on the screen the user works on, clear of its bars.
    virtual bool panelFollowsPointer() = 0;

    // Hands a later launch's activation token (LaunchContext::activationToken) to the window system for
    // `window`, which must be on screen: a compositor ignores a request for a surface it has not shown yet,
    // and a token serves once. True when the request went out; false where there is no token or no such
    // request.
    virtual bool activateForLaunch(QWindow& window, const LaunchContext& context) = 0;
};

} // namespace framewell
