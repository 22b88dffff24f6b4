#pragma once

#include "XcbConnection.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// Whether a desktop session can be reached, checked before the toolkit starts, which ends the process
// with a fatal error (an abort) when it cannot open its display: X11 through $DISPLAY, Wayland through
// $WAYLAND_DISPLAY, or a Qt platform chosen explicitly with $QT_QPA_PLATFORM. When the toolkit is bound
// for X11 (chosen, or neither a Wayland display nor another platform), the X server must also answer on
// $DISPLAY: a stale value left behind by a closed session names no server.
class GraphicalSession {
public:
    static std::optional<std::string> unavailableReason() {
        const std::string_view display = variable("DISPLAY");
        const std::string_view platform = variable("QT_QPA_PLATFORM");
        const bool boundForX11 =
            platform.substr(0, 3) == "xcb" || (platform.empty() && variable("WAYLAND_DISPLAY").empty());
        if (!boundForX11) {
            return std::nullopt;
        }
        if (display.empty()) {
            return std::string("no desktop session to show the tray icon in ($DISPLAY and $WAYLAND_DISPLAY "
                               "are unset); ") +
                   advice;
        }
        if (XcbConnection::open()) {
            return std::nullopt;
        }
        return "cannot open the display " + std::string(display) + " (no X server answers there); " + advice;
    }

private:
    static constexpr const char* advice =
        "run it inside a desktop session, or use --report for the plain-text report";

    static std::string_view variable(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "";
    }
};

} // namespace framewell
