#include "FindingCardModel.h"

namespace framewell {

FindingCardModel FindingCardModel::from(const CulpritFinding& finding, const QuitArming& arming) {
    std::optional<std::string> quitLabel;
    if (finding.canQuit) {
        quitLabel = (arming.isArmed(finding) ? "Force Quit " : "Quit ") + finding.name;
    }
    return FindingCardModel{
        .id = finding.id,
        .name = finding.name,
        .headline = finding.headline,
        .urgent = finding.severity == WatchSeverity::blocking,
        .explanation = finding.plainExplanation,
        .fixLine = "Fix: " + finding.fixHint,
        .quitLabel = std::move(quitLabel),
        .showsFinder = finding.appURL.has_value(),
    };
}

StandbyRowModel StandbyRowModel::from(const CulpritFinding& finding) {
    return StandbyRowModel{.id = finding.id, .name = finding.name, .showsQuit = finding.canQuit};
}

DisplayIssueCardModel DisplayIssueCardModel::from(const DisplayIssue& issue) {
    return DisplayIssueCardModel{.id = issue.id, .title = issue.title, .detail = issue.detail};
}

} // namespace framewell
