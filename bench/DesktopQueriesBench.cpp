// The desktop queries of one scan (running applications, then the display changes told, the display list
// and each display's mirror state) against the ps run they sit beside, on Xvfb with 50 real client windows,
// one process each, with and without a window manager: between changes (the windows are kept), after a
// change to one window, and a first scan that reads them all. Prints each one's cost as a share of the ps
// run's.
//
//   framewell_desktop_bench [google-benchmark flags]
#include "services/linux/x11/RandrDisplays.h"
#include "services/linux/x11/X11Workspace.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"
#include "tests/desktop/TempDesktopEntries.h"
#include "tests/desktop/TestWindowProcess.h"
#include "tests/desktop/XServer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

namespace {

using namespace framewell;
using framewell::testing::ChildProcess;
using framewell::testing::TempDesktopEntries;
using framewell::testing::TestWindowProcess;
using framewell::testing::XServer;

constexpr int windowCount = 50;

struct Desktop {
    std::unique_ptr<XServer> server;
    std::vector<std::unique_ptr<ChildProcess>> windows;
    std::unique_ptr<X11Workspace> workspace;
    std::unique_ptr<RandrDisplays> displays;
};

// Keeps the desktops alive while the benchmarks run; benchmark functions reach them through Register's
// captures.
struct Fixture {
    TempDesktopEntries entries;
    Desktop managed;
    Desktop bare;
};

bool startDesktop(Desktop& desktop, const TempDesktopEntries& entries, bool windowManager) {
    std::string whyNot;
    desktop.server = XServer::startXvfb(whyNot);
    if (!desktop.server || (windowManager && !desktop.server->startWindowManager(whyNot))) {
        std::fprintf(stderr, "framewell_desktop_bench: %s\n", whyNot.c_str());
        return false;
    }
    for (int i = 0; i < windowCount; ++i) {
        // Alternating: half found by StartupWMClass, half by desktop-entry id; every fifth is a dialog.
        std::vector<std::string> arguments{"--class", "Bench-App-" + std::to_string(i)};
        if (i % 5 == 4) {
            arguments.insert(arguments.end(), {"--type", "dialog"});
        }
        auto window = TestWindowProcess::start(*desktop.server, arguments, whyNot);
        if (!window) {
            std::fprintf(stderr, "framewell_desktop_bench: %s\n", whyNot.c_str());
            return false;
        }
        desktop.windows.push_back(std::move(window));
    }
    desktop.workspace =
        std::make_unique<X11Workspace>(std::make_shared<PosixSignals>(), entries.locations("de_DE.UTF-8"),
                                       FileManagerReveal("", ""), desktop.server->display());
    desktop.displays = std::make_unique<RandrDisplays>(desktop.server->display());
    // Under a window manager the windows are listed once it has managed them all.
    for (int attempt = 0; attempt < 250 && desktop.workspace->runningApplications().size() < windowCount;
         ++attempt) {
        struct timespec pause {
            0, 20'000'000
        };
        nanosleep(&pause, nullptr);
    }
    if (desktop.workspace->runningApplications().size() != windowCount) {
        std::fprintf(stderr, "framewell_desktop_bench: not all %d windows are listed\n", windowCount);
        return false;
    }
    return true;
}

void writeEntries(const TempDesktopEntries& entries) {
    for (int i = 0; i < windowCount; ++i) {
        std::string name = "Bench-App-" + std::to_string(i);
        std::string text = "[Desktop Entry]\nType=Application\nName=Bench " + std::to_string(i) +
                           "\nName[de]=Messung " + std::to_string(i) + "\n";
        if (i % 2 == 0) {
            entries.write(TempDesktopEntries::Dir::second, "org.bench.App" + std::to_string(i) + ".desktop",
                          text + "StartupWMClass=" + name + "\n");
        } else {
            entries.write(TempDesktopEntries::Dir::second, "bench-app-" + std::to_string(i) + ".desktop",
                          text);
        }
    }
    // Entries of other applications, as any system has, each translated into 40 languages.
    std::string translated = "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool %U\nIcon=tool\n";
    for (int language = 0; language < 40; ++language) {
        std::string code = {static_cast<char>('a' + language / 26), static_cast<char>('a' + language % 26)};
        translated +=
            "Name[" + code + "]=Werkzeug " + code + "\nComment[" + code + "]=Ein Werkzeug für " + code + "\n";
    }
    translated += "\n[Desktop Action new]\nName=New\nExec=tool --new\n";
    for (int i = 0; i < 150; ++i) {
        entries.write(TempDesktopEntries::Dir::first, "org.other.Tool" + std::to_string(i) + ".desktop",
                      translated);
    }
}

void desktopQueries(benchmark::State& state, Desktop* desktop) {
    for (auto _ : state) {
        auto apps = desktop->workspace->runningApplications();
        auto told = desktop->displays->changesTold();
        auto list = desktop->displays->activeDisplayList(16);
        bool mirrored = false;
        for (DisplayId id : list.ids) {
            mirrored |= desktop->displays->isInMirrorSet(id);
        }
        benchmark::DoNotOptimize(apps);
        benchmark::DoNotOptimize(mirrored);
        benchmark::DoNotOptimize(told);
        if (apps.size() != windowCount) {
            state.SkipWithError("windows missing");
        }
    }
}

// Every scan after a change that makes the windows be read again (the worst case: a desktop that changes
// between any two scans). The change is a property that the scan reads, rewritten unchanged.
void queriesAfterAChange(benchmark::State& state, Desktop* desktop) {
    auto connection = XcbConnection::open(desktop->server->display());
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::vector<ClientWindow> windows = X11ClientWindows::read(*connection, host, {});
    xcb_connection_t* c = connection->get();
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, windows[next++ % windows.size()].id,
                            XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(host)), host);
        // Once this answers, the server has also sent the scan's connection its change event.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        state.ResumeTiming();
        auto apps = desktop->workspace->runningApplications();
        auto told = desktop->displays->changesTold();
        auto list = desktop->displays->activeDisplayList(16);
        bool mirrored = false;
        for (DisplayId id : list.ids) {
            mirrored |= desktop->displays->isInMirrorSet(id);
        }
        benchmark::DoNotOptimize(apps);
        benchmark::DoNotOptimize(mirrored);
        benchmark::DoNotOptimize(told);
    }
}

// A scan that reads every window: the first one of a new workspace (connection included), or one after
// the whole desktop changed.
void firstScan(benchmark::State& state, Desktop* desktop, const TempDesktopEntries* entries) {
    for (auto _ : state) {
        X11Workspace workspace(std::make_shared<PosixSignals>(), entries->locations("de_DE.UTF-8"),
                               FileManagerReveal("", ""), desktop->server->display());
        auto apps = workspace.runningApplications();
        auto list = desktop->displays->activeDisplayList(16);
        benchmark::DoNotOptimize(apps);
        benchmark::DoNotOptimize(list);
    }
}

void displayQueries(benchmark::State& state, Desktop* desktop) {
    for (auto _ : state) {
        auto told = desktop->displays->changesTold();
        auto list = desktop->displays->activeDisplayList(16);
        bool mirrored = false;
        for (DisplayId id : list.ids) {
            mirrored |= desktop->displays->isInMirrorSet(id);
        }
        benchmark::DoNotOptimize(mirrored);
        benchmark::DoNotOptimize(told);
    }
}

// The display services' count of told changes alone, with nothing told: one read that finds nothing.
void changesTold(benchmark::State& state, Desktop* desktop) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(desktop->displays->changesTold());
    }
}

// What every call would pay on top if the scan opened its connection per call instead of keeping one.
void connectionPerCall(benchmark::State& state, Desktop* desktop) {
    for (auto _ : state) {
        auto connection = XcbConnection::open(desktop->server->display());
        benchmark::DoNotOptimize(connection);
    }
}

void psRun(benchmark::State& state) {
    PosixChildProcesses processes;
    for (auto _ : state) {
        auto out = processes.run("/bin/ps", {"-axo", "pid=,pcpu=,etime=,comm="});
        benchmark::DoNotOptimize(out);
    }
}

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    writeEntries(fixture.entries);
    if (!startDesktop(fixture.managed, fixture.entries, true) ||
        !startDesktop(fixture.bare, fixture.entries, false)) {
        return 1;
    }
    benchmark::RegisterBenchmark("ps run", psRun)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("unchanged, openbox", desktopQueries, &fixture.managed)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("unchanged, bare server", desktopQueries, &fixture.bare)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("after a change, openbox", queriesAfterAChange, &fixture.managed)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("after a change, bare server", queriesAfterAChange, &fixture.bare)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("first scan, openbox", firstScan, &fixture.managed, &fixture.entries)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("of which displays", displayQueries, &fixture.managed)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("of which changes told", changesTold, &fixture.managed)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("opening a connection", connectionPerCall, &fixture.managed)
        ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto ps = reporter.seconds.find("ps run");
    if (ps == reporter.seconds.end()) {
        return 1;
    }
    std::printf("\nShare of one ps run (%.2f ms), %d client windows:\n", ps->second * 1e3, windowCount);
    for (const auto& [name, seconds] : reporter.seconds) {
        if (name != ps->first) {
            std::printf("  %-30s %6.3f ms  %5.1f %%\n", name.c_str(), seconds * 1e3,
                        100.0 * seconds / ps->second);
        }
    }
    return 0;
}
