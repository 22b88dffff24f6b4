/*
 * Derives the menu bar item's symbol, count and accessible name from one snapshot, and decides
 * whether the item is shown. The count appears only at blocking severity; the symbol follows the
 * overall severity alone.
 */
#include "MenuBarItemModel.h"

#include "CountText.h"

#include <algorithm>

namespace framewell {

namespace {

std::string traySymbol(WatchSeverity overall) {
    switch (overall) {
    case WatchSeverity::clear:
        return "play.tv";
    case WatchSeverity::watch:
        return "eye.trianglebadge.exclamationmark";
    case WatchSeverity::blocking:
        break;
    }
    return "play.slash.fill";
}

} // namespace

MenuBarItemModel MenuBarItemModel::from(const DiagnosticSnapshot& snapshot) {
    std::optional<std::string> count;
    if (snapshot.overall == WatchSeverity::blocking) {
        count = countText(blockingCount(snapshot));
    }
    return MenuBarItemModel{
        .symbol = traySymbol(snapshot.overall),
        .count = std::move(count),
        .accessibleName = "Framewell: " + snapshot.summaryHeadline(),
    };
}

bool MenuBarItemModel::isShown(bool quietWhenClear, bool temporarilyRevealed, WatchSeverity overall) {
    if (!quietWhenClear) {
        return true;
    }
    if (temporarilyRevealed) {
        return true;
    }
    // Reached only with hiding on and no temporary reveal, so watch and blocking both show the
    // icon.
    return overall != WatchSeverity::clear;
}

// Two findings and one display issue give 3; a blocking snapshot with neither still gives 1, so
// the badge never reads 0.
long long MenuBarItemModel::blockingCount(const DiagnosticSnapshot& snapshot) {
    auto sum = static_cast<long long>(snapshot.activeFindings.size() + snapshot.displayIssues.size());
    return std::max(sum, 1LL);
}

} // namespace framewell
