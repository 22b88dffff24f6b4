#pragma once

#include "wayland/WaylandSocket.h"

#include <functional>
#include <optional>
#include <string>

namespace framewell {

// Whether a desktop session can be reached, settled before the toolkit starts: Qt ends the process with a
// fatal error (an abort) when none of its platforms can open a display, and prints two warnings for each one
// it tried in vain. So the platforms Qt would try are tried here first, in Qt's order: those of
// $QT_QPA_PLATFORM ("wayland;xcb" lists several), else Wayland when $WAYLAND_DISPLAY names a display and
// then X11. Wayland needs a compositor answering on its socket, X11 an X server answering on $DISPLAY (a
// stale value left behind by a closed session names neither), each within a few seconds: Qt would wait
// for ever on a socket that takes the connection and stays silent. Any other platform is Qt's own
// business.
// The first that answers is handed to Qt as $QT_QPA_PLATFORM, so Qt opens it at once: a Wayland session
// whose compositor is gone but whose XWayland still answers runs on X11, without Qt's warnings.
class GraphicalSession {
public:
    struct Environment {
        std::string qtPlatform;          // $QT_QPA_PLATFORM
        std::string waylandDisplay;      // $WAYLAND_DISPLAY
        bool waylandSocketGiven = false; // $WAYLAND_SOCKET: a connection handed over, which cannot be tried
        std::string display;             // $DISPLAY
        std::string runtimeDir;          // $XDG_RUNTIME_DIR

        static Environment current();
    };
    struct Probes {
        std::function<WaylandSocket::State(const std::string& socketPath)> wayland =
            [](const std::string& socketPath) { return WaylandSocket::probe(socketPath); };
        std::function<bool(const std::string& display)> x11;
    };
    struct Choice {
        std::optional<std::string> platform; // what $QT_QPA_PLATFORM must say; nothing: leave it as it is
        std::optional<std::string> problem;  // why the tray app cannot start, in one line
    };

    static Choice choose(const Environment& environment, const Probes& probes);

    // choose() for this process, with $QT_QPA_PLATFORM set to the platform chosen (before any thread
    // starts); the problem, or nothing.
    static std::optional<std::string> prepare();
};

} // namespace framewell
