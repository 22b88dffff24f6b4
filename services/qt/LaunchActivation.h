#pragma once

#include "services/DesktopActivation.h"

class QWindow;

namespace framewell {

// Lets a top-level window of this application take the focus on behalf of the launch that asked for it,
// where the toolkit alone cannot: a Wayland compositor gives the focus to a window only with the activation
// token of a user's action (xdg-activation-v1), and the token of a later launch reaches the running
// instance through its reopen request, never through the toolkit. Each platform has its own answer (the
// build picks it).
class LaunchActivation {
public:
    // Hands `context`'s activation token to the window system for `window`, which must be on screen
    // (a compositor ignores a request for a surface it has not shown yet, and a token serves once).
    // True when the request went out. Main thread.
    static bool activate(QWindow& window, const LaunchContext& context);
};

} // namespace framewell
