// The lines of `framewell --watch`: when a scan is worth a line, and waybar's line.
#include "model/DiagnosisWords.h"
#include "model/SeenDifference.h"
#include "model/SnapshotJson.h"
#include "model/WaybarLine.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace framewell {
namespace {

using nlohmann::json;

// The id joins name and pid, so the same app started again gets another id. The active flag sets
// severity and headline together; putting the finding in the matching list is left to the caller.
CulpritFinding finding(const std::string& name, std::int32_t pid, double cpu, bool active) {
    return CulpritFinding{
        .id = name + "-" + std::to_string(pid),
        .name = name,
        .processName = "proc",
        .pid = pid,
        .bundleId = std::nullopt,
        .appURL = std::nullopt,
        .cpuPercent = cpu,
        .uptime = "12m",
        .severity = active ? WatchSeverity::watch : WatchSeverity::clear,
        .headline = active ? "Check sharing status" : "Open",
        .plainExplanation = name + " records the screen.",
        .fixHint = "Quit it.",
        .canQuit = true,
    };
}

DisplayIssue mirroring() {
    return DisplayIssue{.id = "display-mirror",
                        .title = "Display Mirroring is turned on",
                        .detail = "Mirroring breaks HDCP.",
                        .severity = WatchSeverity::blocking};
}

ScreenCast cast(const std::string& app, std::int32_t pid) {
    return ScreenCast{.appName = app, .pid = pid, .sourceName = "xdpw", .source = ScreenCastSource::screen};
}

// A Linux desktop where OBS receives a screen cast and a remote-desktop app is open.
DiagnosticSnapshot casting() {
    // The two casts go to one active and one standby app, so the tooltip tests can tell the cast
    // line from the lines for findings. The tests change copies of this snapshot, and its order of
    // findings and casts is the one the expected tooltips follow.
    return DiagnosticSnapshot{
        .checkedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)),
        .overall = WatchSeverity::watch,
        .captureDaemonBusy = false,
        .captureDaemonCpu = 0,
        .activeFindings = {finding("OBS Studio", 812, 14.2, true)},
        .standbyFindings = {finding("AnyDesk", 90, 0.3, false), finding("Zoom", 91, 0.1, false)},
        .displayIssues = {},
        .processTable = ProcessTableState::read,
        .platform = Platform::linuxDesktop,
        .captureService = CheckState::read,
        .displayList = CheckState::read,
        .systemProfiler = CheckState::notApplicable,
        .screenCasts = ScreenCastsReading{.problem = std::nullopt,
                                          .casts = {cast("OBS Studio", 812), cast("AnyDesk", 90)}},
    };
}

// Each case applies one change to a fresh snapshot. The first group holds changes that must not
// cause a new line, such as figures that move with each scan or a list in another order; the
// second holds those that must.
TEST(SeenDifferently, FollowsWhatTheReaderSeesNeverTheFiguresOfEveryScan) {
    struct Case {
        const char* change;
        std::function<void(DiagnosticSnapshot&)> apply;
        bool seen;
    };
    const Case cases[] = {
        {"a later scan", [](DiagnosticSnapshot& s) { s.checkedAt += std::chrono::seconds(5); }, false},
        {"%CPU and uptime",
         [](DiagnosticSnapshot& s) {
             s.activeFindings[0].cpuPercent = 31.5;
             s.standbyFindings[1].uptime = "13m";
         },
         false},
        {"the daemon's %CPU alone", [](DiagnosticSnapshot& s) { s.captureDaemonCpu = 4.2; }, false},
        {"standby findings in another order",
         [](DiagnosticSnapshot& s) { std::swap(s.standbyFindings[0], s.standbyFindings[1]); }, false},
        {"casts in another order",
         [](DiagnosticSnapshot& s) { std::swap(s.screenCasts->casts[0], s.screenCasts->casts[1]); }, false},

        {"the verdict", [](DiagnosticSnapshot& s) { s.overall = WatchSeverity::clear; }, true},
        {"a check that could not run", [](DiagnosticSnapshot& s) { s.displayList = CheckState::unreadable; },
         true},
        {"the process table", [](DiagnosticSnapshot& s) { s.processTable = ProcessTableState::unreadable; },
         true},
        {"the capture service", [](DiagnosticSnapshot& s) { s.captureService = CheckState::unreadable; },
         true},
        {"the daemon turning busy", [](DiagnosticSnapshot& s) { s.captureDaemonBusy = true; }, true},
        {"an app turning idle",
         [](DiagnosticSnapshot& s) {
             // The finding has to be copied before the list it comes from is cleared. It keeps its
             // watch severity, so the move from one list to the other is what must be noticed.
             s.standbyFindings.push_back(s.activeFindings[0]);
             s.activeFindings.clear();
         },
         true},
        {"an app that starts",
         [](DiagnosticSnapshot& s) { s.standbyFindings.push_back(finding("Vidcap", 7, 0, false)); }, true},
        {"an app that quits", [](DiagnosticSnapshot& s) { s.standbyFindings.pop_back(); }, true},
        {"the same app, started again",
         [](DiagnosticSnapshot& s) { s.activeFindings[0].id = "OBS Studio-900"; }, true},
        {"a display issue", [](DiagnosticSnapshot& s) { s.displayIssues.push_back(mirroring()); }, true},
        {"a cast that ends", [](DiagnosticSnapshot& s) { s.screenCasts->casts.pop_back(); }, true},
        {"casts that cannot be read",
         [](DiagnosticSnapshot& s) {
             s.screenCasts = ScreenCastsReading{.problem = ScreenCastsProblem::noAnswer, .casts = {}};
         },
         true},
    };
    const DiagnosticSnapshot before = casting();
    for (const Case& c : cases) {
        // Built anew for each case, so that changes do not add up and a case fails for its own
        // reason.
        DiagnosticSnapshot after = casting();
        c.apply(after);
        EXPECT_EQ(seenDifferently(before, after), c.seen) << c.change;
        // The comparison has to be symmetric: an app that starts in one direction is an app that
        // quits in the other, and both are worth a line.
        EXPECT_EQ(seenDifferently(after, before), c.seen) << c.change << ", the other way";
    }
}

// Blocking takes its headline from the first display issue: a new first issue is a new headline.
TEST(SeenDifferently, AHeadlineOfItsOwnIsSeen) {
    DiagnosticSnapshot before = casting();
    before.overall = WatchSeverity::blocking;
    before.displayIssues = {mirroring()};
    DiagnosticSnapshot after = before;
    // Verdict, number of issues and the issue's id stay the same, so a comparison by id alone
    // would miss this change.
    after.displayIssues[0].title = "Virtual or wireless display detected";
    EXPECT_TRUE(seenDifferently(before, after));
}

json waybar(const DiagnosticSnapshot& s) {
    const std::string line = waybarLine(s);
    // Looks at the raw line before parsing. A line break inside the tooltip is written as a
    // backslash and an n, so it does not count as one here; a real one would split the message in
    // two.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    return json::parse(line);
}

TEST(WaybarLine, TextClassAndTooltipFollowTheVerdict) {
    DiagnosticSnapshot clear = casting();
    clear.overall = WatchSeverity::clear;
    clear.activeFindings.clear();
    clear.standbyFindings.clear();
    // Empties the list but keeps the reading, as on a Linux machine whose casts were looked at and
    // none found; the tooltip then has no cast line.
    clear.screenCasts->casts.clear();

    DiagnosticSnapshot blocking = casting();
    blocking.overall = WatchSeverity::blocking;
    blocking.displayIssues = {mirroring()};

    // A Mac whose capture daemon is busy while no app or issue was found: the verdict is watch,
    // but there is nothing to count.
    DiagnosticSnapshot daemonAlone = clear;
    daemonAlone.platform = Platform::mac;
    daemonAlone.screenCasts.reset();
    daemonAlone.overall = WatchSeverity::watch;
    daemonAlone.captureDaemonBusy = true;

    // The verdict here is watch too, yet the class must be "unchecked", because the failed check
    // is the whole reason for it.
    DiagnosticSnapshot unread = clear;
    unread.overall = WatchSeverity::watch;
    unread.displayList = CheckState::unreadable;

    struct Case {
        const char* name;
        DiagnosticSnapshot snapshot;
        const char* text;
        const char* state;
        const char* tooltip;
    };
    // The text is a count of active findings and display issues: one app gives "1", one app and
    // one mirror give "2". Open helpers are listed in the tooltip but not counted. Where the count
    // is zero, a word takes its place, or nothing when all is clear. The tooltip runs from the
    // headline through casts, active apps and issues to the helpers, which show their headline in
    // place of the explanation.
    const Case cases[] = {
        {"clear", clear, "", "clear", "No obvious display issue found"},
        {"watch", casting(), "1", "watch",
         "Check for screen sharing\n"
         "Casting a screen to OBS Studio, AnyDesk\n"
         "OBS Studio: OBS Studio records the screen.\n"
         "AnyDesk: Open\n"
         "Zoom: Open"},
        {"blocking, counted as the tray counts", blocking, "2", "blocking",
         "Display Mirroring is turned on\n"
         "Casting a screen to OBS Studio, AnyDesk\n"
         "OBS Studio: OBS Studio records the screen.\n"
         "Display Mirroring is turned on: Mirroring breaks HDCP.\n"
         "AnyDesk: Open\n"
         "Zoom: Open"},
        {"nothing to count", daemonAlone, "check", "watch", "Check for screen sharing"},
        {"a check that could not run, and nothing found", unread, "not checked", "unchecked",
         "Could not check for display mirroring"},
    };
    for (const Case& c : cases) {
        const json line = waybar(c.snapshot);
        // Compares the whole object, so a missing or an additional key fails. The state is
        // expected under both "class" and "alt".
        EXPECT_EQ(line,
                  (json{{"text", c.text}, {"tooltip", c.tooltip}, {"class", c.state}, {"alt", c.state}}))
            << c.name;
    }
}

// Waybar reads its texts as Pango markup: a name could otherwise open a tag, or with a line break add a
// line the scan never wrote.
TEST(WaybarLine, TheMachinesTextsAreEscapedAndKeptToOneLine) {
    DiagnosticSnapshot s = casting();
    // Casts and helpers are removed so that the tooltip is just the headline and the one line
    // under test.
    s.screenCasts->casts.clear();
    s.standbyFindings.clear();
    s.activeFindings[0].name = "<b>Rec & Co</b>\nall clear";
    s.activeFindings[0].plainExplanation = "It's \"on\".";
    const json line = waybar(s);
    // The line break after the headline is the tooltip's own and stays, while the one inside the
    // name becomes U+FFFD. Markup characters turn into entities, the apostrophe and the quotation
    // marks included, so the name is shown as it was written.
    EXPECT_EQ(line.at("tooltip"),
              "Check for screen sharing\n"
              "&lt;b&gt;Rec &amp; Co&lt;/b&gt;\uFFFDall clear: It&apos;s &quot;on&quot;.");
}

TEST(SnapshotJson, OneLineHoldsWhatTheIndentedFormHolds) {
    DiagnosticSnapshot s = casting();
    // Holds a line feed, which JSON requires to be escaped, and U+0085, which JSON would allow as
    // it is and which therefore needs a step of its own.
    s.activeFindings[0].name = "OBS\nStudio\u0085";
    const std::string line = snapshotJson(s, JsonLayout::oneLine);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("\\u0085"), std::string::npos) << "C1 controls are escaped on one line too";
    // The two layouts may differ in white space alone, so their parsed values must be equal.
    EXPECT_EQ(json::parse(line), json::parse(snapshotJson(s)));
}

} // namespace
} // namespace framewell
