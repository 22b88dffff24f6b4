/*
 * Turns one finding, or one display issue, into the plain values that a card or row shows. The two
 * finding builders ask QuitProgress how far that app's quit has come, let the answer pick the
 * button state, and derive the label from that state, so button and wording agree. The texts are
 * copied into the model's own strings.
 */
#include "FindingCardModel.h"

#include "text/TextPattern.h"

namespace framewell {

namespace {

using QuitButton = FindingCardModel::QuitButton;

// No recorded step means no quit is pending, so the polite quit is offered.
QuitButton quitButtonFor(const CulpritFinding& finding, const QuitProgress& quits) {
    std::optional<QuitProgress::Step> step = quits.stepFor(finding);
    if (!step) {
        return QuitButton::quit;
    }
    // Any step other than refused disables the button: for "Zoom" the label then reads "Quitting
    // Zoom…", and after a refusal "Force Quit Zoom".
    return *step == QuitProgress::Step::refused ? QuitButton::forceQuit : QuitButton::underWay;
}

// The card's label: the action and the name.
std::string quitLabelFor(QuitButton button, const std::string& name, const InterfaceWords& words) {
    switch (button) {
    case QuitButton::quit:
        return text::filled(words.quitApp, {name});
    case QuitButton::underWay:
        return text::filled(words.quittingApp, {name});
    case QuitButton::forceQuit:
        return text::filled(words.forceQuitApp, {name});
    }
    return {};
}

} // namespace

FindingCardModel FindingCardModel::from(const CulpritFinding& finding, const QuitProgress& quits,
                                        const InterfaceWords& words) {
    std::optional<std::string> quitLabel;
    QuitButton button = QuitButton::quit;
    // A finding that cannot be quit never consults `quits`: its label stays absent and its button
    // keeps the default.
    if (finding.canQuit) {
        button = quitButtonFor(finding, quits);
        quitLabel = quitLabelFor(button, finding.name, words);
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

StandbyRowModel StandbyRowModel::from(const CulpritFinding& finding, const QuitProgress& quits,
                                      const InterfaceWords& words) {
    // Unlike the card, a row fills its title and name even when it cannot be quit; `showsQuit`
    // alone tells the view to leave the button out.
    const QuitButton button = finding.canQuit ? quitButtonFor(finding, quits) : QuitButton::quit;
    std::string_view title = button == QuitButton::forceQuit  ? words.standbyForceQuit
                             : button == QuitButton::underWay ? words.standbyQuitting
                                                              : words.standbyQuit;
    return StandbyRowModel{
        .id = finding.id,
        .name = finding.name,
        .showsQuit = finding.canQuit,
        .statusText = std::string(words.standbyStatus),
        .quitTitle = std::string(title),
        .quitButton = button,
        .quitName = quitLabelFor(button, finding.name, words),
    };
}

DisplayIssueCardModel DisplayIssueCardModel::from(const DisplayIssue& issue, bool showsTitle) {
    return DisplayIssueCardModel{
        .id = issue.id, .title = issue.title, .detail = issue.detail, .showsTitle = showsTitle};
}

} // namespace framewell
