#pragma once

#include "FooterModel.h"
#include "InterfaceWords.h"
#include "model/DiagnosticSnapshot.h"
#include "PopoverViewState.h"
#include "ScrollEntry.h"
#include "SeverityTint.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace framewell {

struct HeaderModel {
    std::string symbol;
    SeverityTint tint;
    std::string title;
    std::string badge;
    std::string refreshTooltip;

    static constexpr const char* refreshSymbol = "arrow.clockwise";

    bool operator==(const HeaderModel&) const = default;
};

struct StatusCardModel {
    SeverityTint tint;
    std::string headline;
    std::string subtext;
    // Present exactly while the capture daemon is busy, or while a screen cast runs.
    std::optional<std::string> captureActivity;
    // Quiet lines under the rest (StatusNotes): what the tray's count counts, and a cast service that
    // could not be asked.
    std::vector<std::string> notes;

    static constexpr const char* captureSymbol = "record.circle";

    bool operator==(const StatusCardModel&) const = default;
};

// The settings of the engine that the popover shows.
struct PopoverSettings {
    bool quietWhenClear;
    bool launchAtLogin;
    std::vector<std::string> mutedNames; // in the order shown
};

// Everything the popover draws, decided from one snapshot, the engine's settings and the view's own
// state. The widgets only lay this out.
struct PopoverModel {
    HeaderModel header;
    StatusCardModel status;
    std::vector<ScrollEntry> entries;
    FooterModel footer;

    bool operator==(const PopoverModel&) const = default;

    // Every text in the words of the snapshot's platform (InterfaceWords::of, DiagnosisWords::of).
    // `recentChanges`: the engine's change log as rows, newest first, in the same words (recentChangeRows);
    // only read while the group is open.
    static PopoverModel from(const DiagnosticSnapshot& snapshot, const PopoverViewState& state,
                             const PopoverSettings& settings,
                             std::vector<RecentChangeRow> recentChanges = {});
    static HeaderModel headerFor(const DiagnosticSnapshot& snapshot);
    static StatusCardModel statusFor(const DiagnosticSnapshot& snapshot);
    static std::vector<ScrollEntry> entriesFor(const DiagnosticSnapshot& snapshot,
                                               const PopoverViewState& state,
                                               std::vector<RecentChangeRow> recentChanges = {},
                                               const std::vector<std::string>& mutedNames = {});
};

} // namespace framewell
