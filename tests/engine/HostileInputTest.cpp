// What the process-table reader and the scan do with output no well-behaved ps prints: NUL bytes, bytes
// that are not UTF-8, huge lines and tables, CR LF line ends, numbers beyond their types, nothing at all.
// None of it may crash, and a bad line never costs the good rows around it.
#include "engine/CulpritScan.h"
#include "engine/DisplayChecks.h"
#include "engine/ProcessTable.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <cfloat>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace framewell {

void PrintTo(const ProcessRow& row, std::ostream* out) {
    *out << "{" << row.pid << ", " << row.cpu << ", \"" << row.etime << "\", \"" << row.command.substr(0, 80)
         << (row.command.size() > 80 ? "...\"}" : "\"}");
}

namespace {

using namespace std::string_literals;
using testing::TemporaryFolder;

const std::string dockLine =
    "   98   0.0 07-21:27:52 /System/Library/CoreServices/Dock.app/Contents/MacOS/Dock";
const ProcessRow dockRow{98, 0.0, "07-21:27:52", "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock"};
const std::string finderLine =
    "  100   0.3 07-21:27:52 /System/Library/CoreServices/Finder.app/Contents/MacOS/Finder";
const ProcessRow finderRow{100, 0.3, "07-21:27:52",
                           "/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder"};
const std::string busyDaemonLine = "  312   2.0    02:10:05 /usr/libexec/replayd";
const std::string zoomLine = " 4711   7.5       12:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us";

// A Mac whose system profiler prints a real report of one plain display, unless the test says otherwise.
std::shared_ptr<SimulatedMachine> machineWith(
    std::optional<std::string> ps,
    std::optional<std::string> profiler = testing::fixture("macos/spdisplays-plain-single-06-gt730.txt")) {
    MachineFiles files;
    files.psOutput = std::move(ps);
    files.profilerOutput = std::move(profiler);
    return SimulatedMachine::fromFiles(std::move(files));
}

DiagnosticSnapshot scanOf(const std::shared_ptr<SimulatedMachine>& machine) {
    return CulpritScan(machine->services(), [] { return std::chrono::system_clock::time_point(); })
        .scan({})
        .snapshot;
}

std::vector<std::int32_t> pidsOf(const std::vector<ProcessRow>& rows) {
    std::vector<std::int32_t> pids;
    for (const ProcessRow& row : rows) {
        pids.push_back(row.pid);
    }
    return pids;
}

TEST(HostileInput, LinesThatAreNotRowsAreSkippedWithoutLosingTheirNeighbours) {
    const std::string megabyte(1 << 20, 'x');
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"NUL inside the pid", "12\0"s + "3 0.0 00:01 /bin/x"},
        {"only NUL bytes", "\0\0\0\0"s},
        {"bytes that are not UTF-8 as the pid", "\xff\xfe 0.0 00:01 /bin/x"},
        {"a 1 MB word", megabyte},
        {"a 1 MB line of spaces", std::string(1 << 20, ' ')},
        {"a 1 MB elapsed time and no command", "7 0.0 " + megabyte},
        {"a pid just above 32 bits", "2147483648 0.0 00:01 /bin/x"},
        {"a pid just below 32 bits", "-2147483649 0.0 00:01 /bin/x"},
        {"a pid of twenty digits", "99999999999999999999 0.0 00:01 /bin/x"},
        {"a CPU value beyond a double", "7 1e309 00:01 /bin/x"},
        {"a CPU value of inf", "7 inf 00:01 /bin/x"},
        {"a CPU value of nan", "7 nan 00:01 /bin/x"},
        {"a header", "  PID  %CPU     ELAPSED COMM"},
        {"a lone carriage return", "\r"},
        {"three columns", "7 0.0 00:01"},
    };
    for (const auto& [what, line] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(parsePsOutput(dockLine + "\n" + line + "\n" + finderLine + "\n"),
                  (std::vector<ProcessRow>{dockRow, finderRow}));
    }
}

TEST(HostileInput, OddButWellFormedRowsAreKeptWhole) {
    const std::string longCommand = "/Applications/" + std::string(1 << 20, 'a') + ".app/Contents/MacOS/a";
    const std::vector<std::pair<std::string, ProcessRow>> cases = {
        {"7 0.0 00:01 /Applications/A\0B.app/x"s, {7, 0.0, "00:01", "/Applications/A\0B.app/x"s}},
        {"7 0.0 00:01 /Applications/\xff\xfe.app/x", {7, 0.0, "00:01", "/Applications/\xff\xfe.app/x"}},
        {"7 0.0 00:01 " + longCommand, {7, 0.0, "00:01", longCommand}},
        {"2147483647 0.0 00:01 /x", {std::numeric_limits<std::int32_t>::max(), 0.0, "00:01", "/x"}},
        {"-2147483648 0.0 00:01 /x", {std::numeric_limits<std::int32_t>::min(), 0.0, "00:01", "/x"}},
        {"7 1.7976931348623157e308 00:01 /x", {7, DBL_MAX, "00:01", "/x"}},
        // Trailing spaces outside ASCII are trimmed; a cut-off sequence at the end is not a space.
        {"7 0.0 00:01 /x\u00A0\u3000\t", {7, 0.0, "00:01", "/x"}},
        {"7 0.0 00:01 /x\xE3\x80", {7, 0.0, "00:01", "/x\xE3\x80"}},
        {"7 0.0 00:01 /x\xE3\xE3\x80\x80", {7, 0.0, "00:01", "/x\xE3"}},
    };
    for (const auto& [line, row] : cases) {
        SCOPED_TRACE(line.substr(0, 40));
        EXPECT_EQ(parsePsOutput(dockLine + "\n" + line + "\n" + finderLine),
                  (std::vector<ProcessRow>{dockRow, row, finderRow}));
    }
}

TEST(HostileInput, HundredThousandLinesAreAllReadAndScanned) {
    std::string table;
    for (int pid = 1000; pid < 1000 + 99'998; ++pid) {
        table += std::to_string(pid) +
                 "   0.0 07-21:27:52 /System/Library/CoreServices/Dock.app/Contents/MacOS/Dock\n";
    }
    table += busyDaemonLine + "\n" + zoomLine + "\n";

    EXPECT_EQ(parsePsOutput(table).size(), 100'000u);
    const DiagnosticSnapshot snapshot = scanOf(machineWith(table));
    EXPECT_TRUE(snapshot.captureDaemonBusy);
    ASSERT_EQ(snapshot.activeFindings.size(), 1u);
    EXPECT_EQ(snapshot.activeFindings[0].id, "Zoom-4711");
}

// ps always lists itself: a table without a row is a scan that could not look, never an all-clear.
TEST(HostileInput, NoOutputGivesAnEmptyTableAndNeverAClearSnapshot) {
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"ps cannot start", std::nullopt},
        {"no bytes", ""},
        {"only line feeds", "\n\n\n"},
        {"only spaces and tabs", " \t \n\t\n"},
        {"no line that parses", "PID %CPU ELAPSED COMMAND\n1,5 0.0 00:01 /sbin/launchd\n"},
    };
    for (const auto& [what, ps] : cases) {
        SCOPED_TRACE(what);
        auto machine = machineWith(ps);
        EXPECT_TRUE(readProcessTable(*machine).empty());
        const DiagnosticSnapshot snapshot = scanOf(machine);
        EXPECT_EQ(snapshot.overall, WatchSeverity::watch);
        EXPECT_EQ(snapshot.processTable, ProcessTableState::unreadable);
        EXPECT_EQ(snapshot.summaryHeadline(), "Could not read the list of running apps");
        EXPECT_FALSE(snapshot.captureDaemonBusy);
        EXPECT_TRUE(snapshot.activeFindings.empty());
        EXPECT_TRUE(snapshot.standbyFindings.empty());
    }
}

// The daemon's load is the capture check: a daemon row that does not parse is a check that could not run,
// never an idle daemon, while the rows around it still count.
TEST(HostileInput, ADaemonRowThatDoesNotParseIsACaptureCheckThatCouldNotRun) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a CPU value of nan", "  312   nan    02:10:05 /usr/libexec/replayd"},
        {"a CPU value of inf", "  312   inf    02:10:05 /usr/libexec/replayd"},
        {"a CPU value in a comma locale", "  312   2,0    02:10:05 /usr/libexec/replayd"},
        {"no elapsed time", "  312   2.0 /usr/libexec/replayd"},
        {"no pid", "  x   2.0    02:10:05 /System/Library/PrivateFrameworks/ReplayKit.framework/REPLAYD"},
    };
    for (const auto& [what, daemon] : cases) {
        SCOPED_TRACE(what);
        bool daemonRowUnread = false;
        EXPECT_EQ(parsePsOutput(finderLine + "\n" + daemon + "\n", &daemonRowUnread),
                  (std::vector<ProcessRow>{finderRow}));
        EXPECT_TRUE(daemonRowUnread);
        const DiagnosticSnapshot snapshot = scanOf(machineWith(finderLine + "\n" + daemon + "\n" + zoomLine));
        EXPECT_EQ(snapshot.processTable, ProcessTableState::read);
        EXPECT_EQ(snapshot.captureService, CheckState::unreadable);
        EXPECT_NE(snapshot.plainEnglishReport("").find(
                      "\nmacOS Screen Capture Daemon (replayd): Not checked (could not be read)\n"),
                  std::string::npos);
        EXPECT_EQ(snapshot.overall, WatchSeverity::watch);
        ASSERT_EQ(snapshot.activeFindings.size(), 1u);
    }
    // A skipped line that names anything else leaves the daemon idle.
    bool daemonRowUnread = false;
    parsePsOutput(finderLine + "\n  99 nan 00:01 /usr/libexec/replayd-helper\n", &daemonRowUnread);
    EXPECT_FALSE(daemonRowUnread);
    EXPECT_EQ(scanOf(machineWith(finderLine + "\n  99 nan 00:01 /bin/x\n")).captureService, CheckState::read);
}

// Trimming takes spaces and tabs only, so CR LF line ends leave a CR at the end of every command. No row
// is dropped and substring matches still hit, but a command no longer *ends* with "/replayd": a busy
// daemon in a CR LF table goes unseen, and the CR shows in the finding's process name. /bin/ps never
// prints CR; such a table only comes from a machine directory that went through a CR LF editor.
TEST(HostileInput, CrLfLineEndsKeepEveryRowButHideTheDaemon) {
    const std::string table = busyDaemonLine + "\r\n" + zoomLine + "\r\n";

    const std::vector<ProcessRow> rows = parsePsOutput(table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].command, "/usr/libexec/replayd\r");
    EXPECT_EQ(rows[1].command, "/Applications/zoom.us.app/Contents/MacOS/zoom.us\r");

    const DiagnosticSnapshot snapshot = scanOf(machineWith(table));
    EXPECT_FALSE(snapshot.captureDaemonBusy);
    EXPECT_EQ(snapshot.captureDaemonCpu, 0.0);
    ASSERT_EQ(snapshot.activeFindings.size(), 1u);
    EXPECT_EQ(snapshot.activeFindings[0].processName, "zoom.us\r");
}

// One byte that is not UTF-8 anywhere in ps's output makes runCommand give no value, so the whole table
// is unread, good rows included; the display checks still run, and the verdict is never clear.
TEST(HostileInput, OutputThatIsNotUtf8EmptiesTheTableButTheScanCarriesOn) {
    const std::string ps =
        busyDaemonLine + "\n" + zoomLine + "\n   99   0.0    01:00 /Applications/\xC0\xAF.app/x\n";
    auto machine = machineWith(ps, "Graphics/Displays:\n    Displays:\n        AirPlay Display:\n");
    EXPECT_TRUE(readProcessTable(*machine).empty());

    const DiagnosticSnapshot snapshot = scanOf(machine);
    EXPECT_FALSE(snapshot.captureDaemonBusy);
    EXPECT_TRUE(snapshot.activeFindings.empty());
    EXPECT_EQ(snapshot.displayIssues,
              std::vector<DisplayIssue>{virtualDisplayIssue(DiagnosisWords::of(Platform::mac))});
    EXPECT_EQ(snapshot.overall, WatchSeverity::blocking);
    EXPECT_EQ(snapshot.processTable, ProcessTableState::unreadable);
    EXPECT_EQ(scanOf(machineWith(ps)).overall, WatchSeverity::watch);

    const DiagnosticSnapshot unreadableProfiler = scanOf(machineWith(zoomLine, "Virtual Display \xff\n"));
    EXPECT_TRUE(unreadableProfiler.displayIssues.empty());
    EXPECT_EQ(unreadableProfiler.systemProfiler, CheckState::unreadable)
        << "a report that is not UTF-8 is none";
    EXPECT_EQ(unreadableProfiler.activeFindings.size(), 1u);
}

// A number too large for a double used to escape the JSON loaders as the library's out_of_range, past
// the handler that names the file, and end `--simulate DIR` with an uncaught exception.
TEST(HostileInput, NumbersBeyondADoubleInMachineFilesAreNamedInOneLine) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"apps.json", R"([{"pid": 1e400}])"},
        {"displays.json", R"({"error": 0, "displays": [{"id": -1621.7E8901}]})"},
        {"machine.json", R"({"ownPid": 1e400})"},
    };
    for (const auto& [file, json] : cases) {
        SCOPED_TRACE(file);
        TemporaryFolder directory("hostile");
        std::ofstream(directory.path() / file) << json;
        try {
            SimulatedMachine::load(directory.path());
            ADD_FAILURE() << "loaded";
        } catch (const MachineFileError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with((directory.path() / file).string() + ": invalid JSON: "))
                << message;
            EXPECT_NE(message.find("number overflow"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// The simulated machine used to find a line's pid by ASCII rules of its own: it stopped reading after 11
// digits (so quitting pid 4 removed the row of pid 000000000042) and knew no sign and no Unicode padding
// (so quitting such a row changed nothing). A quit must remove exactly the rows the scan read for the pid.
TEST(HostileInput, QuitRemovesTheRowsTheScanSawForThatPidHoweverTheyArePadded) {
    auto machine =
        machineWith("000000000042 7.5 01:00 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n"
                    "    4   0.0 07-21:28:14 /usr/libexec/kextd\n"
                    "\u3000+4711 0.0 01:00 /Applications/OBS.app/Contents/MacOS/obs\n"
                    "\u2028 98 0.0 07-21:27:52 /System/Library/CoreServices/Dock.app/Contents/MacOS/Dock\n");
    ASSERT_EQ(pidsOf(readProcessTable(*machine)), (std::vector<std::int32_t>{42, 4, 4711, 98}));

    EXPECT_TRUE(machine->send(4, SIGKILL));
    EXPECT_EQ(pidsOf(readProcessTable(*machine)), (std::vector<std::int32_t>{42, 4711, 98}));
    EXPECT_TRUE(machine->send(4711, SIGTERM));
    EXPECT_TRUE(machine->send(98, SIGKILL));
    EXPECT_EQ(pidsOf(readProcessTable(*machine)), (std::vector<std::int32_t>{42}));
    EXPECT_TRUE(machine->send(42, SIGKILL));
    EXPECT_TRUE(readProcessTable(*machine).empty());
}

// Before a quit the engine asks whether the pid still runs the process the scan showed. The simulated
// machine used to answer from columns of its own (split at ASCII blanks, CR trimmed), so a row padded
// with Unicode spaces, written with CR LF, or with two spaces before a command without a slash was
// "not running" any more, and its quit was refused.
TEST(HostileInput, EveryFindingStillCountsAsRunningForItsQuit) {
    auto machine = machineWith(" 4711   7.5       12:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\r\n"
                               " 4800\u00A01.0\u00A0 3-04:05:06 /Applications/OBS.app/Contents/MacOS/obs\n"
                               "\u2028 5000 9.0 00:01 /Applications/Discord.app/Contents/MacOS/Discord\n"
                               " 6000 3.0 00:01  loom.app\n");
    const CulpritScan::Result result =
        CulpritScan(machine->services(), [] { return std::chrono::system_clock::time_point(); }).scan({});
    const DiagnosticSnapshot& snapshot = result.snapshot;
    ASSERT_EQ(snapshot.activeFindings.size() + snapshot.standbyFindings.size(), 4u);
    EXPECT_EQ(result.findingStarts.size(), 4u);
    for (const auto* findings : {&snapshot.activeFindings, &snapshot.standbyFindings}) {
        for (const CulpritFinding& finding : *findings) {
            ASSERT_TRUE(result.findingStarts.contains(*finding.pid)) << finding.id;
            EXPECT_TRUE(
                machine->isRunning(*finding.pid, finding.processName, result.findingStarts.at(*finding.pid)))
                << finding.id;
        }
    }
}

} // namespace
} // namespace framewell
