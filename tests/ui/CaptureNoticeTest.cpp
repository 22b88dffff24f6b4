/*
 * Checks which differences between two consecutive scans of a Linux desktop lead to a capture
 * notice, and what that notice says. Each test describes a scan by the names it found; outcome()
 * expands that into a full snapshot, and notice() compares two such snapshots and hands the
 * changes to captureNotice(). The state of a notice already told can be passed back in as the one
 * still showing, which is how repeats are tested. Nothing here scans a real machine or displays
 * anything, so the results depend only on the two descriptions.
 */
#include "ui/viewmodel/CaptureNotice.h"

#include "engine/SnapshotChanges.h"
#include "engine/Verdict.h"
#include "tests/ui/SnapshotFixtures.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;

// A scan of a Linux desktop, described by what it found.
struct Scan {
    // The members have default initializers so that a case can name just the fields that matter to
    // it; `{}` alone is a readable scan that found nothing.
    std::vector<std::string> active{};
    std::vector<std::string> standby{};
    std::vector<std::string> casts{}; // the apps that receive a screen
    std::vector<DisplayIssue> issues{};
    bool daemonBusy = false;
    ProcessTableState table = ProcessTableState::read;
    std::set<std::string> muted{};
};

// Active findings get the id NAME.desktop here, and the first test expects that same form in the
// notice's appId. `at` counts from the system clock's epoch, which keeps the scan times fixed from
// run to run.
ScanOutcome outcome(const Scan& scan, std::chrono::seconds at) {
    DiagnosticSnapshot s = testing::snapshot(WatchSeverity::clear);
    s.platform = Platform::linuxDesktop;
    s.checkedAt = std::chrono::system_clock::time_point(at);
    s.systemProfiler = CheckState::notApplicable;
    // Set even when the scan has no casts: the loop below appends through it, and an empty reading
    // says that casts were read and none found.
    s.screenCasts = ScreenCastsReading{};
    for (const auto& name : scan.active) {
        s.activeFindings.push_back(testing::finding(name, 100));
        s.activeFindings.back().bundleId = name + ".desktop";
    }
    for (const auto& name : scan.standby) {
        s.standbyFindings.push_back(testing::finding(name, 200, true, true, WatchSeverity::clear));
    }
    for (const auto& app : scan.casts) {
        s.screenCasts->casts.push_back(
            {.appName = app, .pid = 300, .sourceName = "xdpw", .source = ScreenCastSource::screen});
    }
    s.captureDaemonBusy = scan.daemonBusy;
    // Two decimals on purpose: the notice is expected to round 2.34 to "2.3% CPU".
    s.captureDaemonCpu = scan.daemonBusy ? 2.34 : 0;
    s.displayIssues = scan.issues;
    s.processTable = scan.table;
    // Computed last, since the verdict is drawn from the snapshot and has to see every field set
    // above.
    s.overall = overallVerdict(s);
    return {.snapshot = s, .muted = scan.muted};
}

// Places `before` at 0 s and `after` at 5 s. The mute list handed to captureNotice() is that of
// the later scan; the earlier one counts only through changesBetween().
std::optional<CaptureNotice> notice(const Scan& before, const Scan& after,
                                    const std::optional<std::string>& showing = std::nullopt,
                                    bool enabled = true) {
    const ScanOutcome now = outcome(after, 5s);
    return captureNotice(changesBetween(outcome(before, 0s), now), now.snapshot, after.muted, showing,
                         enabled, InterfaceWords::of(Platform::linuxDesktop));
}

TEST(CaptureNotice, WhatStartsCapturingIsToldAndNothingElse) {
    const std::string obs = "OBS Studio: OBS Studio can hold a capture session.";
    struct Case {
        const char* name;
        Scan before;
        Scan after;
        std::optional<std::string> body; // none: no notice
        // The app the notice offers to mute; left out both where no notice is due and where the
        // notice names no such app, as for a cast to "zoom".
        std::optional<std::string> app = std::nullopt;
    };
    const Case cases[] = {
        {"nothing changed", {.active = {"OBS Studio"}}, {.active = {"OBS Studio"}}, std::nullopt},
        {"an app that starts active", {}, {.active = {"OBS Studio"}}, obs, "OBS Studio"},
        {"an app that turns active",
         {.standby = {"OBS Studio"}},
         {.active = {"OBS Studio"}},
         obs,
         "OBS Studio"},
        {"two at once, the first offered to mute",
         {},
         {.active = {"OBS Studio", "Zoom"}},
         obs + "\nZoom: Zoom can hold a capture session.",
         "OBS Studio"},
        {"an app that is merely open", {}, {.standby = {"OBS Studio"}}, std::nullopt},
        {"an app that turns idle", {.active = {"OBS Studio"}}, {.standby = {"OBS Studio"}}, std::nullopt},
        {"an app that quits", {.active = {"OBS Studio"}}, {}, std::nullopt},
        {"a cast to an app the catalog does not know",
         {},
         {.casts = {"zoom"}},
         "Screen cast to zoom started"},
        {"a cast to the app that turns active with it: said once",
         {.standby = {"OBS Studio"}},
         {.active = {"OBS Studio"}, .casts = {"OBS Studio"}},
         obs,
         "OBS Studio"},
        {"a display issue",
         {},
         {.issues = {testing::mirrorIssue()}},
         "Display Mirroring is turned on: " + testing::mirrorIssue().detail},
        {"the capture service turning busy",
         {},
         {.daemonBusy = true},
         "Screen capture service became busy (2.3% CPU)"},
        {"a cast to a muted app", {.muted = {"zoom"}}, {.casts = {"zoom"}, .muted = {"zoom"}}, std::nullopt},
        {"an app the user unmuted", {.muted = {"OBS Studio"}}, {.active = {"OBS Studio"}}, std::nullopt},
        {"a list of apps that could not be read", {}, {.table = ProcessTableState::unreadable}, std::nullopt},
        {"apps seen again after it could not be read",
         {.table = ProcessTableState::unreadable},
         {.active = {"OBS Studio"}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<CaptureNotice> told = notice(c.before, c.after);
        // Has to be fatal: once both sides agree, a notice in hand means `c.body` holds a value,
        // so the dereference below is valid.
        ASSERT_EQ(told.has_value(), c.body.has_value()) << c.name;
        if (told) {
            EXPECT_EQ(told->body, *c.body) << c.name;
            EXPECT_EQ(told->summary, outcome(c.after, 5s).snapshot.summaryHeadline()) << c.name;
            EXPECT_EQ(told->app, c.app) << c.name;
            // "OBS Studio" gives "OBS Studio.desktop"; a case without an app must have no id
            // either.
            EXPECT_EQ(told->appId, c.app ? std::optional(*c.app + ".desktop") : std::nullopt) << c.name;
        }
    }
}

// One notification for a state, while it shows: an app that comes back before it was closed is not told
// again; another one is. Off, nothing at all.
TEST(CaptureNotice, NotTwiceForTheStateThatShowsNorWhenTurnedOff) {
    const std::optional<CaptureNotice> first = notice({}, {.active = {"OBS Studio"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state, captureState(outcome({.active = {"OBS Studio"}}, 5s).snapshot, {}));
    EXPECT_FALSE(notice({.standby = {"OBS Studio"}}, {.active = {"OBS Studio"}}, first->state));
    EXPECT_TRUE(notice({.standby = {"OBS Studio"}}, {.active = {"OBS Studio"}}, std::nullopt))
        << "closed since";
    // Zoom joining makes a state other than the one showing, so the notice is due although OBS
    // Studio was already told.
    EXPECT_TRUE(notice({.active = {"OBS Studio"}}, {.active = {"OBS Studio", "Zoom"}}, first->state));
    EXPECT_FALSE(notice({}, {.active = {"OBS Studio"}}, std::nullopt, false));
}

// The machine's texts keep to their lines: a line break in an app's name adds none.
TEST(CaptureNotice, EachThingToldIsOneLine) {
    // A line break separates the entries of a body, as with two apps at once, so one inside a name
    // would pass for a second entry. It becomes U+FFFD both in the name and in the detail that
    // repeats it.
    const std::optional<CaptureNotice> told = notice({}, {.active = {"Rec\nAll clear"}});
    ASSERT_TRUE(told);
    EXPECT_EQ(told->body, "Rec\uFFFDAll clear: Rec\uFFFDAll clear can hold a capture session.");
}

} // namespace
} // namespace framewell
