#pragma once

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
    bool showsFinder;

    // "Quitting " and the name and "…" while a quit is under way.
    static constexpr const char* quittingPrefix = "Quitting ";
    static constexpr const char* quittingSuffix = "\u2026";
    static constexpr const char* muteTitle = "Mute";
    static constexpr const char* muteTooltip = "Ignore this app in future alerts";
    static constexpr const char* finderTitle = "Finder";

    bool operator==(const FindingCardModel&) const = default;

    static FindingCardModel from(const CulpritFinding& finding, const QuitProgress& quits);
};

// One compact row of the standby group. Its quit button never forces and never arms a card.
struct StandbyRowModel {
    std::string id;
    std::string name;
    bool showsQuit;

    static constexpr const char* statusText = "Capture status unknown";
    static constexpr const char* quitTitle = "Quit";

    bool operator==(const StandbyRowModel&) const = default;

    static StandbyRowModel from(const CulpritFinding& finding);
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
