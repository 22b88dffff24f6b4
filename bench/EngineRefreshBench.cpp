// Refreshes through the engine's real queues on a simulated machine: scans per second, the longest time
// the main thread spends in any one engine task, how late a probe posted every millisecond from another
// thread gets to run, and the resident memory before and after.
//
// Usage: framewell_engine_refresh_bench [REFRESHES [MACHINE_DIR]]

#include "engine/FramewellEngine.h"
#include "services/icu/IcuDateFormatter.h"
#include "services/manual/ManualLoginItem.h"
#include "services/posix/HeadlessClipboard.h"
#include "services/posix/JsonFileUserDefaults.h"
#include "services/posix/RunLoopMainQueue.h"
#include "services/posix/ThreadSerialQueue.h"
#include "services/simulated/SimulatedMachine.h"
#include "TimingMainQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace framewell;
using Clock = std::chrono::steady_clock;

namespace {

long residentKilobytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    const long refreshes = argc > 1 ? std::stol(argv[1]) : 10000;
    const std::string machineDir =
        argc > 2 ? argv[2] : FRAMEWELL_SOURCE_DIR "/tests/data/machines/mac-with-obs";
    constexpr long warmUp = 500;
    constexpr int inFlight = 4; // requests made at once to start a batch, as polling plus a few clicks would

    auto loop = std::make_shared<RunLoopMainQueue>();
    auto timing = std::make_shared<bench::TimingMainQueue>(loop);
    auto engine = FramewellEngine::create(Services{
        .machine = SimulatedMachine::load(machineDir)->services(),
        .dates = std::make_shared<IcuDateFormatter>(),
        .defaults = std::make_shared<JsonFileUserDefaults>(std::filesystem::path()),
        .loginItem = std::make_shared<ManualLoginItem>(),
        .clipboard = std::make_shared<HeadlessClipboard>(),
        .mainQueue = timing,
        .makeSerialQueue = ThreadSerialQueue::factory(),
    });

    // Requests made while a scan still waits are served by it, so scans are counted as they are
    // published, and every publish asks for one more until the batch is complete.
    long published = 0;
    long target = 1; // construction's own request
    auto token = engine->observeWillChange([&](EngineProperty property) {
        if (property != EngineProperty::snapshot) {
            return;
        }
        if (++published < target) {
            loop->post([&] { engine->refresh(); });
        }
    });
    auto runBatch = [&](long count) {
        target = published + count;
        for (int i = 0; i < inFlight; ++i) {
            engine->refresh();
        }
        loop->runUntil([&] { return published >= target; });
    };

    // A probe from another thread every millisecond: how long until the main thread gets to it.
    std::atomic<bool> probing = true;
    long long worstProbeNs = 0;      // written by the probes, which run on the main thread
    long probes = 0, lateProbes = 0; // late: over 1 ms
    std::thread prober([&] {
        while (probing) {
            const auto sent = Clock::now();
            loop->post([&, sent] {
                long long late =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - sent).count();
                worstProbeNs = std::max(worstProbeNs, late);
                ++probes;
                lateProbes += late > 1000000 ? 1 : 0;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The warm-up lets the allocator, the prober's thread and the caches settle before memory is measured.
    runBatch(warmUp);
    const long rssBefore = residentKilobytes();
    timing->reset();
    loop->post([&] { worstProbeNs = 0, probes = 0, lateProbes = 0; });

    const auto start = Clock::now();
    runBatch(refreshes);
    const auto elapsed = Clock::now() - start;
    probing = false;
    prober.join();
    loop->runUntil([] { return false; }, std::chrono::milliseconds(20)); // the last probes
    engine->stopScanning();
    const long rssAfter = residentKilobytes();

    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::printf("scans published                 %ld\n", refreshes);
    std::printf("scans per second                %.0f\n", static_cast<double>(refreshes) / seconds);
    std::printf("main-thread tasks timed         %zu\n", timing->count());
    std::printf("longest main-thread task        %.1f us wall, %.1f us CPU\n",
                microseconds(timing->longest()), microseconds(timing->longestCpu()));
    std::printf("99th percentile task            %.0f us\n", microseconds(timing->percentile(0.99)));
    std::printf("worst probe latency             %.1f us (%ld of %ld probes over 1 ms)\n",
                static_cast<double>(worstProbeNs) / 1000.0, lateProbes, probes);
    std::printf("resident memory before / after  %ld kB / %ld kB (%+ld kB)\n", rssBefore, rssAfter,
                rssAfter - rssBefore);
    // CPU time decides: wall time also counts the moments this machine gave the thread to others.
    const bool ok = timing->longestCpu() < std::chrono::milliseconds(1);
    std::printf("main thread never blocked 1 ms  %s\n", ok ? "yes" : "NO");
    return ok ? 0 : 1;
}
