#pragma once

#include "X11ClientWindows.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace framewell {

// The client windows of a display, kept up to date from the server's change reports instead of being read
// whole for every scan. A window is read once when it appears and again only when one of the properties
// read changes on it (or, without a window manager, when it is mapped or unmapped); the list of candidates
// is read again when the window manager's client list or check window changes, or a root child comes, goes
// or is reparented. Between changes a call costs one non-blocking read of the connection and no round trip;
// after one, a round trip or two for what changed.
//
// Report order is what makes this sound: a window's destruction is reported before the server can give its
// id to another window, so a kept entry never outlives the window it describes.
//
// Owns its connection; one thread at a time. After the server went away it reconnects on the next call.
class ClientWindowWatch {
public:
    explicit ClientWindowWatch(std::string displayName);
    ~ClientWindowWatch();

    // Empty when there is no display. `changed` is true when the result may differ from the last call's.
    const std::vector<ClientWindow>& windows(const std::string& localHostName, bool& changed);

private:
    bool connect();
    // Takes every queued report and notes what must be read again.
    void drainEvents();

    std::string displayName_;
    std::unique_ptr<XcbConnection> connection_;
    std::vector<xcb_atom_t> windowAtoms_; // the properties read of a window
    std::string readForHost_;

    bool relist_ = true;
    std::unordered_set<xcb_window_t> stale_;
    ClientCandidates candidates_;
    // Every candidate read so far: its client window, or nothing for one that is not a client.
    std::unordered_map<xcb_window_t, std::optional<ClientWindow>> known_;
    std::vector<ClientWindow> windows_;
};

} // namespace framewell
