#include "FindingCardModel.h"

#include "text/TextPattern.h"

namespace framewell {

FindingCardModel FindingCardModel::from(const CulpritFinding& finding, const QuitProgress& quits,
                                        const InterfaceWords& words) {
    std::optional<std::string> quitLabel;
    QuitButton button = QuitButton::quit;
    if (finding.canQuit) {
        std::optional<QuitProgress::Step> step = quits.stepFor(finding);
        if (!step) {
            quitLabel = text::filled(words.quitApp, {finding.name});
        } else if (*step == QuitProgress::Step::refused) {
            button = QuitButton::forceQuit;
            quitLabel = text::filled(words.forceQuitApp, {finding.name});
        } else {
            button = QuitButton::underWay;
            quitLabel = text::filled(words.quittingApp, {finding.name});
        }
    }
    return FindingCardModel{
        .id = finding.id,
        .name = finding.name,
        .headline = finding.headline,
        .urgent = finding.severity == WatchSeverity::blocking,
        .explanation = finding.plainExplanation,
        .fixLine = text::filled(words.fixLine, {finding.fixHint}),
        .quitLabel = std::move(quitLabel),
        .quitButton = button,
        .showsReveal = finding.appURL.has_value(),
        .revealTitle = std::string(words.revealTitle),
        .muteTitle = std::string(words.muteTitle),
        .muteTooltip = std::string(words.muteTooltip),
    };
}

StandbyRowModel StandbyRowModel::from(const CulpritFinding& finding, const InterfaceWords& words) {
    return StandbyRowModel{
        .id = finding.id,
        .name = finding.name,
        .showsQuit = finding.canQuit,
        .statusText = std::string(words.standbyStatus),
        .quitTitle = std::string(words.standbyQuit),
    };
}

DisplayIssueCardModel DisplayIssueCardModel::from(const DisplayIssue& issue, bool showsTitle) {
    return DisplayIssueCardModel{
        .id = issue.id, .title = issue.title, .detail = issue.detail, .showsTitle = showsTitle};
}

} // namespace framewell
