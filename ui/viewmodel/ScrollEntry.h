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
    std::string label;
    bool expanded;
    std::vector<std::string> names;

    static constexpr const char* labelPrefix = "Muted apps (";
    static constexpr const char* labelSuffix = ")";
    static constexpr const char* unmuteTitle = "Unmute";
    // What assistive technology reads for the Unmute beside a name: "Unmute " and the name.
    static constexpr const char* unmutePrefix = "Unmute ";
    bool operator==(const MutedGroupModel&) const = default;
};

struct TipsGroupModel {
    bool expanded;
    std::vector<TroubleshootingTip> tips;

    static constexpr const char* label = "Still seeing a black video?";
    bool operator==(const TipsGroupModel&) const = default;
};

// What changed on the machine, newest first. The rows are only filled while the group is open: the times
// are formatted in the user's locale, which is not free, and nobody sees them closed.
struct RecentChangesGroupModel {
    bool expanded;
    std::vector<RecentChangeRow> rows;

    static constexpr const char* label = "Recent changes";
    static constexpr const char* nothingYet = "Nothing has changed since Framewell started.";
    bool operator==(const RecentChangesGroupModel&) const = default;
};

// One direct child of the scroll area's stack, in display order.
using ScrollEntry = std::variant<SectionHeaderModel, FindingCardModel, DisplayIssueCardModel,
                                 StandbyGroupModel, MutedGroupModel, TipsGroupModel, RecentChangesGroupModel>;

// A stable key per entry, so that a widget drawn for an entry keeps its identity across snapshots as
// long as its record keeps its id. Findings and issues live in separate key spaces.
std::string scrollEntryKey(const ScrollEntry& entry);

} // namespace framewell
