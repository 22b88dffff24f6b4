// What the screen casts cost a scan, against the ps run it sits beside, on a PipeWire daemon of the
// benchmark's own with two running casts and a desktop's worth of audio streams: a reading on the kept
// connection, and a reading on a connection made for it (what connecting per scan would cost); a reading
// with no daemon to reach. Then the threads of the kept connection over an idle stretch, from their
// scheduler statistics.
//
//   framewell_screen_casts_bench [IDLE_SECONDS] [google-benchmark flags]
#include "services/linux/kernel/LinuxProcessInfo.h"
#include "services/linux/pipewire/PipeWireScreenCasts.h"
#include "services/posix/PosixChildProcesses.h"
#include "tests/desktop/PrivatePipeWire.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

using namespace framewell;
using namespace std::chrono_literals;
using framewell::testing::ChildProcess;
using framewell::testing::PrivatePipeWire;

constexpr int audioStreams = 12;

struct Fixture {
    std::unique_ptr<PrivatePipeWire> pipewire;
    std::vector<std::unique_ptr<ChildProcess>> clients;
};

bool start(Fixture& fixture) {
    std::string whyNot;
    fixture.pipewire = PrivatePipeWire::start(whyNot);
    if (!fixture.pipewire) {
        std::fprintf(stderr, "framewell_screen_casts_bench: %s\n", whyNot.c_str());
        return false;
    }
    for (const char* screen : {"bench-screen-1", "bench-screen-2"}) {
        fixture.clients.push_back(
            fixture.pipewire->offerVideo(screen, "Video/Source", {"media.role=Screen"}, whyNot));
        if (!fixture.pipewire->hasNode(screen, 10s)) {
            std::fprintf(stderr, "framewell_screen_casts_bench: no %s\n", screen);
            return false;
        }
        fixture.clients.push_back(fixture.pipewire->takeVideo(screen, whyNot));
    }
    for (int i = 0; i < audioStreams; ++i) {
        fixture.clients.push_back(fixture.pipewire->playAudio("bench-audio-" + std::to_string(i), whyNot));
    }
    auto probe = std::make_unique<PipeWireScreenCasts>(std::make_shared<LinuxProcessInfo>());
    if (!framewell::testing::waitUntil([&] { return probe->current().casts.size() == 2; }, 10s)) {
        std::fprintf(stderr, "framewell_screen_casts_bench: the two casts were not linked\n");
        return false;
    }
    return true;
}

// Nanoseconds each thread of this process but the main one has run (the first field of its schedstat), by
// name: the kept connection's loop and the data loop its context made.
std::map<std::string, std::uint64_t> threadRunTimes() {
    std::map<std::string, std::uint64_t> times;
    DIR* tasks = ::opendir("/proc/self/task");
    while (dirent* entry = tasks ? ::readdir(tasks) : nullptr) {
        if (entry->d_name[0] == '.' || std::to_string(::getpid()) == entry->d_name) {
            continue;
        }
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string comm;
        std::getline(std::ifstream(task + "/comm"), comm);
        std::uint64_t ns = 0;
        std::ifstream(task + "/schedstat") >> ns;
        times[comm + " (" + entry->d_name + ")"] += ns;
    }
    if (tasks) {
        ::closedir(tasks);
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 30;
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        --argc;
        ++argv;
    }
    Fixture fixture;
    if (!start(fixture)) {
        return 1;
    }
    auto kept = std::make_shared<PipeWireScreenCasts>(std::make_shared<LinuxProcessInfo>());
    kept->current();
    PosixChildProcesses children;

    benchmark::RegisterBenchmark("ps run", [&](benchmark::State& state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(children.run("/bin/ps", {"-axo", "pid=,pcpu=,etime=,comm="}));
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("casts, kept connection", [&](benchmark::State& state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(kept->current());
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("casts, connection per reading", [&](benchmark::State& state) {
        for (auto _ : state) {
            PipeWireScreenCasts fresh(std::make_shared<LinuxProcessInfo>());
            benchmark::DoNotOptimize(fresh.current());
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A machine without a daemon: every scan tries to connect again, on the context kept from the first.
    {
        framewell::testing::TemporaryFolder empty("no-pipewire");
        ::setenv("PIPEWIRE_RUNTIME_DIR", empty.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", empty.path().c_str(), 1);
        PipeWireScreenCasts absent(std::make_shared<LinuxProcessInfo>());
        absent.current();
        constexpr int readings = 2000;
        timespec start{};
        timespec end{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        for (int i = 0; i < readings; ++i) {
            benchmark::DoNotOptimize(absent.current());
        }
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
        const double us =
            ((end.tv_sec - start.tv_sec) * 1e9 + (end.tv_nsec - start.tv_nsec)) / 1e3 / readings;
        std::printf("casts, no daemon: %.2f us of CPU a reading\n", us);
    }

    // The threads between scans: they wake only for the daemon's news.
    const auto before = threadRunTimes();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    for (const auto& [thread, ns] : threadRunTimes()) {
        const std::uint64_t ran = ns - (before.contains(thread) ? before.at(thread) : 0);
        std::printf("thread %s, idle %d s: %.3f ms, %.5f%% of one core\n", thread.c_str(), idleSeconds,
                    ran / 1e6, 100.0 * ran / 1e9 / idleSeconds);
    }
    return 0;
}
