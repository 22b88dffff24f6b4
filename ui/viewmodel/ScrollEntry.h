#pragma once

#include "FindingCardModel.h"
#include "RecentChangesModel.h"
#include "TroubleshootingTips.h"

#include <string>
#include <variant>
#include <vector>

namespace framewell {

struct SectionHeaderModel {
    std::string text;
    bool operator==(const SectionHeaderModel&) const = default;
};

struct StandbyGroupModel {
    std::string label; // "Other open helpers (N)"
    bool expanded;
    std::vector<StandbyRowModel> rows;
    bool operator==(const StandbyGroupModel&) const = default;
};

// "Muted apps (N)": the names the user muted, each with an Unmute of its own; the footer's "Unmute (N)"
// brings them all back at once.
struct MutedGroupModel {
    struct Row {
        std::string name;
        std::string unmuteName; // what assistive technology reads for the row's button: "Unmute Loom"
        bool operator==(const Row&) const = default;
    };
    std::string label; // "Muted apps (N)"
    bool expanded;
    std::vector<Row> rows;
    std::string unmuteTitle;

    bool operator==(const MutedGroupModel&) const = default;
};

struct TipsGroupModel {
    bool expanded;
    std::vector<TroubleshootingTip> tips;
    std::string label; // "Still seeing a black video?"

    bool operator==(const TipsGroupModel&) const = default;
};

// What changed on the machine, newest first. The rows are only filled while the group is open: the times
// are formatted in the user's locale, which is not free, and nobody sees them closed.
struct RecentChangesGroupModel {
    bool expanded;
    std::vector<RecentChangeRow> rows;
    std::string label;
    std::string nothingYet; // shown while the log is empty

    bool operator==(const RecentChangesGroupModel&) const = default;
};

// One direct child of the scroll area's stack, in display order.
using ScrollEntry = std::variant<SectionHeaderModel, FindingCardModel, DisplayIssueCardModel,
                                 StandbyGroupModel, MutedGroupModel, TipsGroupModel, RecentChangesGroupModel>;

// A stable key per entry, so that a widget drawn for an entry keeps its identity across snapshots as
// long as its record keeps its id. Findings and issues live in separate key spaces.
std::string scrollEntryKey(const ScrollEntry& entry);

} // namespace framewell
