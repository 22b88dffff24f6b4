#pragma once

#include "ProcessCpu.h"
#include "ProcessIdentities.h"
#include "services/ProcessTableSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>

namespace framewell {

// Linux's process table, read from /proc without running a tool, at a cost that follows what changes
// on the machine rather than what runs on it.
//
// A read lists /proc once (ProcListing), or not at all while no pid has been given out since the last
// listing (but at least every `listingPeriod` seconds); what each process runs is read when it appears and
// kept (ProcessIdentities), and its CPU is read only where the selection wants it (ProcessCpu). %CPU is what
// ps prints on a Mac, recent load: Linux's own ps divides a process's CPU time by its whole life instead,
// so an app that was busy once would read as busy long after. The kernel's threads are left out (no app
// runs in them; they are half the table of an idle desktop), and so are the processes that end while
// the table is read. No descriptor stays open between reads.
class ProcProcessTable final : public ProcessTableSource {
public:
    struct Options {
        std::filesystem::path procRoot = "/proc";
        // Seconds on the clock of the start times in /proc (CLOCK_BOOTTIME), and a pause on that clock;
        // none: the table's own, which stop() cuts short.
        std::function<double()> clock = bootClock;
        std::function<void(double seconds)> sleep = {};
        double shortWindow = 0.5;
        double longestWindow = 6;
        std::uint64_t ticksPerSecond = clockTicksPerSecond();
        // A table of more processes is not read (could not be read), rather than growing without bound.
        std::size_t processLimit = std::size_t{1} << 18;
        // How long a new process is watched for running another program, and how often an older one is.
        double youngLife = 30;
        double recheckPeriod = 60;
        // The longest a listing is kept while no pid is given out: the pids may have gone full circle.
        double listingPeriod = 120;
    };

    ProcProcessTable();
    explicit ProcProcessTable(Options options);

    std::optional<ProcessTableReading> read(const CpuSelection& selection) override;
    // Ends a read under way at its next step (a listing, the reading of commands, the wait for a second
    // count), and every read after, with nothing.
    void stop() override;

    static double bootClock();
    static std::uint64_t clockTicksPerSecond();

private:
    // The listing to read this time: the kept one while no pid was given out since, else a new one.
    const std::vector<ProcListing::Entry>* listing(int procFolder, double now);
    // Waits `seconds`, or less once stop() is called.
    void pause(double seconds);

    std::mutex mutex_;
    std::mutex stopMutex_; // apart from mutex_, which a read holds while it waits
    std::condition_variable stopping_;
    std::atomic<bool> stopped_ = false; // also read by the listing and the identities, which end early on it
    const Options options_;
    std::uint64_t reads_ = 0;
    std::optional<std::vector<ProcListing::Entry>> listing_;
    std::optional<std::int64_t> listedLastPid_;
    double listedAt_ = 0;
    ProcessIdentities identities_;
    ProcessCpu cpu_;
};

} // namespace framewell
