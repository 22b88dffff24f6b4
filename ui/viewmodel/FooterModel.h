#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace framewell {

// The footer's two checkboxes and its buttons for one state of the engine and the view.
struct FooterModel {
    bool quietWhenClear;
    bool launchAtLogin;
    std::optional<std::string> unmuteTitle; // absent while nothing is muted
    std::string copyTitle;

    static constexpr const char* quietLabel = "Hide menu bar icon when clear (saves bar space)";
    static constexpr const char* launchLabel = "Launch at login";
    static constexpr const char* quitTitle = "Quit";
    static constexpr double copiedSeconds = 1.8; // how long "Copied!" shows after each click

    bool operator==(const FooterModel&) const = default;

    static FooterModel from(bool quietWhenClear, bool launchAtLogin, std::size_t mutedCount, bool copied);
};

} // namespace framewell
