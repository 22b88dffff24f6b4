#pragma once

#include "ProcStat.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace framewell {

// The %CPU of chosen processes, as the Mac's ps prints it: the CPU time a process used since an earlier
// reading of it, over the time between the two (one core is 100 %), never more than its threads can use.
//
// Each count of a process is kept; the next read measures against its newest count that is at least
// `shortWindow` old and at most `longestWindow` (the polling interval, with room for a late tick). A
// process first listed after an earlier read is measured over its life, which lies within. Otherwise (the
// first read, a single report, a pause longer than that, or a process that was not measured before) the
// read counts it, waits `shortWindow` and counts it again; after a count that is too recent it waits only
// for the rest of `shortWindow`. One wait serves every process of a read. Counts are in clock ticks (100 a
// second), so over the half second of a first reading a value is a multiple of 2 %; over a 5-second poll,
// of 0.2 %. Only the processes of the latest read are remembered.
class ProcessCpu {
public:
    struct Options {
        std::function<double()> clock;             // seconds on the clock of /proc's start times
        std::function<void(double seconds)> sleep; // a pause on that clock
        double shortWindow = 0.5;
        double longestWindow = 6;
        std::uint64_t ticksPerSecond = 100;
    };

    struct Process {
        std::int32_t pid;
        std::uint64_t startTicks;
        std::uint64_t firstRead; // the read that first listed it
    };

    struct Measured {
        double cpu;    // unrounded
        ProcStat stat; // the stat line of the last count
        // The pid was given to another process since it was listed: this is that one, measured over its
        // life.
        bool anotherProcess = false;
    };

    struct Reading {
        double countedAt; // when the last counts were taken
        // One for each process asked about, in that order; nothing for one that has ended since it was
        // listed.
        std::vector<std::optional<Measured>> processes;
    };

    explicit ProcessCpu(Options options) : options_(std::move(options)) {}

    // Measures `processes`, listed by read number `read` (increasing from one call to the next), from
    // the open folder `procFolder` (/proc).
    Reading measure(int procFolder, std::uint64_t read, const std::vector<Process>& processes);

    // The %CPU of a process over its life, from its stat line read at `now`: for one first seen to run a
    // program it may make a finding of after the counts were taken (it ran another program meanwhile).
    double overLife(const ProcStat& stat, double now) const { return percent(stat, std::nullopt, now); }

    // The counts kept of each process, and the reads remembered: a poll and a few reads between polls.
    static constexpr std::size_t countsKept = 8;

private:
    struct Count {
        double time;
        std::uint64_t ticks;
    };
    struct Counts {
        std::uint64_t startTicks;
        std::deque<Count> counts; // oldest first
    };
    struct ReadTime {
        std::uint64_t read;
        double time;
    };

    double percent(const ProcStat& stat, const std::optional<Count>& earlier, double now) const;

    const Options options_;
    std::unordered_map<std::int32_t, Counts> counts_;
    std::deque<ReadTime> reads_; // oldest first, within longestWindow
};

} // namespace framewell
