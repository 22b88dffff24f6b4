#pragma once

#include "services/tray/WindowSystem.h"

namespace framewell {

// The Linux desktop's window system, X11 or Wayland as Qt runs on it.
// - The panel follows the pointer only on an X server of its own. A Wayland client can neither place its
//   windows nor read the pointer outside its own surfaces. An X11 client under XWayland can do both, but to
//   no purpose: the X pointer is wherever it last crossed an X window (a click on a Wayland bar never
//   reaches it), and X coordinates do not say which output holds which bar.
// - A launch's activation token goes to the compositor through xdg-activation-v1 on Qt's own connection,
//   for the window's own surface (a token names a surface of the connection that sends it); Qt 6.4 has no
//   call that takes a token.
class LinuxWindowSystem final : public WindowSystem {
public:
    bool panelFollowsPointer() override;
    bool activateForLaunch(QWindow& window, const LaunchContext& context) override;
};

} // namespace framewell
