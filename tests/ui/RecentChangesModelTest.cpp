/*
 * Checks how two scans of a machine turn into lines of recent changes, and how the log of those
 * changes is cut and shown. Snapshots are built by hand, with the overall verdict computed once
 * their fields are filled in; changesBetween compares an earlier scan with a later one, and
 * recentChangeText puts a change into a platform's words. Two tests feed a RecentChanges log scan
 * after scan and read it back as rows. Expected lines are compared in order, so the order of the
 * changes is tested too.
 */
#include "ui/viewmodel/RecentChangesModel.h"

#include "engine/SnapshotChanges.h"
#include "engine/Verdict.h"
#include "tests/support/FixedDateFormatter.h"
#include "tests/support/PrintedTime.h"
#include "tests/ui/SnapshotFixtures.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;

// A scan as the change log sees it, described by what it found.
struct Scan {
    // The cases below use designated initializers, which must follow the order of declaration: a
    // field moved up or down can stop them from compiling. An empty Scan is a quiet machine on
    // which everything could be read.
    std::vector<std::string> active{};
    std::vector<std::string> standby{};
    bool daemonBusy = false;
    std::vector<DisplayIssue> issues{};
    ProcessTableState table = ProcessTableState::read;
    // outcome() hands these names on and does not take them out of the findings. A case that mutes
    // Zoom therefore also leaves it out of `active`: active {Zoom} before, muted {Zoom} and no
    // active app after.
    std::set<std::string> muted{};
    CheckState list = CheckState::read;
    CheckState profiler = CheckState::read;
};

ScanOutcome outcome(const Scan& scan, std::chrono::seconds at) {
    DiagnosticSnapshot s = testing::snapshot(WatchSeverity::clear);
    s.checkedAt = std::chrono::system_clock::time_point(at);
    for (const auto& name : scan.active) {
        // Active findings get 100 and standby ones 200, yet OBS Studio moving from one list to the
        // other is expected to read "became active", not as a quit and a start. Comparing the
        // scans must therefore not rest on this number.
        s.activeFindings.push_back(testing::finding(name, 100));
    }
    for (const auto& name : scan.standby) {
        s.standbyFindings.push_back(testing::finding(name, 200, true, true, WatchSeverity::clear));
    }
    s.captureDaemonBusy = scan.daemonBusy;
    // The second decimal shows the rounding: 2.34 is expected to appear as 2.3% CPU in the line
    // for the busy daemon.
    s.captureDaemonCpu = scan.daemonBusy ? 2.34 : 0.1;
    s.displayIssues = scan.issues;
    s.processTable = scan.table;
    s.displayList = scan.list;
    s.systemProfiler = scan.profiler;
    // Has to come after the fields above: the verdict is worked out from the snapshot as it stands
    // at this call, and findings or issues added later would not count.
    s.overall = overallVerdict(s);
    return {.snapshot = s, .muted = scan.muted};
}

// Compares the two scans as if taken five seconds apart and returns the texts in the order
// changesBetween gives them. The check in the loop is non-fatal, so a wrong time is reported and
// the texts still come back.
std::vector<std::string> lines(const Scan& before, const Scan& after) {
    std::vector<std::string> texts;
    for (const MachineChange& change : changesBetween(outcome(before, 0s), outcome(after, 5s))) {
        EXPECT_EQ(testing::PrintedTime(change.seenAt),
                  testing::PrintedTime(std::chrono::system_clock::time_point(5s)))
            << "stamped with the later scan";
        texts.push_back(recentChangeText(change, InterfaceWords::of(Platform::mac)));
    }
    return texts;
}

TEST(RecentChanges, WhatChangedBetweenTwoScansInTheCardsWords) {
    const std::string unread = "Could not read the list of running apps";
    const auto mirror = testing::mirrorIssue();
    const auto virt = testing::virtualIssue();
    struct Case {
        const char* what;
        Scan before;
        Scan after;
        std::vector<std::string> lines;
    };
    // When the verdict changes, its line with the arrow comes first and the lines for apps, daemon
    // and displays follow. When something else holds the verdict, that line is missing: OBS Studio
    // goes idle while the daemon is busy in both scans, so "OBS Studio went idle" stands alone.
    // What could not be read is unknown, so Zoom missing from an unreadable table has not quit. A
    // mute gives no line, although the active app it takes away would otherwise change the
    // verdict.
    const Case cases[] = {
        {"nothing changed", {.active = {"Zoom"}}, {.active = {"Zoom"}}, {}},
        {"an app starts sharing",
         {},
         {.active = {"Zoom"}},
         {"No obvious Mac display issue found \u2192 Check for screen sharing", "Zoom started"}},
        {"it quits",
         {.active = {"Zoom"}},
         {},
         {"Check for screen sharing \u2192 No obvious Mac display issue found", "Zoom quit"}},
        {"an open app starts capturing",
         {.standby = {"OBS Studio"}},
         {.active = {"OBS Studio"}},
         {"No obvious Mac display issue found \u2192 Check for screen sharing", "OBS Studio became active"}},
        {"and goes idle again, with the daemon busy all along",
         {.active = {"OBS Studio"}, .daemonBusy = true},
         {.standby = {"OBS Studio"}, .daemonBusy = true},
         {"OBS Studio went idle"}},
        {"the daemon",
         {},
         {.daemonBusy = true},
         {"No obvious Mac display issue found \u2192 Check for screen sharing",
          "Screen Capture Daemon (replayd) became busy (2.3% CPU)"}},
        {"mirroring on, with a virtual display already there",
         {.issues = {virt}},
         {.issues = {mirror, virt}},
         {"Virtual or wireless display detected \u2192 Display Mirroring is turned on",
          "Display Mirroring turned on"}},
        {"both displays cleared",
         {.issues = {mirror, virt}},
         {},
         {"Display Mirroring is turned on \u2192 No obvious Mac display issue found",
          "Display Mirroring turned off", "Virtual or wireless display no longer detected"}},
        {"ps fails: one line, the findings are unknown rather than gone",
         {.active = {"Zoom"}, .daemonBusy = true},
         {.table = ProcessTableState::unreadable},
         {"Check for screen sharing \u2192 " + unread}},
        {"and comes back: the verdict tells it",
         {.table = ProcessTableState::unreadable},
         {.active = {"Zoom"}},
         {unread + " \u2192 Check for screen sharing"}},
        {"ps fails while mirroring blocks: the verdict stays, the table is told",
         {.active = {"Zoom"}, .issues = {mirror}},
         {.issues = {mirror}, .table = ProcessTableState::unreadable},
         {unread}},
        {"muting the only active app is the user's doing", {.active = {"Zoom"}}, {.muted = {"Zoom"}}, {}},
        {"unmuting it too", {.muted = {"Zoom"}}, {.active = {"Zoom"}}, {}},
        {"muting one app while mirroring turns on",
         {.active = {"Zoom"}},
         {.issues = {mirror}, .muted = {"Zoom"}},
         {"Check for screen sharing \u2192 Display Mirroring is turned on", "Display Mirroring turned on"}},
        {"a mute does not hide what else changed",
         {.active = {"Zoom"}},
         {.active = {"Discord"}, .muted = {"Zoom"}},
         {"Discord started"}},
        {"the display list fails: the verdict tells it",
         {},
         {.list = CheckState::unreadable},
         {"No obvious Mac display issue found \u2192 Could not check for display mirroring"}},
        {"and can be read again",
         {.list = CheckState::unreadable},
         {},
         {"Could not check for display mirroring \u2192 No obvious Mac display issue found"}},
        {"the display list fails while an app is active: a line of its own",
         {.active = {"Zoom"}},
         {.active = {"Zoom"}, .list = CheckState::unreadable},
         {"Could not read the display list"}},
        {"and can be read again",
         {.active = {"Zoom"}, .list = CheckState::unreadable},
         {.active = {"Zoom"}},
         {"The display list could be read again"}},
        {"a mirror whose list cannot be read is unknown, not turned off",
         {.issues = {mirror}},
         {.list = CheckState::unreadable},
         {"Display Mirroring is turned on \u2192 Could not check for display mirroring"}},
        {"the profiler fails while mirroring blocks: the virtual display is unknown, not gone",
         {.issues = {mirror, virt}},
         {.issues = {mirror}, .profiler = CheckState::unreadable},
         {"Could not run the system profiler (system_profiler)"}},
        {"and runs again, finding it still there",
         {.issues = {mirror}, .profiler = CheckState::unreadable},
         {.issues = {mirror, virt}},
         {"The system profiler could run again"}},
        {"ps fails and the display list comes back: the verdict tells both",
         {.list = CheckState::unreadable},
         {.table = ProcessTableState::unreadable},
         {"Could not check for display mirroring \u2192 " + unread}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines(c.before, c.after), c.lines) << c.what;
    }
}

TEST(RecentChanges, ALinuxMachinesLinesInItsOwnWords) {
    const InterfaceWords& words = InterfaceWords::of(Platform::linuxDesktop);
    // Made by hand rather than from two scans, since the wording alone is tested. `detail` is the
    // number as text; the sentence adds the "% CPU".
    const MachineChange busy{
        .seenAt = {}, .kind = MachineChange::Kind::daemonBecameBusy, .subject = {}, .detail = "2.3"};
    EXPECT_EQ(recentChangeText(busy, words), "Screen capture service became busy (2.3% CPU)");
    const MachineChange idle{
        .seenAt = {}, .kind = MachineChange::Kind::daemonBecameIdle, .subject = {}, .detail = {}};
    EXPECT_EQ(recentChangeText(idle, words), "Screen capture service went idle");
}

// A cast starts or ends only between two scans that both read the cast service.
TEST(RecentChanges, ALinuxMachinesScreenCastsStartAndEnd) {
    auto cast = [](std::string app, ScreenCastSource source) {
        return ScreenCast{.appName = std::move(app), .pid = 7, .sourceName = "xdpw", .source = source};
    };
    auto linuxLines = [](const ScreenCastsReading& before, const ScreenCastsReading& after) {
        auto outcomeOf = [](const ScreenCastsReading& reading) {
            DiagnosticSnapshot s = testing::snapshot(WatchSeverity::clear);
            s.platform = Platform::linuxDesktop;
            s.systemProfiler = CheckState::notApplicable;
            s.screenCasts = reading;
            // Keeps the service's state in step with the reading: a problem means it was not
            // checked, while a reading without one counts as read, even with no casts in it.
            s.captureService = reading.problem ? CheckState::notChecked : CheckState::read;
            s.overall = overallVerdict(s);
            return ScanOutcome{.snapshot = s, .muted = {}};
        };
        std::vector<std::string> texts;
        for (const MachineChange& change : changesBetween(outcomeOf(before), outcomeOf(after))) {
            texts.push_back(recentChangeText(change, InterfaceWords::of(Platform::linuxDesktop)));
        }
        return texts;
    };
    // Read and found empty, unlike `unreachable` below, which has no casts either but says nothing
    // about whether there were some. A cast can count as started after this one, not after the
    // other.
    const ScreenCastsReading none{.problem = std::nullopt, .casts = {}};
    const ScreenCastsReading obs{.problem = std::nullopt,
                                 .casts = {cast("OBS Studio", ScreenCastSource::screen)}};
    const ScreenCastsReading unreachable{.problem = ScreenCastsProblem::unreachable, .casts = {}};
    const std::string clearToWatch = "No obvious display issue found \u2192 Check for screen sharing";
    EXPECT_EQ(linuxLines(none, obs),
              (std::vector<std::string>{clearToWatch, "Screen cast to OBS Studio started"}));
    EXPECT_EQ(linuxLines(obs, none),
              (std::vector<std::string>{"Check for screen sharing \u2192 No obvious display "
                                        "issue found",
                                        "Screen cast to OBS Studio ended"}));
    // An unidentified source makes the line say "may be", and the pid stands in for the app's
    // empty name.
    EXPECT_EQ(
        linuxLines(none, {.problem = std::nullopt, .casts = {cast("", ScreenCastSource::unidentified)}}),
        (std::vector<std::string>{
            clearToWatch, "Video that may be a screen cast to an app without a name (pid 7) started"}));
    // The verdict line still comes, because a cast is there now; the line that it started does
    // not.
    EXPECT_EQ(linuxLines(unreachable, obs), std::vector<std::string>{clearToWatch})
        << "a cast that was not looked for before did not start now";
}

TEST(RecentChanges, TheLastTwentyNewestFirstWithTheirTimes) {
    RecentChanges log;
    Scan previous;
    for (int scan = 1; scan <= 12; ++scan) {
        // Each scan starts one app and quits the one before: two changes a scan after the first.
        Scan next{.standby = {"App " + std::to_string(scan)}};
        // Apps in standby leave the verdict clear, so no verdict line adds to the count. The last
        // round compares 11 s with 12 s and logs "App 12 started" and "App 11 quit".
        log.add(changesBetween(outcome(previous, std::chrono::seconds(scan - 1)),
                               outcome(next, std::chrono::seconds(scan))));
        previous = next;
    }
    const auto rows =
        recentChangeRows(log.newestFirst(), testing::FixedDateFormatter(), InterfaceWords::of(Platform::mac));
    // Has to be fatal, because front(), rows[1] and back() below need the rows to exist.
    ASSERT_EQ(rows.size(), RecentChanges::capacity);
    EXPECT_EQ(rows.front(), (RecentChangeRow{.time = "9:41:00 AM", .text = "App 12 started"}))
        << "twelve scans in one minute";
    EXPECT_EQ(rows[1].text, "App 11 quit");
    // The row reads 9:41:00 AM for a scan made 12 s after the epoch, so the real time has to be
    // checked on the log itself.
    EXPECT_EQ(testing::PrintedTime(log.newestFirst().front().seenAt),
              testing::PrintedTime(std::chrono::system_clock::time_point(12s)));
    // 23 changes in all (one in the first scan, two in each of the others): the three oldest fell off,
    // the first scan's and the second's.
    EXPECT_EQ(rows.back().text, "App 2 quit");
}

} // namespace
} // namespace framewell

namespace framewell {
namespace {

// Minutes and seconds since the epoch, as a 24-hour clock writes them.
class ClockDates final : public DateFormatter {
public:
    std::string mediumDateShortTime(std::chrono::system_clock::time_point when) const override {
        return shortTime(when);
    }
    // Counts hours from the epoch without wrapping at 24 or using a time zone. For 34860 s it
    // gives 34860 / 3600 = 9 and 581 % 60 = 41, so "9:41".
    std::string shortTime(std::chrono::system_clock::time_point when) const override {
        auto s = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
        return std::to_string(s / 3600) + ":" + two(s / 60 % 60);
    }
    std::string mediumTime(std::chrono::system_clock::time_point when) const override {
        auto s = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
        return shortTime(when) + ":" + two(s % 60);
    }

private:
    static std::string two(long long n) { return (n < 10 ? "0" : "") + std::to_string(n); }
};

// A burst of changes in one minute reads apart by its seconds; changes of one scan share their time, and
// a minute of one scan keeps the short form.
TEST(RecentChanges, ScansThatShareAMinuteShowTheirSeconds) {
    RecentChanges log;
    // Changes carry the later scan's time, 9:41:00. The earlier scan at 9:40:50 gives no row, so
    // the minute 9:41 belongs to one scan and its two rows stay without seconds.
    log.add(changesBetween(outcome({}, 9 * 3600s + 40 * 60s + 50s),
                           outcome({.active = {"Zoom"}}, 9 * 3600s + 41 * 60s)));
    log.add(changesBetween(outcome({.active = {"Zoom"}}, 9 * 3600s + 41 * 60s),
                           outcome({.active = {"Loom", "OBS"}}, 9 * 3600s + 43 * 60s + 5s)));
    // The second scan within 9:43, which makes the rows of both scans show their seconds.
    log.add(changesBetween(outcome({.active = {"Loom", "OBS"}}, 9 * 3600s + 43 * 60s + 5s),
                           outcome({.active = {"OBS"}}, 9 * 3600s + 43 * 60s + 40s)));
    std::vector<std::string> shown;
    for (const RecentChangeRow& row :
         recentChangeRows(log.newestFirst(), ClockDates(), InterfaceWords::of(Platform::mac))) {
        shown.push_back(row.time + " " + row.text);
    }
    // Newest first applies to the scans, not to the changes inside one: the verdict line still
    // stands above "Zoom started", as changesBetween gave them. Zoom's replacement by two other
    // apps keeps the verdict, so 9:43:05 has three rows and no arrow.
    EXPECT_EQ(
        shown,
        (std::vector<std::string>{
            "9:43:40 Loom quit", "9:43:05 Loom started", "9:43:05 OBS started", "9:43:05 Zoom quit",
            "9:41 No obvious Mac display issue found \u2192 Check for screen sharing", "9:41 Zoom started"}));
}

} // namespace
} // namespace framewell
