#include "ClientWindowWatch.h"

#include <algorithm>
#include <cstdlib>

namespace framewell {

ClientWindowWatch::ClientWindowWatch(std::string displayName) : displayName_(std::move(displayName)) {
}

ClientWindowWatch::~ClientWindowWatch() = default;

bool ClientWindowWatch::connect() {
    connection_ = XcbConnection::open(displayName_);
    known_.clear();
    stale_.clear();
    candidates_ = {};
    relist_ = true;
    if (!connection_) {
        return false;
    }
    const DesktopAtoms& atoms = connection_->atoms();
    windowAtoms_ = {atoms.netWmPid,   XCB_ATOM_WM_CLASS,         atoms.netWmWindowType,
                    atoms.netWmState, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WM_CLIENT_MACHINE};
    // Sent before the first read, so no change after it goes unreported.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_->get(), connection_->root(), XCB_CW_EVENT_MASK, &mask);
    return true;
}

void ClientWindowWatch::drainEvents() {
    const DesktopAtoms& atoms = connection_->atoms();
    const xcb_window_t root = connection_->root();
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->get())) {
        switch (event->response_type & 0x7F) {
        case 0: // an error: a window vanished before the server took our requests about it
            relist_ = true;
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (e->window == root) {
                relist_ |= e->atom == atoms.netClientList || e->atom == atoms.netSupportingWmCheck;
            } else if (std::find(windowAtoms_.begin(), windowAtoms_.end(), e->atom) != windowAtoms_.end()) {
                stale_.insert(e->window);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            known_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            relist_ = true;
            break;
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY: {
            // Only a bare server's candidates depend on being mapped; a window manager's frames come and go
            // without changing its list.
            xcb_window_t window = (event->response_type & 0x7F) == XCB_MAP_NOTIFY
                                      ? reinterpret_cast<const xcb_map_notify_event_t*>(event)->window
                                      : reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
            if (!candidates_.managed) {
                stale_.insert(window);
            }
            break;
        }
        case XCB_CREATE_NOTIFY: // a new root child is a new candidate of a bare server
            relist_ |= !candidates_.managed;
            break;
        case XCB_REPARENT_NOTIFY:
            relist_ = true;
            break;
        default: // moves, resizes, stacking, other properties
            break;
        }
        std::free(event);
    }
}

const std::vector<ClientWindow>& ClientWindowWatch::windows(const std::string& localHostName, bool& changed) {
    changed = false;
    if (!connection_ || connection_->broken()) {
        changed = !windows_.empty();
        windows_.clear();
        if (!connect()) {
            return windows_;
        }
    }
    // Reports that arrive while this call reads are taken by the next call.
    drainEvents();
    if (localHostName != readForHost_) {
        readForHost_ = localHostName;
        known_.clear();
    }
    if (relist_) {
        relist_ = false;
        const bool wasManaged = candidates_.managed;
        candidates_ = X11ClientWindows::candidates(*connection_, true);
        if (candidates_.managed != wasManaged) {
            known_.clear(); // read with the other kind's rules
        }
        changed = true;
    }
    std::vector<xcb_window_t> toRead;
    for (xcb_window_t window : candidates_.windows) {
        if (!known_.contains(window) || stale_.contains(window)) {
            toRead.push_back(window);
        }
    }
    stale_.clear();
    if (!toRead.empty()) {
        auto read = X11ClientWindows::readWindows(*connection_, toRead, candidates_.managed, localHostName,
                                                  {.withProtocols = false, .watchForChanges = true});
        for (std::size_t i = 0; i < toRead.size(); ++i) {
            known_.insert_or_assign(toRead[i], std::move(read[i]));
        }
        changed = true;
    }
    if (changed) {
        std::unordered_set<xcb_window_t> current(candidates_.windows.begin(), candidates_.windows.end());
        std::erase_if(known_, [&](const auto& entry) { return !current.contains(entry.first); });
        windows_.clear();
        for (xcb_window_t window : candidates_.windows) {
            if (const auto& client = known_[window]) {
                windows_.push_back(*client);
            }
        }
    }
    // A connection that broke during the reads yields nothing; the next call reconnects.
    if (connection_->broken()) {
        windows_.clear();
        changed = true;
    }
    return windows_;
}

} // namespace framewell
