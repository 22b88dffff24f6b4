#include "FindingCardModel.h"

namespace framewell {

FindingCardModel FindingCardModel::from(const CulpritFinding& finding, const QuitProgress& quits) {
    std::optional<std::string> quitLabel;
    QuitButton button = QuitButton::quit;
    if (finding.canQuit) {
        std::optional<QuitProgress::Step> step = quits.stepFor(finding);
        if (!step) {
            quitLabel = "Quit " + finding.name;
        } else if (*step == QuitProgress::Step::refused) {
            button = QuitButton::forceQuit;
            quitLabel = "Force Quit " + finding.name;
        } else {
            button = QuitButton::underWay;
            quitLabel = quittingPrefix + finding.name + quittingSuffix;
        }
    }
    return FindingCardModel{
        .id = finding.id,
        .name = finding.name,
        .headline = finding.headline,
        .urgent = finding.severity == WatchSeverity::blocking,
        .explanation = finding.plainExplanation,
        .fixLine = "Fix: " + finding.fixHint,
        .quitLabel = std::move(quitLabel),
        .quitButton = button,
        .showsFinder = finding.appURL.has_value(),
    };
}

StandbyRowModel StandbyRowModel::from(const CulpritFinding& finding) {
    return StandbyRowModel{.id = finding.id, .name = finding.name, .showsQuit = finding.canQuit};
}

DisplayIssueCardModel DisplayIssueCardModel::from(const DisplayIssue& issue, bool showsTitle) {
    return DisplayIssueCardModel{
        .id = issue.id, .title = issue.title, .detail = issue.detail, .showsTitle = showsTitle};
}

} // namespace framewell
