#pragma once

#include "InterfaceWords.h"
#include "model/CulpritFinding.h"
#include "model/DisplayIssue.h"
#include "QuitProgress.h"

#include <optional>
#include <string>

namespace framewell {

// One card under "APPS TO CHECK". `quitLabel` is absent when the card offers no quit button.
struct FindingCardModel {
    // What the quit button does: ask the app to quit; nothing, disabled, while a quit is under way; or
    // force the quit of an app that stayed, drawn apart from the polite quit as the destructive step.
    enum class QuitButton { quit, underWay, forceQuit };

    std::string id;
    std::string name;
    std::string headline;
    bool urgent; // blocking severity: headline and quit button in orange, else secondary
    std::string explanation;
    std::string fixLine;
    std::optional<std::string> quitLabel;
    QuitButton quitButton = QuitButton::quit;
    bool showsReveal;
    std::string revealTitle; // the reveal button's: "Finder" on a Mac
    std::string muteTitle;
    std::string muteTooltip;

    bool operator==(const FindingCardModel&) const = default;

    static FindingCardModel from(const CulpritFinding& finding, const QuitProgress& quits,
                                 const InterfaceWords& words);
};

// One compact row of the standby group. Its quit goes as a card's does (QuitProgress: under way, then the
// forced quit while the app stays), each row its own; the title is short, beside the name, and
// `quitName` says the whole of it for assistive technology ("Force Quit Zoom").
struct StandbyRowModel {
    std::string id;
    std::string name;
    bool showsQuit;
    std::string statusText;
    std::string quitTitle;
    FindingCardModel::QuitButton quitButton = FindingCardModel::QuitButton::quit;
    std::string quitName;

    bool operator==(const StandbyRowModel&) const = default;

    static StandbyRowModel from(const CulpritFinding& finding, const QuitProgress& quits,
                                const InterfaceWords& words);
};

// One card under "DISPLAY & CABLE": always orange, whatever the issue's severity; no buttons. The card
// whose title the status card already shows as its headline shows its detail alone (its title stays its
// accessible name).
struct DisplayIssueCardModel {
    std::string id;
    std::string title;
    std::string detail;
    bool showsTitle = true;

    static constexpr const char* symbol = "display.trianglebadge.exclamationmark";

    bool operator==(const DisplayIssueCardModel&) const = default;

    static DisplayIssueCardModel from(const DisplayIssue& issue, bool showsTitle = true);
};

} // namespace framewell
