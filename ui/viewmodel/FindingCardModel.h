#pragma once

#include "InterfaceWords.h"
#include "model/CulpritFinding.h"
#include "model/DisplayIssue.h"
#include "QuitArming.h"

#include <optional>
#include <string>

namespace framewell {

// One card under "APPS TO CHECK". `quitLabel` is absent when the card offers no quit button.
struct FindingCardModel {
    std::string id;
    std::string name;
    std::string headline;
    bool urgent; // blocking severity: headline and quit button in orange, else secondary
    std::string explanation;
    std::string fixLine;
    std::optional<std::string> quitLabel;
    bool showsFinder;
    std::string finderTitle; // the reveal button's: "Finder" on a Mac
    std::string muteTitle;
    std::string muteTooltip;

    bool operator==(const FindingCardModel&) const = default;

    static FindingCardModel from(const CulpritFinding& finding, const QuitArming& arming,
                                 const InterfaceWords& words);
};

// One compact row of the standby group. Its quit button never forces and never arms a card.
struct StandbyRowModel {
    std::string id;
    std::string name;
    bool showsQuit;
    std::string statusText;
    std::string quitTitle;

    bool operator==(const StandbyRowModel&) const = default;

    static StandbyRowModel from(const CulpritFinding& finding, const InterfaceWords& words);
};

// One card under "DISPLAY & CABLE": always orange, whatever the issue's severity; no buttons.
struct DisplayIssueCardModel {
    std::string id;
    std::string title;
    std::string detail;

    static constexpr const char* symbol = "display.trianglebadge.exclamationmark";

    bool operator==(const DisplayIssueCardModel&) const = default;

    static DisplayIssueCardModel from(const DisplayIssue& issue);
};

} // namespace framewell
