/*
 * Turns one DiagnosticSnapshot, the view's state and the settings into plain values for the
 * popover. `from` calls headerFor, statusFor and entriesFor on the same snapshot and adds the
 * footer; none of them reads another's result, and nothing is kept between calls. What header and
 * card must agree on, the tint, comes from one shared helper. scrollEntryKey then names each
 * finished entry by its kind and, where a kind can occur more than once, by its text or id.
 */
#include "PopoverModel.h"

#include "CountText.h"
#include "StatusNotes.h"
#include "text/NumberText.h"
#include "text/TextPattern.h"

namespace framewell {

namespace {

// Blocking leaves the switch for the last return, so a value outside the enumerators also gets the
// warning triangle rather than the all-clear shield.
std::string headerSymbol(WatchSeverity overall) {
    switch (overall) {
    case WatchSeverity::clear:
        return "checkmark.shield.fill";
    case WatchSeverity::watch:
        return "eye.circle.fill";
    case WatchSeverity::blocking:
        break;
    }
    return "exclamationmark.triangle.fill";
}

// The process table's state serves as severityTint's `checked`: a clear verdict before the first
// read comes out neutral, not green, while watch and blocking keep their colours even then.
SeverityTint tintFor(const DiagnosticSnapshot& snapshot) {
    return severityTint(snapshot.overall, snapshot.processTable != ProcessTableState::notYetRead);
}

} // namespace

HeaderModel PopoverModel::headerFor(const DiagnosticSnapshot& snapshot) {
    const InterfaceWords& words = InterfaceWords::of(snapshot.platform);
    return HeaderModel{
        .symbol = headerSymbol(snapshot.overall),
        .tint = tintFor(snapshot),
        .title = std::string(words.headerTitle),
        .badge = std::string(words.localBadge),
        .refreshTooltip = std::string(words.refreshTooltip),
    };
}

StatusCardModel PopoverModel::statusFor(const DiagnosticSnapshot& snapshot) {
    // The screen cast's text is only the starting value: a busy capture daemon replaces it below,
    // so the card never shows both.
    std::optional<std::string> activity = snapshot.screenCastText();
    if (snapshot.captureDaemonBusy) {
        activity = text::filled(InterfaceWords::of(snapshot.platform).captureActivity,
                                {formatOneDecimal(snapshot.captureDaemonCpu)});
    }
    std::vector<std::string> notes;
    // The elements of a braced list are const, so the loop takes each by value; that copy is what
    // the move below can empty. The order here is the order on the card.
    for (std::optional<std::string> note :
         {StatusNotes::countMeaning(snapshot), StatusNotes::castsNote(snapshot)}) {
        if (note) {
            notes.push_back(std::move(*note));
        }
    }
    return StatusCardModel{
        .tint = tintFor(snapshot),
        .headline = snapshot.summaryHeadline(),
        .subtext = snapshot.summarySubtext(),
        .captureActivity = std::move(activity),
        .notes = std::move(notes),
    };
}

// The order of the blocks is the order on screen. Apps, display issues, standby and muted entries
// appear only when their list has something in it, while tips and recent changes are always added.
// A snapshot with one active finding and nothing else gives four entries: section header, card,
// tips, recent changes.
std::vector<ScrollEntry> PopoverModel::entriesFor(const DiagnosticSnapshot& snapshot,
                                                  const PopoverViewState& state,
                                                  std::vector<RecentChangeRow> recentChanges,
                                                  const std::vector<std::string>& mutedNames) {
    const InterfaceWords& words = InterfaceWords::of(snapshot.platform);
    std::vector<ScrollEntry> entries;
    if (!snapshot.activeFindings.empty()) {
        entries.emplace_back(SectionHeaderModel{std::string(words.appsSection)});
        for (const auto& finding : snapshot.activeFindings) {
            entries.emplace_back(FindingCardModel::from(finding, state.quitting, words));
        }
    }
    if (!snapshot.displayIssues.empty()) {
        entries.emplace_back(SectionHeaderModel{std::string(words.displaySection)});
        // The status card's headline is the first issue's title in the blocking state: it is not said twice.
        const std::string headline = snapshot.summaryHeadline();
        for (std::size_t i = 0; i < snapshot.displayIssues.size(); ++i) {
            const DisplayIssue& issue = snapshot.displayIssues[i];
            // The flag is false only for the first issue, and only if its title equals the
            // headline. With two issues that share the headline's title, the first passes false
            // and the second true.
            entries.emplace_back(DisplayIssueCardModel::from(issue, i > 0 || issue.title != headline));
        }
    }
    if (!snapshot.standbyFindings.empty()) {
        StandbyGroupModel group{
            .label = text::filled(words.standbyGroup,
                                  {countText(static_cast<long long>(snapshot.standbyFindings.size()))}),
            .expanded = state.showStandby,
            .rows = {},
        };
        // The rows are filled whether or not the group is open; `expanded` alone tells its state.
        // They get the same quit progress as the cards above.
        for (const auto& finding : snapshot.standbyFindings) {
            group.rows.push_back(StandbyRowModel::from(finding, state.quitting, words));
        }
        entries.emplace_back(std::move(group));
    }
    if (!mutedNames.empty()) {
        MutedGroupModel muted{
            .label = text::filled(words.mutedGroup, {countText(static_cast<long long>(mutedNames.size()))}),
            .expanded = state.showMuted,
            .rows = {},
            .unmuteTitle = std::string(words.unmuteOne),
        };
        for (const std::string& name : mutedNames) {
            muted.rows.push_back({.name = name, .unmuteName = text::filled(words.unmuteOneName, {name})});
        }
        entries.emplace_back(std::move(muted));
    }
    entries.emplace_back(TipsGroupModel{
        .expanded = state.showBrowserTips,
        .tips = troubleshootingTips(words),
        .label = std::string(words.tipsLabel),
    });
    // A closed group gets no rows even when the log has some, so empty rows mean an empty log only
    // while `expanded` is true.
    entries.emplace_back(RecentChangesGroupModel{
        .expanded = state.showRecentChanges,
        .rows = state.showRecentChanges ? std::move(recentChanges) : std::vector<RecentChangeRow>{},
        .label = std::string(words.recentLabel),
        .nothingYet = std::string(words.recentNothingYet),
    });
    return entries;
}

// `recentChanges` is taken by value and moved on, so a caller that passes a temporary pays for no
// copy. The muted group and the footer's count both come from `settings.mutedNames`, which keeps
// their numbers in step.
PopoverModel PopoverModel::from(const DiagnosticSnapshot& snapshot, const PopoverViewState& state,
                                const PopoverSettings& settings, std::vector<RecentChangeRow> recentChanges) {
    return PopoverModel{
        .header = headerFor(snapshot),
        .status = statusFor(snapshot),
        .entries = entriesFor(snapshot, state, std::move(recentChanges), settings.mutedNames),
        .footer =
            FooterModel::from(settings.quietWhenClear, settings.launchAtLogin, settings.mutedNames.size(),
                              state.copied, InterfaceWords::of(snapshot.platform)),
    };
}

std::string scrollEntryKey(const ScrollEntry& entry) {
    // One overload per alternative of ScrollEntry: std::visit does not compile if a new
    // alternative has none. The prefixes keep equal ids apart, as in "finding:7" and "display:7".
    // The four groups have fixed keys because entriesFor adds each at most once.
    struct Key {
        std::string operator()(const SectionHeaderModel& m) const { return "section:" + m.text; }
        std::string operator()(const FindingCardModel& m) const { return "finding:" + m.id; }
        std::string operator()(const DisplayIssueCardModel& m) const { return "display:" + m.id; }
        std::string operator()(const StandbyGroupModel&) const { return "standby"; }
        std::string operator()(const MutedGroupModel&) const { return "muted"; }
        std::string operator()(const TipsGroupModel&) const { return "tips"; }
        std::string operator()(const RecentChangesGroupModel&) const { return "recent-changes"; }
    };
    return std::visit(Key{}, entry);
}

} // namespace framewell
