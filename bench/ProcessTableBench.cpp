// Parsing and scanning process tables of 1,000, 10,000 and 100,000 rows. The rows are a real Mac's
// (macOS 10.14, 377 processes) repeated under fresh pids, with a handful of catalog apps among them: a
// busy capture daemon, Zoom and its capture host, OBS and one of its helpers, a DisplayLink agent. The
// cost per row has to stay flat; after the usual table the program prints the growth from one size to
// the next and exits non-zero when ten times the rows took more than twelve times as long. Then one
// ordinary table against 0, 10 and 100 catalog entries of the user's own.
#include "engine/CulpritScan.h"
#include "engine/ProcessTable.h"
#include "engine/UserCatalog.h"
#include "GrowthReporter.h"
#include "services/simulated/SimulatedMachine.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace framewell;

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(std::string("cannot read ") + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The real table's lines without their pid column: everything from the %CPU column on.
std::vector<std::string> realRowsWithoutPid() {
    const std::string text = readFile(FRAMEWELL_BENCH_PS);
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        start = end == std::string::npos ? text.size() : end + 1;
        std::size_t pid = line.find_first_not_of(' ');
        std::size_t afterPid = line.find(' ', pid);
        if (pid != std::string_view::npos && afterPid != std::string_view::npos) {
            rows.emplace_back(line.substr(afterPid));
        }
    }
    return rows;
}

const std::vector<std::string> catalogRows = {
    "   2.1    02:10:05 /usr/libexec/replayd",
    "   7.5       12:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us",
    "   0.4       12:00 /Applications/zoom.us.app/Contents/Frameworks/caphost.app/Contents/MacOS/CptHost",
    "   1.2  3-04:05:06 /Applications/OBS.app/Contents/MacOS/obs",
    "   0.3  3-04:05:01 /Applications/OBS.app/Contents/Frameworks/OBS Helper.app/Contents/MacOS/OBS Helper",
    "   0.0    07:01:44 /Applications/DisplayLink Manager.app/Contents/MacOS/DisplayLinkUserAgent",
};

// Catalog row `slot` stands at this index of a table of `count` rows: they are spread evenly.
std::int64_t catalogIndex(std::int64_t count, std::size_t slot) {
    return (count / static_cast<std::int64_t>(catalogRows.size() + 1)) * static_cast<std::int64_t>(slot + 1) -
           1;
}

// `count` rows as ps prints them, pids from 100 up.
std::string processTable(std::int64_t count) {
    static const std::vector<std::string> real = realRowsWithoutPid();
    std::string table;
    table.reserve(static_cast<std::size_t>(count) * 100);
    std::size_t nextSlot = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        std::string pid = std::to_string(100 + i);
        table.append(pid.size() < 5 ? 5 - pid.size() : 0, ' ').append(pid);
        if (nextSlot < catalogRows.size() && i == catalogIndex(count, nextSlot)) {
            table += catalogRows[nextSlot++];
        } else {
            table += real[static_cast<std::size_t>(i) % real.size()];
        }
        table += '\n';
    }
    return table;
}

void setPerRow(benchmark::State& state) {
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void parsePsOutputRows(benchmark::State& state) {
    const std::string table = processTable(state.range(0));
    for (auto _ : state) {
        std::vector<ProcessRow> rows = parsePsOutput(table);
        benchmark::DoNotOptimize(rows.data());
    }
    setPerRow(state);
}

// The whole scan as the engine runs it: the UTF-8 check and parse of ps's bytes, the daemon load, the
// catalog walk over every row, the running applications and both display checks.
void performScanRows(benchmark::State& state) {
    MachineFiles files;
    files.psOutput = processTable(state.range(0));
    files.profilerOutput = readFile(FRAMEWELL_BENCH_PROFILER);
    const std::string zoomPid = std::to_string(100 + catalogIndex(state.range(0), 1));
    files.apps = MachineFiles::parseApps(R"([{"pid": 100, "localizedName": "Terminal"}, {"pid": )" + zoomPid +
                                         R"(, "localizedName": "zoom.us", "bundleIdentifier": "us.zoom.xos",
                                            "bundleURL": "file:///Applications/zoom.us.app/"}])");
    auto machine = SimulatedMachine::fromFiles(std::move(files));
    const CulpritScan scan(machine->services());
    for (auto _ : state) {
        DiagnosticSnapshot snapshot = scan.scan({}).snapshot;
        benchmark::DoNotOptimize(snapshot.activeFindings.data());
    }
    setPerRow(state);
}

// One real Mac's table (377 rows, with the catalog rows among them) scanned with catalog entries of the
// user's own: none, ten entries of two fragments, and the most a file may hold (maxEntries entries with
// maxFragments fragments in all). None of them matches, so every fragment is tested against every
// row that no built-in entry claims, which is nearly all of them: the worst case for that many.
void performScanUserEntries(benchmark::State& state, std::size_t count, std::size_t fragments) {
    MachineFiles files;
    files.psOutput = processTable(377);
    auto machine = SimulatedMachine::fromFiles(std::move(files));
    std::vector<KnownWatcher> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries[i] = KnownWatcher{.matchSubstrings = {},
                                  .displayName = "Recorder " + std::to_string(i),
                                  .activeCpuThreshold = 1.0,
                                  .activeWhenCaptureDaemonBusy = true,
                                  .explanation = "Records the screen.",
                                  .fixHint = "Quit it."};
    }
    for (std::size_t f = 0; f < fragments; ++f) {
        entries[f % count].matchSubstrings.push_back("recorder-" + std::to_string(f) + ".app");
    }
    const CulpritScan scan(machine->services());
    for (auto _ : state) {
        DiagnosticSnapshot snapshot = scan.scan({}, entries).snapshot;
        benchmark::DoNotOptimize(snapshot.activeFindings.data());
    }
    state.counters["fragments"] = static_cast<double>(fragments);
}

// Five repetitions of each size, of which the fastest counts: the other processes on a shared machine only
// ever add time, so the minimum is the figure closest to the code's own cost.
void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
    benchmark->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(parsePsOutputRows)->Apply(sizes);
BENCHMARK(performScanRows)->Apply(sizes);
// Named rather than sized: their cost is not expected to grow with a row count.
void fastestOfFive(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
BENCHMARK_CAPTURE(performScanUserEntries, none, 0, 0)->Apply(fastestOfFive);
BENCHMARK_CAPTURE(performScanUserEntries, ten, 10, 20)->Apply(fastestOfFive);
BENCHMARK_CAPTURE(performScanUserEntries, most, UserCatalog::maxEntries, UserCatalog::maxFragments)
    ->Apply(fastestOfFive);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    framewell::bench::GrowthReporter reporter(1.2);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.reportGrowth() ? 0 : 1;
}
