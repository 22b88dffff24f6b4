#pragma once

#include "ProcListing.h"
#include "ProcStat.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace framewell {

// What each process in /proc is and runs, read once, when it appears, and kept by pid and start time: a
// poll opens no file of the processes it knows but of a bounded few it looks at again (below).
//
// A process appears when its pid is listed with a folder inode not seen before (ProcListing): its stat
// line is read (its start time, its command name, whether it is the kernel's), then its command
// (ProcessCommand). A new inode for a pid whose stat line gives the same start time is the same process.
// The kernel's own threads are told apart by kthreadd's list of children where it pays (many new pids,
// as at the first read) and pid 2 is kthreadd; else by their stat lines.
//
// A process may run another program under its pid and start time (exec), which no listing shows: its
// stat line is read again at every read during its first `youngLife` seconds, when launchers (a script,
// snap-confine, a Flatpak sandbox) exec the app, and after that at least every `recheckPeriod` seconds,
// at most `recheckBudget` processes a read (on a machine of thousands of processes the period grows, and
// the cost of a poll stays bounded). A process whose stat line is read for its CPU anyway is checked
// then (see recheck). A process that has ended but is not reaped is marked so when its stat line is next
// read.
class ProcessIdentities {
public:
    struct Options {
        double youngLife = 30;
        double recheckPeriod = 60;
        std::size_t recheckBudget = 32;
        std::uint64_t ticksPerSecond = 100;
    };

    enum class Kind { process, kernelThread, ended };

    struct Identity {
        std::int32_t pid = 0;
        std::uint64_t inode = 0;
        Kind kind = Kind::process;
        std::uint64_t startTicks = 0;
        std::int32_t parentPid = 0;
        std::string commandName = {};
        std::string path = {};       // ProcessCommand::path
        std::string text = {};       // the command as the table shows it (with a helper's switch)
        std::string executable = {}; // ProcessCommand::executable, where it is not `path`
        std::uint64_t firstRead = 0; // the update that first saw this process
        std::uint64_t lastSeen = 0;  // the update that last listed it
        std::uint64_t changes = 0;   // counts the times it was seen to run another program
        double checkedAt = 0;        // when its stat line was last read
        bool helperChecked = false;
        // Left to the table: whether the CPU of this process is wanted, and for which selection.
        bool selected = false;
        std::optional<std::uint64_t> selectionVersion = {};
    };

    explicit ProcessIdentities(Options options) : options_(options) {}

    // Brings the processes up to date with `listed`, read from `procFolder` at boot-clock time `now`, in
    // update number `update` (increasing). Returns the processes that run, in the listing's order (the
    // kernel's threads and ended ones left out); the pointers hold until the next update. Once `stop`
    // holds true it reads no more, and returns nothing.
    std::vector<Identity*> update(int procFolder, const std::vector<ProcListing::Entry>& listed, double now,
                                  std::uint64_t update, const std::atomic<bool>* stop = nullptr);

    // A stat line read since for process `pid` (for its CPU): marks it ended, or reads its command again
    // when it runs another program. Nothing, and the process forgotten, when the line is another
    // process's (the pid was given out again).
    Identity* recheck(int procFolder, std::int32_t pid, const ProcStat& stat, double now);

    // The young processes among `running` that are not measured, by pid.
    std::vector<std::int32_t> youngUnmeasured(const std::vector<Identity*>& running, double now) const;
    // Reads again the stat lines of processes `pids` (youngUnmeasured's): after a read that waited, a
    // launcher may have run the app in their place meanwhile. Returns those that run another program now.
    std::vector<Identity*> recheckAgain(int procFolder, const std::vector<std::int32_t>& pids, double now);

    // A process found to have ended since it was listed.
    void forget(std::int32_t pid) { known_.erase(pid); }
    // The process that a stat line read since shows under `pid`, where the pid has been given to another
    // process since it was listed: what it runs, read now.
    Identity* replace(int procFolder, std::int32_t pid, const ProcStat& stat, double now,
                      std::uint64_t update);
    // The processes known, the kernel's threads and ended ones included: as many as the pids of the
    // latest listing that are still there.
    std::size_t size() const { return known_.size(); }
    bool knows(std::int32_t pid) const { return known_.contains(pid); }

    // Fewer new pids than this are read one stat line each rather than through kthreadd's list.
    static constexpr std::size_t kernelListWorth = 8;

private:
    Identity fresh(int procFolder, std::int32_t pid, std::uint64_t inode, const ProcStat& stat, double now,
                   std::uint64_t update) const;
    void readCommand(int procFolder, std::int32_t pid, const ProcStat& stat, Identity& identity) const;
    void identify(int procFolder, const ProcListing::Entry& entry, const std::vector<std::int32_t>* kernel,
                  double now, std::uint64_t update);
    bool due(const Identity& identity, double now, std::size_t& budget) const;
    const std::vector<std::int32_t>* kernelThreads(int procFolder);
    void checkHelpers(int procFolder, const std::vector<Identity*>& running);

    const Options options_;
    std::unordered_map<std::int32_t, Identity> known_;
    std::optional<std::vector<std::int32_t>> kernelList_;
};

} // namespace framewell
