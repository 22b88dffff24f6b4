// The process-table reader on arbitrary bytes: the pure parser, the UTF-8 gate that runCommand puts in
// front of it, a whole scan of a simulated machine whose ps printed these bytes, and the simulated quit
// that must take exactly one process's rows out of the table.
#include "engine/CulpritScan.h"
#include "engine/ProcessTable.h"
#include "model/PsTableText.h"
#include "text/UnicodeText.h"
#include "Require.h"
#include "services/DateFormatter.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/FixedDateFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <set>
#include <unicode/ustring.h>

namespace {

using namespace framewell;
using fuzz::require;

using FixedDates = testing::FixedDateFormatter;

// ICU's converter as the second opinion on what counts as well-formed UTF-8.
bool icuAcceptsUtf8(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

bool hasWhiteSpace(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        if (text::isWhiteSpace(text::decodeNext(text, offset))) {
            return true;
        }
    }
    return false;
}

// Trimming as defined, decoding the whole text forward: the reader's own trim takes a shortcut from the
// end and must land on the same characters.
std::string_view referenceTrim(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t at = offset;
        if (!text::isSpaceOrTab(text::decodeNext(text, offset))) {
            begin = std::min(begin, at);
            end = offset;
        }
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

bool sameSpan(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a.data() == b.data());
}

// A row printed back in the plainest form of its columns; parsing that line must give the row again.
std::string printed(const ProcessRow& row) {
    char cpu[64];
    auto end = std::to_chars(cpu, cpu + sizeof cpu, row.cpu).ptr;
    return std::to_string(row.pid) + " " + std::string(cpu, end) + " " + row.etime + " " + row.command;
}

void checkRows(const std::vector<ProcessRow>& rows) {
    std::string reprinted;
    for (const ProcessRow& row : rows) {
        require(!row.etime.empty() && !row.command.empty(), "every row has an elapsed time and a command");
        require(!hasWhiteSpace(row.etime), "the elapsed-time column holds no white space");
        require(std::isfinite(row.cpu), "the CPU column is a finite number");
        reprinted += printed(row) + "\n";
    }
    require(parsePsOutput(reprinted) == rows, "rows printed back parse to the same rows");

    // The Mac's columns, as a capture writes a table of the platform's own: the same rows come back, with
    // the CPU to one decimal and each command as a table line can hold it.
    std::vector<ProcessRow> tableRows;
    for (ProcessRow row : rows) {
        row.cpu = psCpuValue(row.cpu);
        row.command = psCommandText(row.command);
        require(psCommandText(row.command) == row.command, "a command made for a table stays as it is");
        tableRows.push_back(std::move(row));
    }
    require(parsePsOutput(psTableText(tableRows)) == tableRows, "the Mac's columns parse to the same rows");
}

bool sortedByCpu(const std::vector<CulpritFinding>& findings) {
    for (std::size_t i = 1; i < findings.size(); ++i) {
        if (findings[i - 1].cpuPercent < findings[i].cpuPercent) {
            return false;
        }
    }
    return true;
}

void checkSnapshot(const DiagnosticSnapshot& snapshot, std::int32_t ownPid, bool validInput) {
    std::set<std::string> names;
    for (const auto* list : {&snapshot.activeFindings, &snapshot.standbyFindings}) {
        const WatchSeverity expected =
            list == &snapshot.activeFindings ? WatchSeverity::watch : WatchSeverity::clear;
        for (const CulpritFinding& finding : *list) {
            require(finding.severity == expected, "active findings are watch, standby findings clear");
            require(finding.pid && *finding.pid != ownPid, "the program's own process is never a finding");
            require(finding.id == finding.name + "-" + std::to_string(*finding.pid), "id is name-pid");
            require(names.insert(finding.name).second, "at most one finding per name");
        }
        require(sortedByCpu(*list), "findings are sorted by CPU, highest first");
    }
    require(snapshot.captureDaemonCpu >= 0, "the daemon's CPU starts at zero");
    require(snapshot.captureDaemonBusy == (snapshot.captureDaemonCpu >= CulpritScan::captureDaemonBusyThreshold),
            "the daemon is busy exactly at or above the threshold");
    const bool tableRead = snapshot.processTable == ProcessTableState::read;
    // A simulated Mac without profiler output is a Mac whose profiler could not run: never clear.
    require(snapshot.systemProfiler == CheckState::unreadable,
            "a missing profiler is a check that could not run");
    const bool watch = snapshot.captureDaemonBusy || !snapshot.activeFindings.empty() || !tableRead ||
                       snapshot.systemProfiler == CheckState::unreadable;
    require(snapshot.displayIssues.empty(), "a machine without profiler output has no display issue");
    require(snapshot.overall == (watch ? WatchSeverity::watch : WatchSeverity::clear), "verdict");

    const std::string report =
        snapshot.plainEnglishReport(FixedDates().mediumDateShortTime(snapshot.checkedAt));
    require(report.starts_with("Framewell Report ("), "the report starts with its title");
    require(!validInput || text::isValidUtf8(report), "UTF-8 in, UTF-8 report out");
}

// The engine asks the machine, right before a quit, whether the pid still runs the process the scan showed
// (the last path component of its command, started when the scan saw it start); for a row of the table the
// answer must be yes. The first and the last row stand for all: each answer reads the whole table, and any
// line can be mutated into either.
void checkStillRunning(const SimulatedMachine& machine, const std::vector<ProcessRow>& rows) {
    for (const ProcessRow* row : {&rows.front(), &rows.back()}) {
        const std::string name(text::lastPathComponent(row->command));
        const auto start = machine.startTime(row->pid, name);
        require(start.has_value(), "a row of the table has a start time");
        require(machine.isRunning(row->pid, name, *start),
                "a row of the table counts as running its own command");
    }
}

// A quit of the first row's process removes that pid's rows and leaves every other row as it was.
void checkQuit(SimulatedMachine& machine, const std::vector<ProcessRow>& rows) {
    const std::int32_t pid = rows.front().pid;
    require(machine.send(pid, SIGKILL), "a listed process can be signalled");
    std::vector<ProcessRow> expected;
    for (const ProcessRow& row : rows) {
        if (row.pid != pid) {
            expected.push_back(row);
        }
    }
    auto after = machine.run(psPath, psArguments);
    require(after && parsePsOutput(*after) == expected, "a quit removes exactly the quit process's rows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<ProcessRow> rows = parsePsOutput(bytes);
    checkRows(rows);

    require(sameSpan(text::trimSpacesAndTabs(bytes), referenceTrim(bytes)), "trimming finds the same ends");
    const bool valid = text::isValidUtf8(bytes);
    require(valid == icuAcceptsUtf8(bytes), "UTF-8 validation agrees with ICU");

    MachineFiles files;
    files.psOutput = bytes;
    files.ownPid = rows.empty() ? -1 : rows.back().pid;
    auto machine = SimulatedMachine::fromFiles(std::move(files));
    require(readProcessTable(*machine) == (valid ? rows : std::vector<ProcessRow>{}),
            "the table is the parsed output when it is UTF-8, and empty otherwise");

    CulpritScan scan(machine->services(), [] { return std::chrono::system_clock::time_point(); });
    const DiagnosticSnapshot snapshot = scan.scan({}).snapshot;
    require((snapshot.processTable == ProcessTableState::read) == (valid && !rows.empty()),
            "the table counts as read exactly when it gave a row");
    checkSnapshot(snapshot, rows.empty() ? -1 : rows.back().pid, valid);

    if (valid && !rows.empty()) {
        checkStillRunning(*machine, rows);
    }
    if (!rows.empty()) {
        checkQuit(*machine, rows);
    }
    return 0;
}
