/*
 * Adds a Wayland activation token to the launch context that the X11 part builds, and passes the
 * other calls straight to that part.
 */
#include "SessionDesktopActivation.h"

#include "wayland/WaylandActivationToken.h"

#include <cstdlib>

namespace framewell {

LaunchContext SessionDesktopActivation::launchContext() {
    LaunchContext context = x11_.launchContext();
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    // A token already in the environment wins, so one is requested only without it. An empty
    // variable counts as unset, and a failed request leaves the token empty.
    if (token && *token) {
        context.activationToken = token;
    } else if (waylandDisplay && *waylandDisplay) {
        // Started from a terminal or a script: the launch asks for a token itself.
        context.activationToken = WaylandActivationToken::request(appId).value_or("");
    }
    return context;
}

void SessionDesktopActivation::endOwnLaunch() {
    x11_.endOwnLaunch();
}

void SessionDesktopActivation::bringForward(std::uint64_t nativeWindow, const LaunchContext& context) {
    x11_.bringForward(nativeWindow, context);
}

} // namespace framewell
