/*
 * Builds one row per running process, with its recent CPU load, elapsed time and command text,
 * from two listings taken some time apart. A read takes a kept sample as its starting point, or
 * makes one and waits, then lists the processes again and works out the difference. Command texts
 * are looked up before the rows are built, because the rows take them from that cache. The new
 * counts then become a sample for later reads. One mutex guards the samples, the cache and the
 * listing for a whole read, while stopping goes through a separate mutex and an atomic flag and so
 * can interrupt a read that is waiting.
 */
#include "ProcProcessTable.h"

#include "model/PsTableText.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace framewell {

namespace {

constexpr std::size_t samplesKept = 8;

// Closes the descriptor on each return path of read(); it can't be copied, so no descriptor is
// closed twice.
class Folder {
public:
    explicit Folder(int fd) : fd_(fd) {}
    ~Folder() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

ProcProcessTable::ProcProcessTable() : ProcProcessTable(Options{}) {
}

// The listing takes its settings from `options_`, as the parameter has been moved from by then;
// this needs `options_` declared before `listing_`.
ProcProcessTable::ProcProcessTable(Options options)
    : options_(std::move(options)), listing_(options_.keepStatFiles, options_.processLimit) {
}

double ProcProcessTable::bootClock() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void ProcProcessTable::stop() {
    {
        // Setting the flag under the mutex keeps pause() from missing the wake-up between testing
        // the flag and going to sleep. The flag is never cleared, so every later read gives
        // nothing.
        std::lock_guard lock(stopMutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
}

bool ProcProcessTable::pause(double seconds) {
    // A sleep given in the options runs to its end; a stop is noticed only after it.
    if (options_.sleep) {
        options_.sleep(seconds);
    } else {
        std::unique_lock lock(stopMutex_);
        stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped_.load(); });
    }
    return !stopped_;
}

std::uint64_t ProcProcessTable::clockTicksPerSecond() {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? static_cast<std::uint64_t>(ticks) : 100;
}

ProcProcessTable::Sample ProcProcessTable::sampleOf(const std::vector<Listed>& listed, double time) {
    Sample sample{.time = time, .counts = {}};
    sample.counts.reserve(listed.size());
    for (const Listed& process : listed) {
        // The listing's pid order is kept, since cpuPercent() finds a pid here by binary search.
        sample.counts.push_back(Counted{process.pid, process.stat.startTicks, process.stat.cpuTicks});
    }
    return sample;
}

ProcessCommand ProcProcessTable::commandOf(int procFolder, const Listed& process) {
    const ProcStat& stat = process.stat;
    if (stat.isKernelThread()) {
        return ProcessCommand::named(stat.commandName);
    }
    return ProcessCommand::read(procFolder, std::to_string(process.pid) + "/", stat);
}

bool ProcProcessTable::learnCommands(int procFolder, const std::vector<Listed>& listed) {
    ++generation_;
    for (const Listed& process : listed) {
        if (stopped_.load(std::memory_order_relaxed)) {
            return false; // a first read reads thousands of commands
        }
        const ProcStat& stat = process.stat;
        auto it = known_.find(process.pid);
        // A different start time means the pid went to another process. The replaced entry has
        // `helperChecked` reset, so the helper test below runs again too.
        if (it == known_.end() || it->second.startTicks != stat.startTicks ||
            it->second.commandName != stat.commandName) {
            const ProcessCommand command = commandOf(procFolder, process);
            Known known{.startTicks = stat.startTicks,
                        .commandName = stat.commandName,
                        .path = command.path(),
                        .text = command.text(),
                        .helperChecked = stat.isKernelThread(),
                        .generation = 0};
            it = known_.insert_or_assign(process.pid, std::move(known)).first;
        }
        it->second.generation = generation_;
    }
    // Entries without this read's generation belong to processes no longer listed. This second
    // step needs the loop above finished, as does the helper loop, where a parent may come after
    // its child.
    std::erase_if(known_, [&](const auto& entry) { return entry.second.generation != generation_; });
    // A helper runs the executable of the process that started it (a browser's or an Electron app's main
    // process, or its zygote); the arguments of every other process stay unread.
    for (const Listed& process : listed) {
        Known& known = known_.at(process.pid);
        if (known.helperChecked) {
            continue;
        }
        known.helperChecked = true;
        auto parent = known_.find(process.stat.parentPid);
        if (parent == known_.end() || parent->second.path != known.path) {
            continue;
        }
        ProcessCommand command = ProcessCommand::named(known.path);
        command.readHelperSwitch(procFolder, std::to_string(process.pid) + "/");
        known.text = command.text();
    }
    return true;
}

const ProcProcessTable::Sample* ProcProcessTable::baseline(double now) const {
    // Searches from the newest back: with samples at 5 and 9.8, a read at 10 and a window of 0.5,
    // the one at 9.8 is too recent and the one at 5 is taken.
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
        if (now - it->time >= options_.shortWindow) {
            return &*it;
        }
    }
    return nullptr;
}

double ProcProcessTable::cpuPercent(const Listed& process, const Sample& earlier, double now) const {
    const auto hz = static_cast<double>(options_.ticksPerSecond);
    const ProcStat& stat = process.stat;
    auto it = std::lower_bound(earlier.counts.begin(), earlier.counts.end(), process.pid,
                               [](const Counted& counted, std::int32_t pid) { return counted.pid < pid; });
    if (it != earlier.counts.end() && it->pid == process.pid && it->startTicks == stat.startTicks) {
        const double interval = now - earlier.time;
        // A count below the earlier one gives 0 instead of wrapping round to a huge unsigned
        // number.
        const std::uint64_t used =
            stat.cpuTicks >= it->cpuTicks ? stat.cpuTicks - it->cpuTicks : 0;
        // For example, 25 ticks at 100 a second over 0.5 seconds are 50 %.
        return interval > 0 ? 100 * static_cast<double>(used) / hz / interval : 0;
    }
    // Started since: its whole life lies within the interval. A life shorter than one tick is one tick, the
    // resolution of both counts.
    const double life = std::max(now - static_cast<double>(stat.startTicks) / hz, 1 / hz);
    // `now` is taken before the listing, so a process started in between could have a life of zero
    // or less; the minimum of one tick keeps the divisor positive.
    return 100 * static_cast<double>(stat.cpuTicks) / hz / life;
}

std::optional<std::vector<ProcessRow>> ProcProcessTable::read() {
    const std::lock_guard lock(mutex_);
    if (stopped_) {
        return std::nullopt;
    }
    const Folder proc(::open(options_.procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (proc.fd() < 0) {
        return std::nullopt;
    }
    double now = options_.clock();
    // Dropped before the test for polling, so a read after a long pause starts over like a first
    // one.
    std::erase_if(samples_, [&](const Sample& s) { return now - s.time > options_.longestWindow; });
    // Watching the kernel's threads pays from the second of a series of reads on (polling), not for one
    // report.
    const bool polling = !samples_.empty();
    if (samples_.empty()) {
        auto first = listing_.list(proc.fd(), false, &stopped_);
        if (!first) {
            return std::nullopt;
        }
        samples_.push_back(sampleOf(*first, now));
    }
    const Sample* earlier = baseline(now);
    if (!earlier) {
        // With the newest sample 0.2 seconds old and a window of 0.5, this waits 0.3; after a
        // sample made just above, it waits the full window.
        if (!pause(options_.shortWindow - (now - samples_.back().time))) {
            return std::nullopt;
        }
        earlier = &samples_.back();
    }
    // Read again because the wait has moved time on, and before the listing, as for the first
    // sample, so that both times stand in the same relation to their counts.
    now = options_.clock();
    auto listed = listing_.list(proc.fd(), polling, &stopped_);
    if (!listed) {
        return std::nullopt;
    }
    if (!learnCommands(proc.fd(), *listed)) {
        return std::nullopt;
    }

    const auto hz = static_cast<double>(options_.ticksPerSecond);
    std::vector<ProcessRow> rows;
    rows.reserve(listed->size());
    for (const Listed& process : *listed) {
        const double life = now - static_cast<double>(process.stat.startTicks) / hz;
        rows.push_back(ProcessRow{
            .pid = process.pid,
            .cpu = psCpuValue(cpuPercent(process, *earlier, now)),
            .etime = psElapsedTime(static_cast<std::int64_t>(std::floor(life))),
            .command = known_.at(process.pid).text,
        });
    }
    // Added only once the rows are done: `earlier` points into `samples_`, and the trimming below
    // could remove what it points to.
    samples_.push_back(sampleOf(*listed, now));
    while (samples_.size() > samplesKept) {
        samples_.pop_front();
    }
    return rows;
}

} // namespace framewell
