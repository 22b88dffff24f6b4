#pragma once

#include "InterfaceWords.h"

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
    std::string quietLabel;
    std::string launchLabel;
    std::string quitTitle;

    static constexpr double copiedSeconds = 1.8; // how long "Copied!" shows after each click

    bool operator==(const FooterModel&) const = default;

    static FooterModel from(bool quietWhenClear, bool launchAtLogin, std::size_t mutedCount, bool copied,
                            const InterfaceWords& words);
};

} // namespace framewell
