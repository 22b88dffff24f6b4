#include "TrayItemModel.h"

#include "CountText.h"
#include "InterfaceWords.h"
#include "StatusNotes.h"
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

// The tray's tooltip may be all a user reads: what the headline does not say goes on lines of its own.
std::string tipFor(const DiagnosticSnapshot& snapshot, const std::string& name) {
    std::string tip = name;
    auto add = [&tip](const std::optional<std::string>& line) {
        if (line && !line->empty()) {
            tip += '\n';
            tip += *line;
        }
    };
    add(snapshot.summaryNote());
    add(StatusNotes::countMeaning(snapshot));
    // A cast service that did not answer raised the verdict: the eye says why. One that is not there (not
    // installed, or not running) changes nothing and is told in the panel only.
    if (snapshot.screenCasts && snapshot.screenCasts->problem == ScreenCastsProblem::noAnswer) {
        add(StatusNotes::castsNote(snapshot));
    }
    return tip;
}

} // namespace

TrayItemModel TrayItemModel::from(const DiagnosticSnapshot& snapshot) {
    std::optional<std::string> count;
    if (snapshot.overall == WatchSeverity::blocking) {
        count = countText(blockingCount(snapshot));
    }
    std::string name =
        text::filled(InterfaceWords::of(snapshot.platform).trayName, {snapshot.summaryHeadline()});
    std::string tip = tipFor(snapshot, name);
    return TrayItemModel{
        .symbol = traySymbol(snapshot.overall),
        .count = std::move(count),
        .accessibleName = std::move(name),
        .toolTip = std::move(tip),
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
