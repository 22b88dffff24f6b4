#include "FindingCardModel.h"

#include "text/TextPattern.h"

namespace framewell {

FindingCardModel FindingCardModel::from(const CulpritFinding& finding, const QuitArming& arming,
                                        const InterfaceWords& words) {
    std::optional<std::string> quitLabel;
    if (finding.canQuit) {
        quitLabel =
            text::filled(arming.isArmed(finding) ? words.forceQuitApp : words.quitApp, {finding.name});
    }
    return FindingCardModel{
        .id = finding.id,
        .name = finding.name,
        .headline = finding.headline,
        .urgent = finding.severity == WatchSeverity::blocking,
        .explanation = finding.plainExplanation,
        .fixLine = text::filled(words.fixLine, {finding.fixHint}),
        .quitLabel = std::move(quitLabel),
        .showsFinder = finding.appURL.has_value(),
        .finderTitle = std::string(words.revealTitle),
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

DisplayIssueCardModel DisplayIssueCardModel::from(const DisplayIssue& issue) {
    return DisplayIssueCardModel{.id = issue.id, .title = issue.title, .detail = issue.detail};
}

} // namespace framewell
