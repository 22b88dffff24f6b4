/*
 * Turns CPU tick counts from stat lines into percentages, for a whole list of processes in one
 * pass. A first loop looks for an earlier count of each process to measure against, or settles on
 * its whole life, or takes a first count now. One shared wait then makes the recent counts old
 * enough, and a second loop reads the stat lines again and computes the values. The new counts and
 * the time of the read are kept in the object, so later calls can often do without the wait.
 */
#include "ProcessCpu.h"

#include <algorithm>
#include <string>

namespace framewell {

namespace {

std::optional<ProcStat> statOf(int procFolder, const ProcessCpu::Process& process) {
    return readProcStat(procFolder, (std::to_string(process.pid) + "/stat").c_str());
}

} // namespace

// With 100 ticks a second, 25 ticks used over 0.5 s give 100 * 25 / 100 / 0.5 = 50 %. Without an
// earlier count, a start at tick 1000 is second 10, so 50 ticks used by second 12 give 25 %. A
// tick count that went backwards, or an interval of zero, gives 0.
double ProcessCpu::percent(const ProcStat& stat, const std::optional<Count>& earlier, double now) const {
    const auto hz = static_cast<double>(options_.ticksPerSecond);
    double used = 0;
    if (earlier) {
        const double interval = now - earlier->time;
        const std::uint64_t ticks = stat.cpuTicks >= earlier->ticks ? stat.cpuTicks - earlier->ticks : 0;
        used = interval > 0 ? 100 * static_cast<double>(ticks) / hz / interval : 0;
    } else {
        // Its whole life lies within the interval. A life shorter than one tick is one tick, the
        // resolution of both counts.
        const double life = std::max(now - static_cast<double>(stat.startTicks) / hz, 1 / hz);
        used = 100 * static_cast<double>(stat.cpuTicks) / hz / life;
    }
    // The counts and the clock disagree by up to a tick at each end, which over half a second is 4 % of a
    // core: no thread runs more than all the time.
    return std::min(used, 100.0 * std::max<std::uint32_t>(stat.threads, 1));
}

ProcessCpu::Reading ProcessCpu::measure(int procFolder, std::uint64_t read,
                                        const std::vector<Process>& processes) {
    double now = options_.clock();
    const auto stale = [&](double time) { return now - time > options_.longestWindow; };
    while (!reads_.empty() && stale(reads_.front().time)) {
        reads_.pop_front();
    }
    const std::optional<std::uint64_t> oldestRead =
        reads_.empty() ? std::nullopt : std::optional(reads_.front().read);

    const std::size_t count = processes.size();
    std::vector<std::optional<Count>> earlier(count);
    std::vector<bool> overLife(count, false);
    std::vector<bool> gone(count, false);
    std::vector<std::size_t> afresh;
    double waitUntil = now;
    for (std::size_t i = 0; i < count; ++i) {
        const Process& process = processes[i];
        auto known = counts_.find(process.pid);
        // A different start time under the same pid means another process, whose ticks must not be
        // subtracted from this one's.
        if (known != counts_.end() && known->second.startTicks == process.startTicks) {
            std::deque<Count>& counts = known->second.counts;
            std::erase_if(counts, [&](const Count& c) { return stale(c.time); });
            // Searching from the newest end finds the shortest window that is still long enough,
            // so the value reflects recent use.
            auto old = std::find_if(counts.rbegin(), counts.rend(),
                                    [&](const Count& c) { return now - c.time >= options_.shortWindow; });
            if (old != counts.rend()) {
                earlier[i] = *old;
                continue;
            }
            if (!counts.empty()) {
                earlier[i] = counts.back();
                // With a shortWindow of 0.5 s, a count taken 0.2 s ago needs only 0.3 s more. The
                // latest such moment wins, so one wait is enough for the whole list.
                waitUntil = std::max(waitUntil, counts.back().time + options_.shortWindow);
                continue;
            }
        }
        // Being first listed after a remembered read bounds the age of the process, so its life
        // can serve as the interval without a wait.
        if (oldestRead && process.firstRead > *oldestRead) {
            overLife[i] = true;
        } else {
            afresh.push_back(i);
        }
    }
    if (!afresh.empty()) {
        for (std::size_t i : afresh) {
            auto stat = statOf(procFolder, processes[i]);
            if (stat && stat->startTicks == processes[i].startTicks) {
                earlier[i] = Count{.time = now, .ticks = stat->cpuTicks};
            } else {
                gone[i] = true; // or another's now, which the next read lists
            }
        }
        waitUntil = std::max(waitUntil, now + options_.shortWindow);
    }
    if (waitUntil > now) {
        options_.sleep(waitUntil - now);
        // The clock is read again because a sleep may overrun, and the percentages divide by the
        // time that really passed.
        now = options_.clock();
    }

    Reading reading{.countedAt = now, .processes = std::vector<std::optional<Measured>>(count)};
    std::unordered_map<std::int32_t, Counts> kept;
    kept.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Process& process = processes[i];
        auto stat = gone[i] ? std::nullopt : statOf(procFolder, process);
        if (!stat) {
            continue;
        }
        // The pid can change hands during the wait as well. The earlier count is then dropped and
        // the newcomer is measured over its own life.
        const bool another = stat->startTicks != process.startTicks;
        const double cpu = percent(*stat, another || overLife[i] ? std::nullopt : earlier[i], now);
        Counts counts{.startTicks = stat->startTicks, .counts = {}};
        if (auto known = counts_.find(process.pid);
            known != counts_.end() && known->second.startTicks == stat->startTicks) {
            counts.counts = std::move(known->second.counts);
        }
        counts.counts.push_back(Count{.time = now, .ticks = stat->cpuTicks});
        while (counts.counts.size() > countsKept) {
            counts.counts.pop_front();
        }
        kept.insert_or_assign(process.pid, std::move(counts));
        reading.processes[i] = Measured{.cpu = cpu, .stat = std::move(*stat), .anotherProcess = another};
    }
    // Replacing the map forgets whatever was not counted in this call, ended processes included.
    counts_ = std::move(kept);
    reads_.push_back(ReadTime{.read = read, .time = now});
    while (reads_.size() > countsKept) {
        reads_.pop_front();
    }
    return reading;
}

} // namespace framewell
