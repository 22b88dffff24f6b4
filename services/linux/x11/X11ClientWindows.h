#pragma once

#include "XcbConnection.h"

#include <cstdint>
#include <optional>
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

// The windows that may be clients, and whether a live window manager listed them.
struct ClientCandidates {
    std::vector<xcb_window_t> windows;
    bool managed = false;
};

// The client windows of a display: the window manager's _NET_CLIENT_LIST while a live window manager
// publishes one, else the mapped, non-override-redirect children of the root that carry WM_CLASS (bare
// servers, or a window manager without the hints). Windows without _NET_WM_PID, or whose WM_CLIENT_MACHINE
// names another host (their pid means nothing here), are left out; so is a window that vanishes while it is
// read. All requests of one stage go out before any reply is awaited, so a read costs two or three round
// trips whatever the number of windows.
class X11ClientWindows {
public:
    struct Options {
        // WM_PROTOCOLS is read only when asked for: a scan does not need it, and one request less per window
        // is a seventh of the cost.
        bool withProtocols = false;
        // Also asks the server to report (as events on this connection) every later change to the windows
        // read: property changes, destruction, and on the root, the list and the children coming and going.
        // The root's own events are selected by whoever owns the connection.
        bool watchForChanges = false;
    };

    // Every client window: candidates, then readWindows.
    static std::vector<ClientWindow> read(const XcbConnection& connection, std::string_view localHostName,
                                          Options options);

    // The window manager's client list while its check window is alive (two round trips), else the root's
    // children (one). With `watchForChanges`, the check window's destruction is reported.
    static ClientCandidates candidates(const XcbConnection& connection, bool watchForChanges);

    // Each of `windows` (candidates of the kind `managed` says), in order: the client window, or nothing for
    // a window that is not a local process's client (or vanished). One round trip.
    static std::vector<std::optional<ClientWindow>> readWindows(const XcbConnection& connection,
                                                                const std::vector<xcb_window_t>& windows,
                                                                bool managed, std::string_view localHostName,
                                                                Options options);

    // Whether WM_CLIENT_MACHINE `machine` names this host: equal, or equal up to the first dot on both
    // sides (a short name against a fully qualified one), ignoring ASCII case. An empty one is local.
    static bool isLocalMachine(std::string_view machine, std::string_view localHostName);
};

} // namespace framewell
