#pragma once

#include "model/DiagnosticSnapshot.h"

#include <optional>
#include <string>

namespace framewell {

// What the tray item shows for one snapshot: the state symbol, the count beside it in the blocking
// state, the name that assistive technology reads, and the tooltip.
struct TrayItemModel {
    std::string symbol;
    std::optional<std::string> count;
    // "Framewell: " and the headline, as the design labels the item: a Mac's byte for byte.
    std::string accessibleName;
    // The name, then on lines of their own what the headline leaves out: a display check that could not
    // run, what the count counts, a cast service that did not answer. The design gives the item no tooltip
    // of its own, so this is where it may say more than its label.
    std::string toolTip;

    bool operator==(const TrayItemModel&) const = default;

    static TrayItemModel from(const DiagnosticSnapshot& snapshot);

    // Whether the item is in the tray at all. The user's hide-when-clear wish only wins while no
    // temporary reveal runs and the latest scan is clear.
    static bool isShown(bool quietWhenClear, bool temporarilyRevealed, WatchSeverity overall);

    // Active findings plus display issues, at least 1; standby findings do not count.
    static long long blockingCount(const DiagnosticSnapshot& snapshot);
};

} // namespace framewell
