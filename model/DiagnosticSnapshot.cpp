/*
 * Turns the state of one scan into the short texts a reader sees: a headline, its subtext, a note
 * and a line naming the running casts. The headline predicates settle which news comes first, and
 * the headline, subtext and note consult the same predicate, so they agree on whether a failed
 * display check is the main message. Nothing is cached: each text is worked out from the
 * snapshot's fields on every call, in the words of its platform.
 */
#include "DiagnosticSnapshot.h"

#include "DiagnosisWords.h"
#include "text/TextPattern.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

namespace {

// Only a failed read counts. A check that was not made, does not apply or has not happened yet is
// not reported as unread.
bool unread(CheckState state) {
    return state == CheckState::unreadable;
}

// `first`, then `second` after a space when there is one.
std::string sentences(std::string_view first, std::string_view second) {
    // Only `second` may be empty: "A." with "" stays "A.", while an empty `first` would leave a
    // leading space.
    std::string text(first);
    if (!second.empty()) {
        text += ' ';
        text += second;
    }
    return text;
}

} // namespace

DiagnosticSnapshot DiagnosticSnapshot::placeholder(std::chrono::system_clock::time_point createdAt,
                                                   Platform platform) {
    // The severity is clear, but the headline does not say so: summaryHeadline() looks at the
    // process table first, and notYetRead yields the checking text. `screenCasts` is left out and
    // keeps its default of no reading.
    return DiagnosticSnapshot{
        .checkedAt = createdAt,
        .overall = WatchSeverity::clear,
        .captureDaemonBusy = false,
        .captureDaemonCpu = 0,
        .activeFindings = {},
        .standbyFindings = {},
        .displayIssues = {},
        .processTable = ProcessTableState::notYetRead,
        .platform = platform,
        .captureService = CheckState::notYetRead,
        .displayList = CheckState::notYetRead,
        .systemProfiler = CheckState::notYetRead,
    };
}

const DiagnosisWords& DiagnosticSnapshot::words() const {
    return DiagnosisWords::of(platform);
}

// The result is a view of one of the arguments, so it lives no longer than the text behind it.
// With only the display list unreadable it is `mirroring`; with both unreadable it is `both`,
// never two texts joined.
std::string_view DiagnosticSnapshot::displaysUnread(std::string_view mirroring,
                                                    std::string_view virtualDisplays,
                                                    std::string_view both) const {
    if (unread(displayList)) {
        return unread(systemProfiler) ? both : mirroring;
    }
    return unread(systemProfiler) ? virtualDisplays : std::string_view{};
}

// The display checks that could not run are the headline's news when nothing that the scan did see asks
// for more: a busy daemon, a screen cast, an app or a display issue keeps its own headline, and the checks
// go below it.
bool DiagnosticSnapshot::headlineTellsDisplaysUnread() const {
    if (overall == WatchSeverity::blocking || (!unread(displayList) && !unread(systemProfiler))) {
        return false;
    }
    // With no process table there are no app findings to compete, so the two failures share one
    // headline.
    if (processTable == ProcessTableState::unreadable) {
        return true;
    }
    const bool casting = screenCasts && !screenCasts->casts.empty();
    // Requiring `read` also rules out notYetRead, whose headline is the checking one. Standby
    // findings are not asked about, so they do not keep the failed checks out of the headline.
    return processTable == ProcessTableState::read && !captureDaemonBusy && !casting &&
           activeFindings.empty() && displayIssues.empty();
}

// Matches the two early returns in summaryHeadline() for an unreadable and a not yet read table; a
// change to one needs the other.
bool DiagnosticSnapshot::headlineTellsAppsUnread() const {
    return overall != WatchSeverity::blocking && processTable != ProcessTableState::read;
}

std::string DiagnosticSnapshot::summaryHeadline() const {
    const DiagnosisWords& w = words();
    // A blocking verdict skips all the could-not-look headlines, since what was found outweighs
    // what could not be read.
    if (overall != WatchSeverity::blocking) {
        if (processTable == ProcessTableState::unreadable) {
            return std::string(headlineTellsDisplaysUnread() ? w.appsAndDisplaysUnreadHeadline
                                                             : w.appsUnreadHeadline);
        }
        if (processTable == ProcessTableState::notYetRead) {
            return std::string(w.checkingHeadline);
        }
        if (headlineTellsDisplaysUnread()) {
            return std::string(
                displaysUnread(w.mirroringUnreadHeadline, w.virtualUnreadHeadline, w.displaysUnreadHeadline));
        }
    }
    switch (overall) {
    case WatchSeverity::clear:
        return std::string(w.clearHeadline);
    case WatchSeverity::watch:
        return std::string(w.watchHeadline);
    case WatchSeverity::blocking:
        break;
    }
    // Only blocking gets here. The first display issue lends its title, so the order of
    // `displayIssues` decides the headline; without one the general wording serves.
    return displayIssues.empty() ? std::string(w.blockingHeadline) : displayIssues.front().title;
}

std::string DiagnosticSnapshot::summarySubtext() const {
    const DiagnosisWords& w = words();
    const std::string_view displaysNote =
        displaysUnread(w.mirroringUnreadNote, w.virtualUnreadNote, w.displaysUnreadNote);
    if (processTable == ProcessTableState::unreadable) {
        if (overall == WatchSeverity::blocking) {
            // The headline tells only of the blocking finding here, so both failures are added
            // behind its subtext. An empty `displaysNote` adds nothing.
            return sentences(sentences(w.blockingSubtext, w.appsUnreadNote), displaysNote);
        }
        return sentences(sentences(w.appsUnreadSentence, displaysNote), w.retrySentence);
    }
    // A blocking verdict with a table not yet read passes on to the last return, as its headline
    // is the blocking one too.
    if (processTable == ProcessTableState::notYetRead && overall != WatchSeverity::blocking) {
        return std::string(w.checkingSubtext);
    }
    // The full sentence replaces `displaysNote` here; adding both would tell the same failure
    // twice.
    if (headlineTellsDisplaysUnread()) {
        return sentences(
            displaysUnread(w.mirroringUnreadSentence, w.virtualUnreadSentence, w.displaysUnreadSentence),
            w.retrySentence);
    }
    switch (overall) {
    case WatchSeverity::clear:
        return sentences(w.clearSubtext, displaysNote);
    case WatchSeverity::watch:
        return sentences(w.watchSubtext, displaysNote);
    case WatchSeverity::blocking:
        break;
    }
    return sentences(w.blockingSubtext, displaysNote);
}

std::string DiagnosticSnapshot::summaryNote() const {
    if (headlineTellsDisplaysUnread()) {
        return {};
    }
    const DiagnosisWords& w = words();
    return std::string(displaysUnread(w.mirroringUnreadNote, w.virtualUnreadNote, w.displaysUnreadNote));
}

std::string DiagnosticSnapshot::castApp(const ScreenCast& cast, const DiagnosisWords& words) {
    if (!cast.appName.empty()) {
        return cast.appName;
    }
    // Tests whether a pid is present, not its value, so a pid of 0 would still be printed.
    return cast.pid ? text::filled(words.castUnnamedApp, {std::to_string(*cast.pid)})
                    : std::string(words.castUnnamedAppWithoutPid);
}

std::optional<std::string> DiagnosticSnapshot::screenCastText(RecordTexts texts) const {
    if (!screenCasts || screenCasts->problem || screenCasts->casts.empty()) {
        return std::nullopt;
    }
    const DiagnosisWords& w = words();
    // Each app once in each list, in the casts' order.
    std::vector<std::string> screens;
    std::vector<std::string> others;
    for (const ScreenCast& cast : screenCasts->casts) {
        // A reference, so that the push below lands in the chosen list. An app with a screen cast
        // and an unidentified one is named in both.
        std::vector<std::string>& list = cast.source == ScreenCastSource::screen ? screens : others;
        std::string app = castApp(cast, w);
        if (texts == RecordTexts::printable) {
            // Done before the duplicate check, so names are compared as they will be shown.
            // Unnamed apps with different pids stay apart, while those without a pid merge into
            // one entry.
            app = text::printable(app);
        }
        // A linear search keeps the order of first appearance: casts of A, B, A give A, B.
        if (std::find(list.begin(), list.end(), app) == list.end()) {
            list.push_back(std::move(app));
        }
    }
    auto joined = [&w](const std::vector<std::string>& apps) {
        std::string text;
        for (const std::string& app : apps) {
            text += (text.empty() ? "" : std::string(w.castsAppsJoin)) + app;
        }
        return text;
    };
    // At least one cast was sorted above, so when `others` is empty `screens` is not, and no
    // pattern is filled with an empty list.
    if (others.empty()) {
        return text::filled(w.castsScreen, {joined(screens)});
    }
    return screens.empty() ? text::filled(w.castsUnidentified, {joined(others)})
                           : text::filled(w.castsBoth, {joined(screens), joined(others)});
}

} // namespace framewell
