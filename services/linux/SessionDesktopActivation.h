#pragma once

#include "services/DesktopActivation.h"
#include "x11/X11DesktopActivation.h"

namespace framewell {

// Reopen on a Linux session, X11 or Wayland. A later launch's context is the X11 one (startup id and time,
// X11DesktopActivation) with the Wayland launcher's activation token ($XDG_ACTIVATION_TOKEN), which the
// running instance hands to the compositor for its window itself (LaunchActivation, through the toolkit's
// connection). A launch that was handed no token while a compositor runs (a terminal, a script) asks the
// compositor for one of its own (WaylandActivationToken), for the application `appId`. Bringing a window
// forward here is the X11 part's: under Wayland it finds no X window of this process and does nothing.
// So is ending the first launch's notification: a Wayland compositor ends it when the token is used for a
// window or has timed out, and a tray app shows no window to use it on.
class SessionDesktopActivation final : public DesktopActivation {
public:
    // The Wayland app id of the running instance's windows: its desktop file's name.
    static constexpr const char* appId = FRAMEWELL_APP_ID;

    LaunchContext launchContext() override;
    void endOwnLaunch() override;
    void bringForward(std::uint64_t nativeWindow, const LaunchContext& context) override;

private:
    X11DesktopActivation x11_;
};

} // namespace framewell
