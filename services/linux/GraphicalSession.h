#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace framewell {

// Whether a desktop session can be reached, checked before the toolkit starts (which would abort
// without one): X11 through $DISPLAY, Wayland through $WAYLAND_DISPLAY, or a Qt platform chosen
// explicitly with $QT_QPA_PLATFORM.
class GraphicalSession {
public:
    static std::optional<std::string> unavailableReason() {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                return std::nullopt;
            }
        }
        return "no desktop session to show the tray icon in ($DISPLAY and $WAYLAND_DISPLAY are unset); "
               "run it inside a desktop session, or use --report for the plain-text report";
    }
};

} // namespace framewell
