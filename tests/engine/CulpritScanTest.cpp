/*
 * Runs CulpritScan on simulated machines and checks the snapshot it returns: findings, daemon
 * load, display issues, cast names and the overall verdict. A test describes a machine as text and
 * values (process table, profiler output, apps, displays, screen casts), SimulatedMachine turns
 * that into services, and a scan reads them. Most tests go through the scan helper, which starts
 * from a healthy Mac so that only the rows a test adds can change the result. Tests that need
 * another platform, a failed check or a fixed clock fill MachineFiles themselves. Each scan gets
 * its own machine, so no state passes from one test to the next.
 */
#include "engine/CulpritScan.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintedTime.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

// The pid is what ties an application to its row in the process table, so it must equal the pid
// written in the ps text. The bundle identifier and URL are the same for every app built here; a
// test that has to tell apps apart needs the pid or the name. A null name stands for an
// application that reports none.
SimulatedApp app(std::int32_t pid, std::optional<std::string> name,
                 ActivationPolicy policy = ActivationPolicy::regular) {
    return SimulatedApp{.app = RunningApplication{.pid = pid,
                                                  .localizedName = std::move(name),
                                                  .bundleIdentifier = "com.example.app",
                                                  .bundleURL = FileUrl::fromPath("/Applications/Example.app"),
                                                  .activationPolicy = policy},
                        .refusesQuit = false};
}

// A complete Mac: its system profiler prints a real report of one plain display.
MachineFiles macWith(std::string ps) {
    MachineFiles files;
    files.psOutput = std::move(ps);
    // The report is needed for a clear verdict: with no profiler output the check counts as
    // unreadable on a Mac, which alone raises the verdict to watch.
    files.profilerOutput = testing::fixture("macos/spdisplays-plain-single-06-gt730.txt");
    return files;
}

// The platform is left at its default, which scans as a Mac: replayd is read, and it would not be
// on Linux. The default own pid of -1 equals no pid in these tables, so no row is skipped as the
// scanner's own unless a test passes its pid.
DiagnosticSnapshot scan(std::string ps, std::vector<SimulatedApp> apps = {}, std::set<std::string> muted = {},
                        std::int32_t ownPid = -1) {
    MachineFiles files = macWith(std::move(ps));
    files.apps = std::move(apps);
    files.ownPid = ownPid;
    // The temporaries in this chain last until the end of the full expression, so the scan has to
    // run in the same statement that creates the machine; only the snapshot leaves it, by value.
    return CulpritScan(SimulatedMachine::fromFiles(std::move(files))->services()).scan(muted).snapshot;
}

// Keeps the order of the findings, so comparing the result checks the sorting as well as the
// content. An id is the finding's name, a hyphen and the pid, which also shows which of two
// processes with one name was kept.
std::vector<std::string> ids(const std::vector<CulpritFinding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) {
        out.push_back(f.id);
    }
    return out;
}

TEST(DaemonLoad, BusyAtOrAboveThreshold) {
    struct Case {
        std::string ps;
        bool busy;
        double cpu;
    };
    const Case cases[] = {
        {"1 0.3 00:01 /usr/libexec/replayd\n", false, 0.3},
        {"1 0.35 00:01 /usr/libexec/replayd\n", true, 0.35},
        {"1 0.4 00:01 /usr/libexec/replayd\n", true, 0.4},
        {"1 0.2 00:01 /usr/libexec/replayd\n2 0.5 00:01 replayd\n", true, 0.5},
        {"1 0.5 00:01 /USR/LIBEXEC/REPLAYD\n", true, 0.5},
        {"1 0.9 00:01 /usr/libexec/replaydx\n", false, 0},
        {"1 0.9 00:01 /usr/libexec/xreplayd\n", false, 0},
    };
    for (const Case& c : cases) {
        DiagnosticSnapshot s = scan(c.ps);
        EXPECT_EQ(s.captureDaemonBusy, c.busy) << c.ps;
        EXPECT_DOUBLE_EQ(s.captureDaemonCpu, c.cpu) << c.ps;
        // No row here matches a capture app and the displays are plain, so the daemon alone
        // decides the verdict.
        EXPECT_EQ(s.overall, c.busy ? WatchSeverity::watch : WatchSeverity::clear) << c.ps;
    }
}

// Pins three rules. Zoom has a threshold of 6.0, met at exactly 6.0, but a busy daemon makes it
// active below that, as at 5.9. BetterDisplay goes by its own 2.0 even while the daemon is busy,
// so 1.9 stays clear. DisplayLink is active at 0.0 with an idle daemon, since its load does not
// matter.
TEST(Activity, ThresholdsDaemonAndDisplayLinkRule) {
    const std::string busy = "99 0.5 00:01 /usr/libexec/replayd\n";
    const std::string idle = "99 0.0 00:01 /usr/libexec/replayd\n";
    struct Case {
        std::string ps;
        WatchSeverity severity;
    };
    const Case cases[] = {
        {busy + "5 5.9 00:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n", WatchSeverity::watch},
        {idle + "5 5.9 00:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n", WatchSeverity::clear},
        {idle + "5 6.0 00:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n", WatchSeverity::watch},
        {busy + "5 1.9 00:01 /Applications/BetterDisplay.app/Contents/MacOS/BetterDisplay\n", WatchSeverity::clear},
        {busy + "5 2.0 00:01 /Applications/BetterDisplay.app/Contents/MacOS/BetterDisplay\n", WatchSeverity::watch},
        {idle + "5 0.0 00:01 /Applications/DisplayLink Manager.app/Contents/MacOS/DisplayLinkUserAgent\n",
         WatchSeverity::watch},
    };
    for (const Case& c : cases) {
        DiagnosticSnapshot s = scan(c.ps);
        auto& list = c.severity == WatchSeverity::watch ? s.activeFindings : s.standbyFindings;
        // Has to be an ASSERT: list[0] below is undefined on an empty vector. A failure leaves the
        // whole test, so the remaining cases are not run.
        ASSERT_EQ(list.size(), 1u) << c.ps;
        EXPECT_EQ(list[0].severity, c.severity);
        EXPECT_EQ(list[0].headline, c.severity == WatchSeverity::watch ? "Check sharing status" : "Open");
        // A finding belongs to one list only, so the opposite list must hold nothing.
        EXPECT_TRUE((c.severity == WatchSeverity::watch ? s.standbyFindings : s.activeFindings).empty());
    }
}

// The commands sit in folders of known capture apps and run at 50.0, far above the thresholds, so
// an empty result means the row was turned away by its wording and not by a low load. The capitals
// in ZOOM HELPER and RENDERER show that case is ignored here too.
TEST(Matching, HelpersRenderersAndSubprocessesNeverMatch) {
    for (const char* command : {"/Applications/OBS.app/Contents/Frameworks/OBS Helper.app/Contents/MacOS/OBS Helper",
                                "/Applications/zoom.us.app/Contents/MacOS/ZOOM HELPER",
                                "/Applications/Discord.app/Contents/Frameworks/Discord RENDERER",
                                "/Applications/Loom.app/Contents/MacOS/Loom --type=gpu-process"}) {
        DiagnosticSnapshot s = scan("5 50.0 00:01 " + std::string(command) + "\n");
        EXPECT_TRUE(s.activeFindings.empty() && s.standbyFindings.empty()) << command;
    }
    // "helper" without the leading space is an ordinary word.
    EXPECT_EQ(scan("5 50.0 00:01 /Applications/OBS.app/Contents/MacOS/obshelper\n").activeFindings.size(), 1u);
}

// With no application for the pid, the finding takes its name from the matching entry ("OBS
// Studio"), while processName comes from the last part of the command path ("OBS"). The elapsed
// time 01:05:31 is shown as "1h 5m", without the seconds. Quitting needs an application, so
// canQuit is false.
TEST(Matching, FindingWithoutApplication) {
    DiagnosticSnapshot s = scan("812 14.2 01:05:31 /Applications/OBS.app/Contents/MacOS/OBS\n");
    ASSERT_EQ(s.activeFindings.size(), 1u);
    const CulpritFinding& f = s.activeFindings[0];
    EXPECT_EQ(f.id, "OBS Studio-812");
    EXPECT_EQ(f.name, "OBS Studio");
    EXPECT_EQ(f.processName, "OBS");
    EXPECT_EQ(f.pid, 812);
    EXPECT_EQ(f.bundleId, std::nullopt);
    EXPECT_EQ(f.appURL, std::nullopt);
    EXPECT_DOUBLE_EQ(f.cpuPercent, 14.2);
    EXPECT_EQ(f.uptime, "1h 5m");
    EXPECT_FALSE(f.canQuit);
    // Compares the first 40 characters only, so the rest of the sentence can be reworded without
    // touching this test.
    EXPECT_EQ(f.plainExplanation.substr(0, 40), "OBS keeps macOS Display Capture alive wh");
    EXPECT_EQ(f.fixHint, "Quit OBS (\u2318Q) or hide/remove your Display Capture source, then reload Netflix.");
}

// An application's own name replaces the entry's, as "Loom Beta" does for Loom; without one the
// entry's name stays, here "Screen Recorder". The policy decides canQuit: regular apps can be
// quit, the accessory one cannot.
TEST(Matching, FindingWithApplicationTakesItsNameBundleAndPolicy) {
    const std::string ps = "812 1.0 00:10 /Applications/OBS.app/Contents/MacOS/OBS\n"
                           "813 1.0 00:10 /Applications/Loom.app/Contents/MacOS/Loom\n"
                           "814 1.0 00:10 /Applications/Kap.app/Contents/MacOS/Kap\n";
    DiagnosticSnapshot s =
        scan(ps, {app(812, "OBS"), app(813, "Loom Beta", ActivationPolicy::accessory), app(814, std::nullopt)});
    ASSERT_EQ(s.standbyFindings.size(), 3u);
    // Looked up by id so that this test does not depend on the order of findings, which has tests
    // of its own.
    std::map<std::string, CulpritFinding> byId;
    for (const auto& f : s.standbyFindings) {
        byId.emplace(f.id, f);
    }
    // Stops the test before the at() calls below, which throw on a missing key.
    ASSERT_TRUE(byId.contains("OBS-812") && byId.contains("Loom Beta-813") && byId.contains("Screen Recorder-814"));
    EXPECT_TRUE(byId.at("OBS-812").canQuit);
    EXPECT_EQ(byId.at("OBS-812").bundleId, "com.example.app");
    EXPECT_EQ(byId.at("OBS-812").appURL, FileUrl::fromPath("/Applications/Example.app"));
    EXPECT_FALSE(byId.at("Loom Beta-813").canQuit);
    EXPECT_TRUE(byId.at("Screen Recorder-814").canQuit) << "an app without a name still has its policy";
}

// The whole command path is searched, not just the program's name. Later rows such as
// /Applications/Kap.app/k rely on this, since "k" by itself would say nothing. The process name
// shown is still the last part of the path.
TEST(Matching, AFragmentMayHitAFolderName) {
    DiagnosticSnapshot s = scan("5 0.1 00:01 /Applications/OBS.app/Contents/Resources/obs-ffmpeg-mux\n");
    ASSERT_EQ(s.standbyFindings.size(), 1u);
    EXPECT_EQ(s.standbyFindings[0].processName, "obs-ffmpeg-mux");
}

TEST(Muting, ByApplicationNameHidesTheProcessFromEveryEntry) {
    // Matches entry 3 (Loom) and, further down, entry 13 (Remote Desktop App).
    const std::string ps = "7 3.0 00:01 /Applications/Loom.app/Contents/MacOS/teamviewer\n";
    // Unmuted, the process matches two entries but yields one finding, from the earlier of them.
    EXPECT_EQ(ids(scan(ps, {app(7, "Loom")}).activeFindings), std::vector<std::string>{"Loom-7"});
    // With an application, both entries would produce the same name, "My Recorder", so muting it
    // leaves neither of them anything to report.
    DiagnosticSnapshot muted = scan(ps, {app(7, "My Recorder")}, {"My Recorder"});
    EXPECT_TRUE(muted.activeFindings.empty() && muted.standbyFindings.empty());
    // Without an application the name is the entry's, so a later entry still speaks for the process.
    DiagnosticSnapshot fallsThrough = scan(ps, {}, {"Loom"});
    EXPECT_EQ(ids(fallsThrough.activeFindings), std::vector<std::string>{"Remote Desktop App-7"});
    EXPECT_EQ(fallsThrough.activeFindings[0].plainExplanation,
              "An active remote desktop session can interrupt protected video.");
}

// A muted name is compared with the entry's name as well as the application's. The finding is
// called "zoom.us", yet muting "Zoom", the entry's name, hides it; "zoom" equals neither and hides
// nothing.
TEST(Muting, ByDisplayNamePassesTheEntryOverEvenForNamedApps) {
    const std::string ps = "5 9.0 00:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n";
    EXPECT_EQ(ids(scan(ps, {app(5, "zoom.us")}).activeFindings), std::vector<std::string>{"zoom.us-5"});
    EXPECT_TRUE(scan(ps, {app(5, "zoom.us")}, {"Zoom"}).activeFindings.empty());
    EXPECT_TRUE(scan(ps, {app(5, "zoom.us")}, {"zoom"}).activeFindings.size() == 1u) << "names are case-sensitive";
}

// Findings are kept one per name, not one per pid, so the pid in the remaining id tells which row
// won. A later row replaces the stored one when its severity is higher or its CPU is higher; a row
// that is merely equal does not.
TEST(FindingTable, OneFindingPerNameByTheReplaceRule) {
    const std::string zoom = " 00:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n";
    // Same application name twice: the higher CPU wins, and on equal CPU the first row stays.
    auto twice = scan("5 2.0" + zoom + "6 3.0" + zoom, {app(5, "Zoom"), app(6, "Zoom")});
    EXPECT_EQ(ids(twice.standbyFindings), std::vector<std::string>{"Zoom-6"});
    auto tie = scan("5 2.0" + zoom + "6 2.0" + zoom, {app(5, "Zoom"), app(6, "Zoom")});
    EXPECT_EQ(ids(tie.standbyFindings), std::vector<std::string>{"Zoom-5"});

    // A stored watch at 3.0 gives way to a clear at 5.0 (Zoom's threshold is 6.0): the tests are joined by "or".
    auto lowerSeverity = scan("5 3.0 00:01 /Applications/Loom.app/x\n"
                              "6 5.0" + zoom,
                              {app(5, "Same"), app(6, "Same")});
    // The Zoom row wins on CPU alone, 5.0 against 3.0, and its clear severity goes with it, so the
    // name moves from the active list to standby.
    EXPECT_TRUE(lowerSeverity.activeFindings.empty());
    EXPECT_EQ(ids(lowerSeverity.standbyFindings), std::vector<std::string>{"Same-6"});
}

TEST(FindingTable, ReplaceRuleJoinsSeverityAndCpuWithOr) {
    // BetterDisplay ignores the daemon; Screen Studio does not. With the daemon busy, Screen Studio at 3.0
    // is active and a BetterDisplay at 1.0 is standby.
    const std::string busy = "1 0.5 00:01 /usr/libexec/replayd\n";
    // The stored watch at 1.0 is replaced because 1.9 is more CPU. 1.9 is also just under
    // BetterDisplay's 2.0, which keeps that row clear.
    auto watchThenClearWithMoreCpu = scan(busy + "5 1.0 00:01 /Applications/Screen Studio.app/x\n"
                                                 "6 1.9 00:01 /Applications/BetterDisplay.app/x\n",
                                          {app(5, "Same"), app(6, "Same")});
    EXPECT_TRUE(watchThenClearWithMoreCpu.activeFindings.empty());
    EXPECT_EQ(ids(watchThenClearWithMoreCpu.standbyFindings), std::vector<std::string>{"Same-6"});

    // The same two rows in the opposite order: now the watch at 1.0 replaces the clear at 1.9
    // through its severity. Each row can displace the other, so the one read last wins, and the
    // order of rows in the table matters.
    auto clearThenWatchWithLessCpu = scan(busy + "6 1.9 00:01 /Applications/BetterDisplay.app/x\n"
                                                 "5 1.0 00:01 /Applications/Screen Studio.app/x\n",
                                          {app(5, "Same"), app(6, "Same")});
    EXPECT_EQ(ids(clearThenWatchWithLessCpu.activeFindings), std::vector<std::string>{"Same-5"});
    EXPECT_TRUE(clearThenWatchWithLessCpu.standbyFindings.empty());
}

// The path contains the names of two capture apps, so it would match if it were looked at.
TEST(Scan, OwnProcessNeverYieldsAFinding) {
    const std::string ps = "4242 50.0 00:01 /Applications/Framewell.app/obs-studio/zoom.us.app\n";
    // The control: under a foreign own pid the row does yield a finding, and only one although two
    // names are in the path. Without it the empty result below could come from a row that never
    // matched.
    EXPECT_EQ(scan(ps).activeFindings.size(), 1u);
    EXPECT_TRUE(scan(ps, {}, {}, 4242).activeFindings.empty());
}

// Five rows give four findings. The second Loom row, at 0.2, has neither more CPU nor a higher
// severity than the stored one at 30.0, so Loom-2 stays. Within each list the higher CPU comes
// first, whatever the order of the rows.
TEST(Scan, FindingsSortedBySeverityThenCpu) {
    DiagnosticSnapshot s = scan("1 9.0 00:01 /Applications/Discord.app/d\n"
                                "2 30.0 00:01 /Applications/Loom.app/l\n"
                                "3 0.5 00:01 /Applications/Kap.app/k\n"
                                "4 1.4 00:01 /Applications/OBS.app/o\n"
                                "5 0.2 00:01 /Applications/Loom2/loom.app/l\n");
    EXPECT_EQ(ids(s.activeFindings), (std::vector<std::string>{"Loom-2", "Discord-1"}));
    EXPECT_EQ(ids(s.standbyFindings), (std::vector<std::string>{"OBS Studio-4", "Screen Recorder-3"}));
    EXPECT_EQ(s.overall, WatchSeverity::watch);
}

// The rank leaves idle apps tied at 0.0 %CPU: among themselves they go by name as a person reads it, case
// set aside ("obs" before "Zoom", where byte order puts every capital first); the rank still comes first.
TEST(Scan, FindingsOfEqualRankGoByNameWhateverTheirCase) {
    DiagnosticSnapshot s = scan("1 0.0 00:01 /Applications/zoom.us.app/z\n"
                                "2 0.0 00:01 /Applications/OBS.app/o\n"
                                "3 1.0 00:01 /Applications/Loom.app/l\n"
                                "4 0.0 00:01 /Applications/CleanShot X.app/c\n",
                                {app(1, "Zoom"), app(2, "obs"), app(3, "Loom"), app(4, "cleanShot")});
    // Loom leads through its 1.0 although its name sorts after cleanShot. The three at 0.0 follow
    // by name; byte order would have put Zoom before cleanShot and obs.
    EXPECT_EQ(ids(s.standbyFindings), (std::vector<std::string>{"Loom-3", "cleanShot-4", "obs-2", "Zoom-1"}));
}

TEST(Scan, VerdictFromDaemonFindingsAndDisplays) {
    // An empty table is different from a quiet one: the next line has a single harmless row and is
    // clear.
    EXPECT_EQ(scan("").overall, WatchSeverity::watch) << "nothing read is not all clear";
    EXPECT_EQ(scan("1 0.0 00:01 /sbin/launchd\n").overall, WatchSeverity::clear);
    EXPECT_EQ(scan("3 0.5 00:01 /Applications/Kap.app/k\n").overall, WatchSeverity::clear) << "standby only";
    EXPECT_EQ(scan("1 0.5 00:01 replayd\n").overall, WatchSeverity::watch);

    // The display issue has to outrank a capture app at 90.0 %CPU, both in the verdict and in the
    // headline.
    MachineFiles mirrored = macWith("3 90.0 00:01 /Applications/Kap.app/k\n");
    mirrored.displays = {{.id = 1, .inMirrorSet = true}};
    DiagnosticSnapshot s = CulpritScan(SimulatedMachine::fromFiles(mirrored)->services()).scan({}).snapshot;
    EXPECT_EQ(s.overall, WatchSeverity::blocking);
    EXPECT_EQ(s.summaryHeadline(), "Display Mirroring is turned on");
}

TEST(Scan, NoProcessTableStillChecksDisplaysAndStampsTheEnd) {
    MachineFiles files; // no ps.txt: the tool cannot start
    // This one heading is enough for the virtual display issue, which shows that the display
    // checks do not depend on a readable process table.
    files.profilerOutput = "Sidecar Display:\n";
    // A fixed time, handed to the scan as its clock, makes checkedAt predictable. The lambda
    // refers to this variable, so it must outlive the scan.
    auto stamp = std::chrono::system_clock::time_point(std::chrono::seconds(1766137260));
    DiagnosticSnapshot s =
        CulpritScan(SimulatedMachine::fromFiles(files)->services(), [&] { return stamp; }).scan({}).snapshot;
    EXPECT_FALSE(s.captureDaemonBusy);
    EXPECT_TRUE(s.activeFindings.empty() && s.standbyFindings.empty());
    ASSERT_EQ(s.displayIssues.size(), 1u);
    EXPECT_EQ(s.displayIssues[0].id, "display-virtual");
    EXPECT_EQ(s.overall, WatchSeverity::blocking);
    EXPECT_EQ(s.processTable, ProcessTableState::unreadable);
    EXPECT_EQ(testing::PrintedTime(s.checkedAt), testing::PrintedTime(stamp));
}

// A check that applies to the machine but could not look found nothing because it did not see: the verdict
// is at least watch, and a display issue that another check found still blocks. A Linux machine has no
// system profiler and no replayd: neither is run or read there, and their absence is no failure.
TEST(Scan, ChecksThatCouldNotLookNeverReadAsClear) {
    // At 0.9 replayd is over the busy threshold, so each Mac case is at least watch for that
    // reason alone, and there the displayList and systemProfiler fields are what show a failed
    // check. On Linux the same row is ignored, so the Linux cases show an unreadable display list
    // raising the verdict by itself.
    const std::string quiet = "1 0.0 00:01 /sbin/launchd\n2 0.9 00:01 /usr/libexec/replayd\n";
    struct Case {
        const char* what;
        Platform platform;
        // Zero lets the display list be read; any other value used here makes it unreadable, even
        // though displays are set.
        std::int32_t displayError;
        bool profiler;
        bool mirrored;
        WatchSeverity overall;
        CheckState displayList;
        CheckState systemProfiler;
    };
    const Case cases[] = {
        {"a Mac, both checks", Platform::mac, 0, true, false, WatchSeverity::watch, CheckState::read,
         CheckState::read}, // the busy daemon alone
        {"a Mac, no display list", Platform::mac, 1000, true, false, WatchSeverity::watch,
         CheckState::unreadable, CheckState::read},
        {"a Mac, no profiler", Platform::mac, 0, false, false, WatchSeverity::watch, CheckState::read,
         CheckState::unreadable},
        {"a Mac, no profiler, mirrored", Platform::mac, 0, false, true, WatchSeverity::blocking,
         CheckState::read, CheckState::unreadable},
        {"Linux, no profiler", Platform::linuxDesktop, 0, false, false, WatchSeverity::clear,
         CheckState::read, CheckState::notApplicable},
        {"Linux, no display list", Platform::linuxDesktop, 1000, false, false, WatchSeverity::watch,
         CheckState::unreadable, CheckState::notApplicable},
        {"Linux, mirrored", Platform::linuxDesktop, 0, false, true, WatchSeverity::blocking, CheckState::read,
         CheckState::notApplicable},
    };
    for (const Case& c : cases) {
        // Every case starts from the complete Mac and then changes or removes parts, so a case
        // differs from the healthy machine only in what its fields say.
        MachineFiles files = macWith(quiet);
        files.platform = c.platform;
        files.displayError = c.displayError;
        files.displays = {{.id = 1, .inMirrorSet = c.mirrored}, {.id = 2, .inMirrorSet = c.mirrored}};
        if (!c.profiler) {
            files.profilerOutput.reset();
        }
        const DiagnosticSnapshot s =
            CulpritScan(SimulatedMachine::fromFiles(files)->services()).scan({}).snapshot;
        EXPECT_EQ(s.overall, c.overall) << c.what;
        EXPECT_EQ(s.displayList, c.displayList) << c.what;
        EXPECT_EQ(s.systemProfiler, c.systemProfiler) << c.what;
        EXPECT_EQ(s.platform, c.platform) << c.what;
        const bool mac = c.platform == Platform::mac;
        EXPECT_EQ(s.captureDaemonBusy, mac) << c.what << ": a process named replayd is a Mac's daemon only";
        // The Linux cases set no screen casts, which counts as not checked. Unlike unreadable,
        // that does not raise the verdict: the Linux case with only the profiler absent stays
        // clear.
        EXPECT_EQ(s.captureService, mac ? CheckState::read : CheckState::notChecked) << c.what;
    }
}

// A machine folder says which platform it is (--capture writes it), so a Linux capture, which has no
// system_profiler.txt because Linux has no such tool, is not replayed as a Mac whose profiler failed.
TEST(Scan, ALinuxCaptureIsNotReadAsAMacWhoseProfilerFailed) {
    testing::TemporaryFolder folder;
    folder.write("ps.txt", "    1  0.0 01:00:00 systemd\n 2300  0.4    09:00 Xorg\n");
    // Writes machine.json anew in the same folder and scans it again. The process table and the
    // absent profiler file stay the same, so the two results can differ only through the platform.
    // For "linux" the pieces join to {"ownPid": 1, "platform": "linux"}.
    auto scanAs = [&](const char* platform) {
        folder.write("machine.json", std::string(R"({"ownPid": 1, "platform": ")") + platform + "\"}");
        return CulpritScan(SimulatedMachine::load(folder.path())->services()).scan({}).snapshot;
    };
    const DiagnosticSnapshot linuxScan = scanAs("linux");
    EXPECT_EQ(linuxScan.overall, WatchSeverity::clear);
    EXPECT_EQ(linuxScan.systemProfiler, CheckState::notApplicable);
    EXPECT_EQ(linuxScan.summaryHeadline(), "No obvious display issue found");
    const DiagnosticSnapshot macScan = scanAs("macos");
    EXPECT_EQ(macScan.overall, WatchSeverity::watch);
    EXPECT_EQ(macScan.systemProfiler, CheckState::unreadable);
    EXPECT_EQ(macScan.summaryHeadline(), "Could not check for virtual displays");
}

// A Linux desktop's screen casts: a cast makes the verdict watch by itself and its app's finding active
// whatever its load, and each cast's app goes by the name the user knows, muted or not.
TEST(Scan, AScreenCastIsWatchedAndItsAppIsActive) {
    // The three processes cover the three sources of a cast's name: obs-studio matches an entry,
    // Firefox has an application, and gst-launch-1.0 has neither. The loads are 0.1 or less, so
    // nothing becomes active through CPU.
    auto scanLinux = [](ScreenCastsReading casts, std::set<std::string> muted = {}) {
        MachineFiles files = macWith("10 0.1 00:01 /usr/bin/obs-studio\n"
                                     "20 0.0 00:01 /usr/lib/firefox/firefox\n"
                                     "30 0.0 00:01 /usr/bin/gst-launch-1.0\n");
        files.platform = Platform::linuxDesktop;
        files.profilerOutput.reset();
        files.apps = {app(20, "Firefox Web Browser")};
        files.screenCasts = std::move(casts);
        return CulpritScan(SimulatedMachine::fromFiles(std::move(files))->services()).scan(muted).snapshot;
    };
    auto cast = [](std::string app, std::int32_t pid) {
        return ScreenCast{
            .appName = std::move(app), .pid = pid, .sourceName = "xdpw", .source = ScreenCastSource::screen};
    };
    // A cast service that answers with no casts is a successful reading, not a missing one, so the
    // verdict can be clear.
    const DiagnosticSnapshot idle = scanLinux({.problem = std::nullopt, .casts = {}});
    EXPECT_EQ(idle.overall, WatchSeverity::clear);
    EXPECT_EQ(idle.captureService, CheckState::read);
    EXPECT_EQ(ids(idle.standbyFindings), std::vector<std::string>{"OBS Studio-10"});

    const DiagnosticSnapshot casting =
        scanLinux({.problem = std::nullopt,
                   .casts = {cast("obs", 10), cast("Firefox", 20), cast("gst-launch-1.0", 30)}});
    EXPECT_EQ(casting.overall, WatchSeverity::watch);
    // OBS is active at 0.1 %CPU because it casts. The other two cast as well but match no entry,
    // and a cast alone does not create a finding.
    EXPECT_EQ(ids(casting.activeFindings), std::vector<std::string>{"OBS Studio-10"});
    EXPECT_EQ(casting.activeFindings[0].headline, "Check sharing status");
    // The reading is optional, so it is checked before the loop below dereferences it.
    ASSERT_TRUE(casting.screenCasts);
    std::vector<std::string> names;
    for (const ScreenCast& c : casting.screenCasts->casts) {
        names.push_back(c.appName);
    }
    // The casts keep the order in which they were given. "obs" takes the entry's name, "Firefox"
    // the application's, and gst-launch-1.0 keeps the name the cast came with.
    EXPECT_EQ(names, (std::vector<std::string>{"OBS Studio", "Firefox Web Browser", "gst-launch-1.0"}));

    // Muted, OBS has no finding, but its cast is still told, under the same name, and still watched.
    const DiagnosticSnapshot muted =
        scanLinux({.problem = std::nullopt, .casts = {cast("obs", 10)}}, {"OBS Studio"});
    EXPECT_TRUE(muted.activeFindings.empty());
    EXPECT_EQ(muted.overall, WatchSeverity::watch);
    EXPECT_EQ(muted.screenCasts->casts.at(0).appName, "OBS Studio");

    // No cast service to ask is told, and asks nothing; one that did not answer could not be looked at.
    const std::pair<ScreenCastsProblem, CheckState> problems[] = {
        {ScreenCastsProblem::noLibrary, CheckState::notChecked},
        {ScreenCastsProblem::unreachable, CheckState::notChecked},
        {ScreenCastsProblem::noAnswer, CheckState::unreadable},
    };
    for (const auto& [problem, state] : problems) {
        const DiagnosticSnapshot s = scanLinux({.problem = problem, .casts = {}});
        EXPECT_EQ(s.captureService, state);
        // OBS is in this table too, but at 0.1 and with no cast it is standby only, so a watch
        // here can come only from the service that gave no answer.
        EXPECT_EQ(s.overall, state == CheckState::unreadable ? WatchSeverity::watch : WatchSeverity::clear);
    }
}

TEST(Scan, RealMacTableIsClearUntilACaptureAppRuns) {
    const std::string table = testing::fixture("macos/ps-macos-mojave.txt");
    EXPECT_EQ(scan(table).overall, WatchSeverity::clear);
    // The row is appended as it is, so the fixture has to end with a newline or the two rows would
    // run together. The command contains a space, so it must be read to the end of the line. The
    // elapsed time 2-01:00:00 is two days and one hour, shown as "2d 1h".
    DiagnosticSnapshot s = scan(table + " 9001 4.2 2-01:00:00 /Applications/Microsoft Teams.app/Contents/MacOS/Teams\n");
    EXPECT_EQ(ids(s.standbyFindings), std::vector<std::string>{"Microsoft Teams-9001"});
    EXPECT_EQ(s.standbyFindings[0].uptime, "2d 1h");
}

} // namespace
} // namespace framewell
