#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// The socket a Wayland client connects to, found as libwayland finds it: $WAYLAND_DISPLAY (default
// "wayland-0"), an absolute path as it is, a name inside $XDG_RUNTIME_DIR.
class WaylandSocket {
public:
    enum class State {
        answers,      // a compositor took the connection and answered a first request
        noSocket,     // nothing of that name
        notListening, // a socket that nobody listens on: a compositor that ended without removing it
        silent,   // something took the connection (or kept it waiting) and never answered like a compositor
        unusable, // no $XDG_RUNTIME_DIR for a relative name, a path too long, or another error
    };

    // How long a compositor may take to take a connection and answer its first roundtrip.
    static constexpr std::chrono::seconds answerTime{5};

    // `displayName` empty: "wayland-0". Nothing when the path cannot be made.
    static std::optional<std::string> path(std::string_view displayName, std::string_view runtimeDir);

    // Connects to `path`, asks the compositor for one roundtrip (wl_display.sync) and closes the connection
    // once it answered: the compositor sees a client come and go. Waits at most `within` in all, for a
    // listener whose backlog is full as for one that takes the connection and says nothing.
    static State probe(const std::string& path, std::chrono::milliseconds within = answerTime);

    // "no socket at PATH", "nobody listens on PATH", ...: what a message says after the display's name.
    static std::string describe(State state, const std::string& path);
};

} // namespace framewell
