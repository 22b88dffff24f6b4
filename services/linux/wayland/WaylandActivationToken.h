#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// An xdg-activation token asked of the compositor by a launch that was handed none: a program started
// from a terminal or a script, where no launcher asked for one on its behalf. The request names no surface
// and no input serial (the launch has neither), so what the compositor does with the window activated by
// it is its own policy: it may bring it to the front, or only mark it as wanting attention.
class WaylandActivationToken {
public:
    // How long a request waits for the compositor.
    static constexpr std::chrono::milliseconds patience{500};

    // A token for the application `appId` from the compositor at `displayName` (empty: $WAYLAND_DISPLAY);
    // nothing when no compositor answers in time or it offers no xdg-activation. Any thread; a connection
    // of its own, closed before returning.
    static std::optional<std::string> request(std::string_view appId, const std::string& displayName = {},
                                              std::chrono::milliseconds wait = patience);
};

} // namespace framewell
