/*
 * Pins the words that a scan's result is told in: the headline, the subtext, the note and the
 * plain-text report. Each test starts from a snapshot with the verdict set by hand, fills in the
 * fields it is about, and compares the texts with literals. The texts depend on one another: the
 * report's status line is the headline, and the note for a failed display check is also the end of
 * the subtext. A change of wording, line order or precedence therefore shows up in several tests
 * at once.
 */
#include "model/DiagnosticSnapshot.h"

#include <gtest/gtest.h>
#include <sstream>

namespace framewell {
namespace {

// The name is copied into four fields, so it must not be moved from; the uptime is used once and
// can be. The headline follows the severity, as active and standby findings differ in it. The
// fixHint text would break the exact comparisons below if the report ever printed it.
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

// Callers choose the id and the title; the detail is the same for all, so the report's line for an
// issue ends in "Its detail."
DisplayIssue issue(std::string id, std::string title) {
    return DisplayIssue{.id = std::move(id), .title = std::move(title), .detail = "Its detail.",
                        .severity = WatchSeverity::blocking};
}

// A placeholder's headline is "Checking…" until its process table has been read, so the table is
// marked as read here; without that, the verdict would not show. The verdict is simply stored: no
// findings or issues are added to match it, and a test that needs them sets them itself.
DiagnosticSnapshot snapshot(WatchSeverity overall) {
    DiagnosticSnapshot s = DiagnosticSnapshot::placeholder({});
    s.overall = overall;
    s.processTable = ProcessTableState::read;
    return s;
}

// The caller's text for checkedAt, which the report carries as it is.
constexpr std::string_view checkedDate = "Dec 19, 2026 at 9:41 AM";

// Leaves out the second argument, which gives the form that keeps the machine's texts verbatim;
// the terminal tests pass RecordTexts::printable themselves.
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
    // With a blocking verdict the headline is the title of the first display issue, so "First"
    // wins over "Second", and a fixed text stands in when the list is empty. The subtext depends
    // on the verdict alone here: both blocking rows expect the same one.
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
    // With a table that was read, this watch verdict would give "Check for screen sharing"; the
    // unreadable table outranks it.
    EXPECT_EQ(s.summaryHeadline(), "Could not read the list of running apps");
    EXPECT_EQ(report(s), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                         "Status: Could not read the list of running apps\n"
                         "macOS Screen Capture Daemon (replayd): Not checked (could not read the list of running apps)");

    // The issue's title now takes the headline, so the failed process list would go untold unless
    // the subtext carried it. The search is for that one sentence, as the text before it is pinned
    // in the next test.
    s.overall = WatchSeverity::blocking;
    s.displayIssues = {issue("display-mirror", "Display Mirroring is turned on")};
    EXPECT_EQ(s.summaryHeadline(), "Display Mirroring is turned on");
    EXPECT_NE(s.summarySubtext().find("Running apps could not be checked."), std::string::npos);

    DiagnosticSnapshot first = DiagnosticSnapshot::placeholder({});
    // The verdict of a placeholder is already clear, so the headline must look at the table's
    // state before the verdict, or the app would report a good result before its first scan.
    EXPECT_EQ(first.overall, WatchSeverity::clear);
    EXPECT_EQ(first.summaryHeadline(), "Checking\u2026");
    EXPECT_EQ(report(first), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                             "Status: Checking\u2026\n"
                             "macOS Screen Capture Daemon (replayd): Not checked yet");
}

// A display check that could not run is told in every text: the headline when nothing that was seen asks
// for more (else a note after the subtext, which the tray's tooltip carries too), a report line per check,
// and never the all-clear words.
TEST(SummaryTexts, DisplayChecksThatCouldNotRunAreToldEverywhere) {
    // Starts with a space because it is appended to a finished sentence. It is expected where a
    // failed check supplies the headline, and not where an app or a display issue does.
    const std::string retry = " Framewell tries again every 5 seconds.";
    const std::string listLine = "Display mirroring: Not checked (could not read the display list)";
    const std::string profilerLine =
        "Virtual or wireless displays: Not checked (system_profiler gave no report)";
    // One row sets the state of the three readings, whether an app is active and whether a mirror
    // was found, then lists the expected texts. checkLines holds what the report prints after its
    // first three lines.
    struct Case {
        const char* what;
        WatchSeverity overall;
        CheckState list;
        CheckState profiler;
        ProcessTableState table;
        bool appActive;
        bool mirrored;
        std::string headline;
        std::string subtext;
        std::string note;
        std::vector<std::string> checkLines;
    };
    // The rows show who gets the headline. With nothing else found, the failed check takes it, the
    // subtext explains it and the note stays empty. With an active app or a mirror, that keeps the
    // headline, and the failure moves into the note, which also closes the subtext. The note
    // speaks of display checks alone: in the last row the subtext tells of both the apps and the
    // virtual displays, the note just of the displays.
    const Case cases[] = {
        {"no display list",
         WatchSeverity::watch,
         CheckState::unreadable,
         CheckState::read,
         ProcessTableState::read,
         false,
         false,
         "Could not check for display mirroring",
         "The display list could not be read, so mirroring was not checked." + retry,
         "",
         {listLine}},
        {"no profiler",
         WatchSeverity::watch,
         CheckState::read,
         CheckState::unreadable,
         ProcessTableState::read,
         false,
         false,
         "Could not check for virtual displays",
         "The system profiler (system_profiler) gave no report, so virtual, dummy and wireless displays were "
         "not "
         "checked." +
             retry,
         "",
         {profilerLine}},
        {"neither",
         WatchSeverity::watch,
         CheckState::unreadable,
         CheckState::unreadable,
         ProcessTableState::read,
         false,
         false,
         "Could not check the displays",
         "Neither the display list nor the system profiler could be read, so mirroring and virtual displays "
         "were not checked." +
             retry,
         "",
         {listLine, profilerLine}},
        {"an active app keeps its headline",
         WatchSeverity::watch,
         CheckState::unreadable,
         CheckState::read,
         ProcessTableState::read,
         true,
         false,
         "Check for screen sharing",
         "Check the macOS screen-sharing indicator. App activity alone cannot confirm a recording. Mirroring "
         "could not be checked.",
         "Mirroring could not be checked.",
         {listLine}},
        {"a mirror still blocks",
         WatchSeverity::blocking,
         CheckState::read,
         CheckState::unreadable,
         ProcessTableState::read,
         false,
         true,
         "Display Mirroring is turned on",
         "Try one directly connected display, then replay the same scene. Virtual displays could not be "
         "checked.",
         "Virtual displays could not be checked.",
         {profilerLine}},
        {"no process table either",
         WatchSeverity::watch,
         CheckState::unreadable,
         CheckState::read,
         ProcessTableState::unreadable,
         false,
         false,
         "Could not read the list of running apps or the displays",
         "The process list (ps) could not be read, so apps and the screen-capture daemon were not checked. "
         "Mirroring could not be checked." +
             retry,
         "",
         {listLine}},
        {"no process table, blocking",
         WatchSeverity::blocking,
         CheckState::read,
         CheckState::unreadable,
         ProcessTableState::unreadable,
         false,
         true,
         "Display Mirroring is turned on",
         "Try one directly connected display, then replay the same scene. Running apps could not be checked. "
         "Virtual displays could not be checked.",
         "Virtual displays could not be checked.",
         {profilerLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiagnosticSnapshot s = snapshot(c.overall);
        s.displayList = c.list;
        s.systemProfiler = c.profiler;
        s.processTable = c.table;
        // The finding matters, not the verdict: the first and the fourth row are both watch with
        // an unreadable display list, yet the fourth keeps "Check for screen sharing" because an
        // app is active.
        if (c.appActive) {
            s.activeFindings = {finding("Zoom", 7, "2m", WatchSeverity::watch)};
        }
        if (c.mirrored) {
            s.displayIssues = {issue("display-mirror", "Display Mirroring is turned on")};
        }
        EXPECT_EQ(s.summaryHeadline(), c.headline);
        EXPECT_EQ(s.summarySubtext(), c.subtext);
        EXPECT_EQ(s.summaryNote(), c.note);
        std::vector<std::string> lines;
        std::stringstream text(report(s));
        // Stops at the first blank line, which is where the sections of apps and issues begin, so
        // that just the title, status, capture and check lines are collected.
        for (std::string line; std::getline(text, line) && !line.empty();) {
            lines.push_back(line);
        }
        // Ends the test when lines are missing, since the index and the begin() + 3 below would
        // otherwise reach past the end of the vector.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], "Status: " + c.headline);
        // The whole tail is compared, so a check line too many fails as well. With both checks
        // failed, mirroring comes before virtual displays.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.checkLines);
    }
}

// A Linux machine speaks Linux's words: no Mac in the headline, a watch subtext of its own, and a capture
// line that says the service was not checked rather than idle. Its display issues are in its words too.
TEST(Report, ALinuxMachineInItsOwnWords) {
    DiagnosticSnapshot s = snapshot(WatchSeverity::clear);
    s.platform = Platform::linuxDesktop;
    s.captureService = CheckState::notChecked;
    // notApplicable is not a failure: unlike unreadable, it adds neither a check line to the
    // report nor a note.
    s.systemProfiler = CheckState::notApplicable;
    EXPECT_EQ(report(s), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                         "Status: No obvious display issue found\n"
                         "Screen capture service (PipeWire): Not checked\n")
        << "a Linux report ends as a text file does: the clipboard's bytes are --report's";
    EXPECT_EQ(s.summaryNote(), "") << "a system profiler Linux has not is nothing to tell";

    s.overall = WatchSeverity::watch;
    s.activeFindings = {finding("OBS Studio", 9, "3m", WatchSeverity::watch)};
    EXPECT_EQ(
        s.summarySubtext(),
        "Check your desktop\u2019s screen-sharing indicator. App activity alone cannot confirm a recording.");
    s.displayList = CheckState::unreadable;
    // The active finding has to go first, because it would keep the headline for itself and the
    // failed display check would move into the note.
    s.activeFindings.clear();
    EXPECT_EQ(s.summaryHeadline(), "Could not check for display mirroring");
    EXPECT_EQ(
        s.summarySubtext(),
        "The display server gave no display list, so mirroring was not checked. Framewell tries again every "
        "5 seconds.");
}

// A Linux machine's capture line tells its screen casts: by whom each screen is received, each app once,
// and what could not be told from a screen or a camera apart; or that the casts could not be looked at.
TEST(Report, ALinuxMachinesCaptureLineTellsItsScreenCasts) {
    // The pid is optional because a cast may come without one. The source name is the same for all
    // casts and appears in none of the expected lines.
    auto cast = [](std::string app, std::optional<std::int32_t> pid, ScreenCastSource source) {
        return ScreenCast{.appName = std::move(app), .pid = pid, .sourceName = "a source", .source = source};
    };
    const auto screen = ScreenCastSource::screen;
    const auto unidentified = ScreenCastSource::unidentified;
    struct Case {
        ScreenCastsReading reading;
        std::string line;
    };
    // Casts of a known screen come first, then those that could not be identified. The two casts
    // with pids 8 and 9 share a name and give one entry. Nameless ones are told apart by pid where
    // there is one: pid 7 gives "an app without a name (pid 7)", no pid gives the same words
    // without the bracket. The second group starts in lower case after a semicolon, but with a
    // capital when it stands alone.
    const Case cases[] = {
        {{.problem = std::nullopt, .casts = {}}, "No screen cast"},
        {{.problem = std::nullopt, .casts = {cast("OBS Studio", 8, screen), cast("OBS Studio", 9, screen)}},
         "Casting a screen to OBS Studio"},
        {{.problem = std::nullopt, .casts = {cast("Zoom", 3, unidentified)}},
         "Sending video that may be a screen to Zoom"},
        {{.problem = std::nullopt,
          .casts = {cast("OBS Studio", 8, screen), cast("", 7, screen), cast("", std::nullopt, screen),
                    cast("Zoom", 3, unidentified)}},
         "Casting a screen to OBS Studio, an app without a name (pid 7), an app without a name; sending "
         "video "
         "that may be a screen to Zoom"},
        {{.problem = ScreenCastsProblem::noLibrary, .casts = {}},
         "Not checked (PipeWire\u2019s library, libpipewire-0.3, is not installed)"},
        {{.problem = ScreenCastsProblem::unreachable, .casts = {}},
         "Not checked (PipeWire could not be reached)"},
        {{.problem = ScreenCastsProblem::noAnswer, .casts = {}}, "Not checked (PipeWire did not answer)"},
    };
    for (const Case& c : cases) {
        DiagnosticSnapshot s = snapshot(WatchSeverity::watch);
        s.platform = Platform::linuxDesktop;
        s.screenCasts = c.reading;
        // Pins the whole report, so a problem with the casts must show in the capture line itself
        // and add no check line of its own.
        EXPECT_EQ(report(s), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                             "Status: Check for screen sharing\n"
                             "Screen capture service (PipeWire): " +
                                 c.line + "\n");
    }

    // The casts are the cast service's, which a process table that could not be read leaves as they are;
    // on a terminal an app's name stays in its line.
    DiagnosticSnapshot s = snapshot(WatchSeverity::watch);
    s.platform = Platform::linuxDesktop;
    s.processTable = ProcessTableState::unreadable;
    // The line feed in the name would start a forged line of its own on a terminal; the printable
    // form puts one U+FFFD in its place.
    s.screenCasts = ScreenCastsReading{.problem = std::nullopt, .casts = {cast("OBS\nforged", 8, screen)}};
    const std::string printable =
        s.plainEnglishReport(checkedDate, DiagnosticSnapshot::RecordTexts::printable);
    EXPECT_TRUE(
        printable.ends_with("\nScreen capture service (PipeWire): Casting a screen to OBS\uFFFDforged\n"))
        << printable;
    // The cast text itself keeps the line feed. The replacement belongs to the printable report,
    // so other users of this text must do their own.
    EXPECT_EQ(s.screenCastText(), "Casting a screen to OBS\nforged");
    s.screenCasts->casts.clear();
    // An empty list gives no text at all here, while the report's capture line says "No screen
    // cast" for the same reading.
    EXPECT_EQ(s.screenCastText(), std::nullopt);
}

TEST(Report, NothingFoundGivesExactlyThreeLines) {
    // On a Mac the last line has no line feed after it, unlike the Linux report. The empty
    // sections leave no headings or blank lines behind.
    EXPECT_EQ(report(snapshot(WatchSeverity::clear)), "Framewell Report (Dec 19, 2026 at 9:41 AM)\n"
                                                      "Status: No obvious Mac display issue found\n"
                                                      "macOS Screen Capture Daemon (replayd): Idle");
}

TEST(Report, AllSectionsInOrderWithOneDecimalNumbers) {
    DiagnosticSnapshot s = snapshot(WatchSeverity::blocking);
    // Both the flag and the number are set: the flag chooses the words "CPU activity", and the
    // number fills the bracket, 12.34 giving 12.3.
    s.captureDaemonBusy = true;
    s.captureDaemonCpu = 12.34;
    // 6.05 has no exact double; the stored value lies slightly below it, so one decimal gives 6.0
    // and not 6.1. The second finding has an empty uptime, which leaves "up " with nothing after
    // it, as no special wording is used.
    s.activeFindings = {finding("OBS Studio", 12.34, "1h 5m", WatchSeverity::watch),
                        finding("Zoom", 6.05, "", WatchSeverity::watch)};
    s.displayIssues = {issue("display-mirror", "Display Mirroring is turned on")};
    // The uptime "7m" is set to show that it is left out: a helper's line carries the name and the
    // CPU figure alone.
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
    // 1.25 is exact in binary, so it lies midway between 1.2 and 1.3. The tie goes to the even
    // digit and the report says 1.2; rounding halves up would break this line.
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
    // A figure left over without the busy flag must not turn the line into activity, and the flag
    // at 0.0% below must still do so.
    idle.captureDaemonCpu = 9.9;
    EXPECT_NE(report(idle).find("(replayd): Idle"), std::string::npos);

    DiagnosticSnapshot busyAtZero = snapshot(WatchSeverity::watch);
    busyAtZero.captureDaemonBusy = true;
    EXPECT_NE(report(busyAtZero).find("(replayd): CPU activity (0.0% CPU)"), std::string::npos);
}

TEST(Report, StatusLineMatchesHeadlineAndRepeats) {
    DiagnosticSnapshot s = snapshot(WatchSeverity::watch);
    s.activeFindings = {finding("Zoom", 7, "2h 0m", WatchSeverity::watch)};
    const std::string text = report(s);
    // The line feeds on both sides make the search match a whole line, not a headline that merely
    // begins with these words.
    EXPECT_NE(text.find("\nStatus: " + s.summaryHeadline() + "\n"), std::string::npos);
    // Building the report must not change the snapshot or depend on the time of the call: the date
    // comes from the caller.
    EXPECT_EQ(text, report(s));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.back(), '\n');
}

// The names and uptimes come from the machine (a machine folder can say anything). For a terminal every
// control character and every byte that is not UTF-8 in them becomes U+FFFD; the report's own line feeds
// stay, and so does everything printable, non-ASCII included. The clipboard's report keeps them verbatim.
TEST(Report, ForATerminalTheMachinesTextsLoseTheirControlCharacters) {
    // The NUL is appended as a single char, because inside the literal it would end the text
    // early. C2 85 and C2 9B are two-byte control characters, C2 A0 is a no-break space, and FF
    // cannot occur in UTF-8.
    const std::string hostile =
        std::string("Zo\x1b[2J\tom\r\nStatus: forged\x7f\xc2\x85\xc2\x9b\xc2\xa0\xff") + '\0' + "\u00e9\u2014";
    DiagnosticSnapshot s = snapshot(WatchSeverity::watch);
    s.activeFindings = {finding(hostile, 3, "1m\x07", WatchSeverity::watch)};
    s.standbyFindings = {finding("Loom\x9b", 0, "", WatchSeverity::clear)};

    const std::string r = "\uFFFD";
    // One U+FFFD stands for each character, not each byte: escape, tab, CR and LF give one each,
    // then DEL, C2 85 and C2 9B give three. The no-break space stays, and the FF byte and the NUL
    // give the last two. The "[2J" remains as harmless text once its escape character is gone.
    const std::string printableName =
        "Zo" + r + "[2J" + r + "om" + r + r + "Status: forged" + r + r + r + "\u00a0" + r + r + "\u00e9\u2014";
    // The name appears twice in its line, since the explanation contains it too, so both the name
    // and the explanation have to be made printable, and the uptime as well.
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
    // The same snapshot gives the raw bytes here, which shows that the printable form worked on
    // copies and left the findings alone.
    EXPECT_NE(verbatim.find("- " + hostile + " (3.0% CPU, up 1m\x07): "), std::string::npos);
    EXPECT_NE(verbatim.find("- Loom\x9b (0.0% CPU)"), std::string::npos);
}

} // namespace
} // namespace framewell
