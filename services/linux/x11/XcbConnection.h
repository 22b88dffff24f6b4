#pragma once

#include "XcbReply.h"

#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace framewell {

// The atoms the desktop backends read and send, interned once per connection.
struct DesktopAtoms {
    xcb_atom_t netClientList = XCB_ATOM_NONE;
    xcb_atom_t netSupportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowType = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeNormal = XCB_ATOM_NONE;
    // Every type the window-manager hints define, NORMAL among them: a client lists its types in order of
    // preference and may put vendor types first, which a window manager (and this backend) passes over.
    std::vector<xcb_atom_t> netWmWindowTypesKnown;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateSkipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t wmProtocols = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
};

// One connection to the X server, owned by the thread that uses it (never the toolkit's). XCB rather than
// Xlib: requests are sent before any reply is awaited, so a scan of many windows costs a few round trips
// instead of several per window, and a protocol error (a window that vanished mid-query) comes back with
// its reply instead of through Xlib's process-wide error handler, whose default ends the process.
class XcbConnection {
public:
    // Connects to `displayName` (empty: $DISPLAY). Nothing when there is no display to reach.
    static std::unique_ptr<XcbConnection> open(const std::string& displayName = {});
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    const DesktopAtoms& atoms() const { return atoms_; }
    // True once the server has gone away or closed the connection; it never recovers.
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }

private:
    XcbConnection(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {}
    bool internAtoms();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    DesktopAtoms atoms_;
};

} // namespace framewell
