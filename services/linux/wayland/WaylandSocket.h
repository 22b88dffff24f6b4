#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// The socket a Wayland client connects to, found as libwayland finds it: $WAYLAND_DISPLAY (default
// "wayland-0"), an absolute path as it is, a name inside $XDG_RUNTIME_DIR.
class WaylandSocket {
public:
    enum class State {
        answers,      // a compositor accepts connections there
        noSocket,     // nothing of that name
        notListening, // a socket that nobody listens on: a compositor that ended without removing it
        unusable,     // no $XDG_RUNTIME_DIR for a relative name, a path too long, or another error
    };

    // `displayName` empty: "wayland-0". Nothing when the path cannot be made.
    static std::optional<std::string> path(std::string_view displayName, std::string_view runtimeDir);

    // Connects to `path` and closes the connection at once; the compositor sees a client come and go.
    static State probe(const std::string& path);

    // "no socket at PATH", "nobody listens on PATH", ...: what a message says after the display's name.
    static std::string describe(State state, const std::string& path);
};

} // namespace framewell
