#pragma once

#include <cstdint>
#include <string>

namespace framewell {

// What a launch knows about the user action that started it. A desktop lets a window come forward only on
// behalf of a recent user action (focus-stealing prevention), so a launch that hands its work to the
// running instance hands this over with it.
struct LaunchContext {
    // The startup-notification id the launcher gave (DESKTOP_STARTUP_ID), or empty.
    std::string startupId;
    // The window system's time of the launch, 0 when unknown.
    std::uint32_t timestamp = 0;
    // The Wayland activation token the launcher gave (XDG_ACTIVATION_TOKEN), or empty: a compositor lets
    // the running instance's window take the focus on presenting it.
    std::string activationToken;

    bool operator==(const LaunchContext&) const = default;
};

// Bringing the application's own window in front of the user on a desktop where the running instance is
// asked to do so by a later launch. A desktop whose system delivers reopen requests to the running
// application itself (macOS) needs none of this and has no such service.
class DesktopActivation {
public:
    virtual ~DesktopActivation() = default;

    // As the later launch, before it hands over and exits: its launch context, as complete as the desktop
    // can tell (empty when no desktop answers). Any thread.
    virtual LaunchContext launchContext() = 0;

    // As the first instance, before the toolkit starts: ends the startup notification of its own launch
    // (the launcher's busy pointer), which a toolkit ends only when it shows a window, and a tray app may
    // show none. Main thread.
    virtual void endOwnLaunch() = 0;

    // As the running instance: takes the top-level window `nativeWindow` (the toolkit's native id) out of
    // the minimised state, onto the desktop the user is on now, and asks for it to be made active under
    // `context`; ends the launch's startup notification. Does nothing to a window that is not this
    // process's own. Main thread.
    virtual void bringForward(std::uint64_t nativeWindow, const LaunchContext& context) = 0;
};

} // namespace framewell
