#include "model/DiagnosticSnapshot.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

CulpritFinding finding(std::string name, double cpu, std::string uptime, WatchSeverity severity) {
    return CulpritFinding{
        .id = name + "-1",
        .name = name,
        .processName = name,
        .pid = 1,
        .bundleId = std::nullopt,
        .appURL = std::nullopt,
        .cpuPercent = cpu,
        .uptime = std::move(uptime),
        .severity = severity,
        .headline = severity == WatchSeverity::clear ? "Open" : "Check sharing status",
        .plainExplanation = name + " explains itself.",
        .fixHint = "never in the report",
        .canQuit = false,
    };
}

DisplayIssue issue(std::string id, std::string title) {
    return DisplayIssue{.id = std::move(id), .title = std::move(title), .detail = "Its detail.",
                        .severity = WatchSeverity::blocking};
}

DiagnosticSnapshot snapshot(WatchSeverity overall) {
    DiagnosticSnapshot s = DiagnosticSnapshot::placeholder({});
    s.overall = overall;
    s.processTable = ProcessTableState::read;
    return s;
}

// The caller's text for checkedAt, which the report carries as it is.
constexpr std::string_view checkedDate = "Dec 19, 2026 at 9:41 AM";

std::string report(const DiagnosticSnapshot& s) { return s.plainEnglishReport(checkedDate); }

TEST(SummaryTexts, HeadlineAndSubtextByVerdict) {
    struct Case {
        WatchSeverity overall;
        std::vector<DisplayIssue> issues;
        std::string headline;
        std::string subtext;
    };
    const std::string clearSubtext = "This scan can\u2019t verify video frames or copy protection. If audio plays "
                                     "without a picture, try the checks below.";
    const Case cases[] = {
        {WatchSeverity::clear, {}, "No obvious Mac display issue found", clearSubtext},
        {WatchSeverity::watch, {}, "Check for screen sharing",
         "Check the macOS screen-sharing indicator. App activity alone cannot confirm a recording."},
        {WatchSeverity::blocking, {}, "Check your display setup",
         "Try one directly connected display, then replay the same scene."},
        {WatchSeverity::blocking, {issue("display-mirror", "First"), issue("display-virtual", "Second")}, "First",
         "Try one directly connected display, then replay the same scene."},
    };
    for (const Case& c : cases) {
        DiagnosticSnapshot s = snapshot(c.overall);
        s.displayIssues = c.issues;
        EXPECT_EQ(s.summaryHeadline(), c.headline);
        EXPECT_EQ(s.summarySubtext(), c.subtext);
    }
    // 111 characters; the apostrophe is U+2019 (three bytes in UTF-8).
    EXPECT_EQ(clearSubtext.size(), 111u + 2);
}

// A scan that could not read the process table found nothing because it could not look: every text says
// so, and only a display issue's title outranks it.
TEST(SummaryTexts, AScanThatCouldNotLookSaysSoEverywhere) {
    DiagnosticSnapshot s = snapshot(WatchSeverity::watch);
    s.processTable = ProcessTableState::unreadable;
    EXPECT_EQ(s.summaryHeadline(), "Could not read the list of running apps");
    EXPECT_EQ(report(s), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                         "Status: Could not read the list of running apps\n"
                         "macOS Screen Capture Daemon (replayd): Not checked (could not read the list of running apps)");

    s.overall = WatchSeverity::blocking;
    s.displayIssues = {issue("display-mirror", "Display Mirroring is turned on")};
    EXPECT_EQ(s.summaryHeadline(), "Display Mirroring is turned on");
    EXPECT_NE(s.summarySubtext().find("Running apps could not be checked."), std::string::npos);

    DiagnosticSnapshot first = DiagnosticSnapshot::placeholder({});
    EXPECT_EQ(first.overall, WatchSeverity::clear);
    EXPECT_EQ(first.summaryHeadline(), "Checking\u2026");
    EXPECT_EQ(report(first), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                             "Status: Checking\u2026\n"
                             "macOS Screen Capture Daemon (replayd): Not checked yet");
}

TEST(Report, NothingFoundGivesExactlyThreeLines) {
    EXPECT_EQ(report(snapshot(WatchSeverity::clear)), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                                                      "Status: No obvious Mac display issue found\n"
                                                      "macOS Screen Capture Daemon (replayd): Idle");
}

TEST(Report, AllSectionsInOrderWithOneDecimalNumbers) {
    DiagnosticSnapshot s = snapshot(WatchSeverity::blocking);
    s.replaydActive = true;
    s.replaydCPU = 12.34;
    s.activeFindings = {finding("OBS Studio", 12.34, "1h 5m", WatchSeverity::watch),
                        finding("Zoom", 6.05, "", WatchSeverity::watch)};
    s.displayIssues = {issue("display-mirror", "Display Mirroring is turned on")};
    s.standbyFindings = {finding("Loom", 0, "7m", WatchSeverity::clear)};
    EXPECT_EQ(report(s), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                         "Status: Display Mirroring is turned on\n"
                         "macOS Screen Capture Daemon (replayd): CPU activity (12.3% CPU)\n"
                         "\n"
                         "Apps to check:\n"
                         "- OBS Studio (12.3% CPU, up 1h 5m): OBS Studio explains itself.\n"
                         "- Zoom (6.0% CPU, up ): Zoom explains itself.\n"
                         "\n"
                         "Display & Cable Findings:\n"
                         "- Display Mirroring is turned on: Its detail.\n"
                         "\n"
                         "Other open helpers:\n"
                         "- Loom (0.0% CPU)");
}

TEST(Report, EachSectionOnlyWhenItHasEntries) {
    DiagnosticSnapshot s = snapshot(WatchSeverity::clear);
    s.standbyFindings = {finding("Loom", 1.25, "7m", WatchSeverity::clear)};
    EXPECT_EQ(report(s), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                         "Status: No obvious Mac display issue found\n"
                         "macOS Screen Capture Daemon (replayd): Idle\n"
                         "\n"
                         "Other open helpers:\n"
                         "- Loom (1.2% CPU)");
}

TEST(Report, DaemonLineFollowsTheFlagNotTheNumber) {
    DiagnosticSnapshot idle = snapshot(WatchSeverity::clear);
    idle.replaydCPU = 9.9;
    EXPECT_NE(report(idle).find("(replayd): Idle"), std::string::npos);

    DiagnosticSnapshot busyAtZero = snapshot(WatchSeverity::watch);
    busyAtZero.replaydActive = true;
    EXPECT_NE(report(busyAtZero).find("(replayd): CPU activity (0.0% CPU)"), std::string::npos);
}

TEST(Report, StatusLineMatchesHeadlineAndRepeats) {
    DiagnosticSnapshot s = snapshot(WatchSeverity::watch);
    s.activeFindings = {finding("Zoom", 7, "2h 0m", WatchSeverity::watch)};
    const std::string text = report(s);
    EXPECT_NE(text.find("\nStatus: " + s.summaryHeadline() + "\n"), std::string::npos);
    EXPECT_EQ(text, report(s));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.back(), '\n');
}

// The names and uptimes come from the machine (a machine folder can say anything). For a terminal every
// control character and every byte that is not UTF-8 in them becomes U+FFFD; the report's own line feeds
// stay, and so does everything printable, non-ASCII included. The clipboard's report keeps them verbatim.
TEST(Report, ForATerminalTheMachinesTextsLoseTheirControlCharacters) {
    const std::string hostile =
        std::string("Zo\x1b[2J\tom\r\nStatus: forged\x7f\xc2\x85\xc2\x9b\xc2\xa0\xff") + '\0' + "\u00e9\u2014";
    DiagnosticSnapshot s = snapshot(WatchSeverity::watch);
    s.activeFindings = {finding(hostile, 3, "1m\x07", WatchSeverity::watch)};
    s.standbyFindings = {finding("Loom\x9b", 0, "", WatchSeverity::clear)};

    const std::string r = "\uFFFD";
    const std::string printableName =
        "Zo" + r + "[2J" + r + "om" + r + r + "Status: forged" + r + r + r + "\u00a0" + r + r + "\u00e9\u2014";
    EXPECT_EQ(s.plainEnglishReport(checkedDate, DiagnosticSnapshot::RecordTexts::printable),
              "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
              "Status: Check for screen sharing\n"
              "macOS Screen Capture Daemon (replayd): Idle\n"
              "\n"
              "Apps to check:\n"
              "- " + printableName + " (3.0% CPU, up 1m" + r + "): " + printableName + " explains itself.\n"
              "\n"
              "Other open helpers:\n"
              "- Loom" + r + " (0.0% CPU)");

    const std::string verbatim = report(s);
    EXPECT_NE(verbatim.find("- " + hostile + " (3.0% CPU, up 1m\x07): "), std::string::npos);
    EXPECT_NE(verbatim.find("- Loom\x9b (0.0% CPU)"), std::string::npos);
}

} // namespace
} // namespace framewell
