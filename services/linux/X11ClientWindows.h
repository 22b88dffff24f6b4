#pragma once

#include "XcbConnection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// One top-level window of a local process, as its client described it.
struct ClientWindow {
    xcb_window_t id = 0;
    std::int32_t pid = 0;     // _NET_WM_PID, always > 0
    std::string instanceName; // WM_CLASS res_name, as UTF-8
    std::string className;    // WM_CLASS res_class, as UTF-8
    bool inTaskbar = false;   // type normal (or none given), not skip-taskbar, not transient
    bool takesDelete = false; // WM_PROTOCOLS holds WM_DELETE_WINDOW

    bool operator==(const ClientWindow&) const = default;
};

// The client windows of a display: the window manager's _NET_CLIENT_LIST while a live window manager
// publishes one, else the mapped, non-override-redirect children of the root that carry WM_CLASS (bare
// servers, or a window manager without the hints). Windows without _NET_WM_PID, or whose WM_CLIENT_MACHINE
// names another host (their pid means nothing here), are left out; so is a window that vanishes while it is
// read. All requests of one stage go out before any reply is awaited: three or four round trips per call,
// whatever the number of windows.
class X11ClientWindows {
public:
    static std::vector<ClientWindow> read(const XcbConnection& connection, std::string_view localHostName);

    // Whether WM_CLIENT_MACHINE `machine` names this host: equal, or equal up to the first dot on both
    // sides (a short name against a fully qualified one), ignoring ASCII case. An empty one is local.
    static bool isLocalMachine(std::string_view machine, std::string_view localHostName);
};

} // namespace framewell
