#pragma once

#include <string>
#include <vector>

namespace framewell {

// The session bus's org.freedesktop.FileManager1 service, through libdbus on a private connection of
// its own (opened per call, so it shares nothing with the toolkit's bus connection and never ends the
// process when the bus goes away).
class FileManagerBus {
public:
    // `address` is a D-Bus address; empty means there is no session bus.
    explicit FileManagerBus(std::string address);

    // The session bus of this login: $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when that socket
    // exists. Empty otherwise: libdbus's own fallback ("autolaunch:") would start a new bus daemon, and a
    // file manager started there is not the user's.
    static std::string sessionAddress();

    // ShowItems(uris, "") when a file manager owns the name or the bus can start one. True when the call was
    // answered, or was still unanswered after the wait (a file manager being started answers late, and a
    // second window from a fallback would be worse than a slow first one). False when there is no bus, no
    // file manager offers the service, or it answered with an error.
    bool showItems(const std::vector<std::string>& uris) const;

    static constexpr int callTimeoutMs = 2000;

private:
    std::string address_;
};

} // namespace framewell
