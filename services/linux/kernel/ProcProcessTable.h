#pragma once

#include "ProcessCommand.h"
#include "ProcListing.h"
#include "services/ProcessTableSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace framewell {

// Linux's process table, read from /proc in one pass without running a tool.
//
// %CPU is what ps prints on a Mac, recent load: the CPU time a process used since an earlier reading,
// over the time between the two (one core is 100 %). Linux's own ps divides a process's CPU time by its
// whole life instead, so an app that was busy once would read as busy long after. Each read keeps its
// counts; the next read measures against the newest earlier one that is at least `shortWindow` old and at
// most `longestWindow` (the polling interval, with room for a late tick). Without one (the first read, a
// single report, a pause longer than that) the read counts, waits `shortWindow` and counts again; after a
// reading that is too recent it waits only for the rest of `shortWindow`. A process that started since
// the earlier reading is measured over its life; a pid that was given to another process in between
// (another start time) is a new process. Counts are in clock ticks (100 a second), so over the half
// second of a first reading a value is a multiple of 2 %; over a 5-second poll, of 0.2 %.
//
// The processes are those of a ProcListing: it costs one read call per process, and leaves out the
// kernel's threads (no app runs in them; they are half the table of an idle desktop, and each row costs
// every scan its matching) and the processes that end while the table is read. The command
// (ProcessCommand) is read for a process the first time it is seen, and again when its command name
// changes (it ran another program).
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
        // Whether stat files stay open between reads: only files of the kernel's follow their process.
        bool keepStatFiles = true;
    };

    ProcProcessTable();
    explicit ProcProcessTable(Options options);

    std::optional<std::vector<ProcessRow>> read() override;
    void stop() override;

    static double bootClock();
    static std::uint64_t clockTicksPerSecond();

private:
    struct Counted {
        std::int32_t pid;
        std::uint64_t startTicks;
        std::uint64_t cpuTicks;
    };
    struct Sample {
        double time;
        std::vector<Counted> counts; // by pid, as a listing is
    };
    struct Known {
        std::uint64_t startTicks;
        std::string commandName;
        std::string path;
        std::string text;
        bool helperChecked = false;
        std::uint64_t generation = 0; // of the last read that saw it
    };
    using Listed = ProcListing::Entry;

    static Sample sampleOf(const std::vector<Listed>& listed, double time);
    const Sample* baseline(double now) const;
    static ProcessCommand commandOf(int procFolder, const Listed& process);
    // False when stop() cut it short.
    bool learnCommands(int procFolder, const std::vector<Listed>& listed);
    double cpuPercent(const Listed& process, const Sample& earlier, double now) const;

    // Waits `seconds`, or less once stop() is called; whether the wait was not stopped.
    bool pause(double seconds);

    std::mutex mutex_;
    const Options options_;
    std::mutex stopMutex_; // apart from mutex_, which a read holds while it waits
    std::condition_variable stopping_;
    std::atomic<bool> stopped_ = false; // also read by the listings, which end early on it
    std::deque<Sample> samples_;        // oldest first
    std::unordered_map<std::int32_t, Known> known_;
    std::uint64_t generation_ = 0;
    ProcListing listing_;
};

} // namespace framewell
