#pragma once

#include "model/DiagnosticSnapshot.h"

#include <optional>
#include <string>

namespace framewell {

// What the tray item shows for one snapshot: the state symbol, the count beside it in the blocking
// state, and the name that the tooltip and assistive technology read.
struct TrayItemModel {
    std::string symbol;
    std::optional<std::string> count;
    std::string accessibleName;

    bool operator==(const TrayItemModel&) const = default;

    static TrayItemModel from(const DiagnosticSnapshot& snapshot);

    // Whether the item is in the tray at all. The user's hide-when-clear wish only wins while no
    // temporary reveal runs and the latest scan is clear.
    static bool isShown(bool quietWhenClear, bool temporarilyRevealed, WatchSeverity overall);

    // Active findings plus display issues, at least 1; standby findings do not count.
    static long long blockingCount(const DiagnosticSnapshot& snapshot);
};

} // namespace framewell
