#pragma once

#include "services/DesktopActivation.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace framewell {

class XcbConnection;

// Reopen on X11, through the window-manager hints (EWMH) and the startup-notification protocol, on a
// connection of its own (never the toolkit's):
// - a later launch's context is DESKTOP_STARTUP_ID when the launcher set one, and the X server's time: the
//   one in the id's "_TIME<n>" tail, else the server's time now, which follows the user's action by no
//   more than the launch's own start-up;
// - the running instance's window is moved to the current desktop (_NET_WM_DESKTOP), since a window
//   manager asked to activate a window on another desktop switches desktops or refuses; then tagged with
//   the startup id (_NET_STARTUP_ID) and activated (_NET_ACTIVE_WINDOW, source "application", with the
//   launch's time, which the window manager's focus-stealing prevention weighs against the user's last
//   input); activation also un-minimises it. The launch's startup notification is then ended ("remove");
// - the first instance ends its own launch's notification the same way, under its DESKTOP_STARTUP_ID.
class X11DesktopActivation final : public DesktopActivation {
public:
    // `displayName` empty: $DISPLAY.
    explicit X11DesktopActivation(std::string displayName = {});
    ~X11DesktopActivation() override;

    LaunchContext launchContext() override;
    void endOwnLaunch() override;
    void bringForward(std::uint64_t nativeWindow, const LaunchContext& context) override;

    // The time a startup id carries in its "_TIME<n>" tail (the convention launchers follow), 0 without.
    static std::uint32_t timestampOf(std::string_view startupId);
    // The startup-notification message that ends the launch `startupId`, with the value quoted as the
    // protocol allows for any text.
    static std::string removeMessage(std::string_view startupId);

    // How long launchContext() waits for the server's time.
    static constexpr std::chrono::milliseconds serverTimePatience{500};

private:
    XcbConnection* connection();

    std::string displayName_;
    std::unique_ptr<XcbConnection> connection_;
};

} // namespace framewell
