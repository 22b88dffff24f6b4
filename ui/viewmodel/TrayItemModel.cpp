#include "TrayItemModel.h"

#include "CountText.h"
#include "InterfaceWords.h"
#include "text/TextPattern.h"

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

// The tray's tooltip may be all a user reads: a check that could not run goes on a line of its own when
// the headline does not say so.
std::string trayName(const DiagnosticSnapshot& snapshot) {
    std::string name =
        text::filled(InterfaceWords::of(snapshot.platform).trayName, {snapshot.summaryHeadline()});
    if (const std::string note = snapshot.summaryNote(); !note.empty()) {
        name += '\n';
        name += note;
    }
    return name;
}

} // namespace

TrayItemModel TrayItemModel::from(const DiagnosticSnapshot& snapshot) {
    std::optional<std::string> count;
    if (snapshot.overall == WatchSeverity::blocking) {
        count = countText(blockingCount(snapshot));
    }
    return TrayItemModel{
        .symbol = traySymbol(snapshot.overall),
        .count = std::move(count),
        .accessibleName = trayName(snapshot),
    };
}

bool TrayItemModel::isShown(bool quietWhenClear, bool temporarilyRevealed, WatchSeverity overall) {
    if (!quietWhenClear) {
        return true;
    }
    if (temporarilyRevealed) {
        return true;
    }
    return overall != WatchSeverity::clear;
}

long long TrayItemModel::blockingCount(const DiagnosticSnapshot& snapshot) {
    auto sum = static_cast<long long>(snapshot.activeFindings.size() + snapshot.displayIssues.size());
    return std::max(sum, 1LL);
}

} // namespace framewell
