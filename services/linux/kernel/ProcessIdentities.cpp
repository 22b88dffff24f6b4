/*
 * Keeps a table of what runs under each listed pid, reading as little of /proc as it can. An
 * update compares the listing with the table: an entry whose pid and inode both match is taken as
 * known and rechecked only when due, while the others are identified from their stat lines or the
 * list of kernel threads. Entries missing from the listing are then dropped, helper switches are
 * looked up, and pointers into the table are returned for the running processes. Between updates,
 * single entries can be rechecked or replaced.
 */
#include "ProcessIdentities.h"

#include "model/PsTableText.h"
#include "ProcessCommand.h"

#include <algorithm>

namespace framewell {

namespace {

std::string statName(std::int32_t pid) {
    return std::to_string(pid) + "/stat";
}

} // namespace

void ProcessIdentities::readCommand(int procFolder, std::int32_t pid, const ProcStat& stat,
                                    Identity& identity) const {
    const ProcessCommand command = ProcessCommand::read(procFolder, std::to_string(pid) + "/", stat);
    identity.path = command.path();
    identity.text = command.text();
    identity.executable = command.executable().empty() || command.executable() == command.path()
                              ? ""
                              : psCommandText(command.executable());
    // The helper switch and the selection belonged to the former command, so both have to be
    // worked out again for this one.
    identity.helperChecked = false;
    identity.selectionVersion.reset();
}

ProcessIdentities::Identity ProcessIdentities::fresh(int procFolder, std::int32_t pid, std::uint64_t inode,
                                                     const ProcStat& stat, double now,
                                                     std::uint64_t update) const {
    Identity identity{
        .pid = pid,
        .inode = inode,
        .kind = stat.isKernelThread() ? Kind::kernelThread
                : stat.hasEnded()     ? Kind::ended
                                      : Kind::process,
        .startTicks = stat.startTicks,
        .parentPid = stat.parentPid,
        .commandName = stat.commandName,
        .firstRead = update,
        .lastSeen = update,
        .checkedAt = now,
    };
    // Kernel threads and ended processes keep an empty path and text, which spares the reads of
    // their links and arguments.
    if (identity.kind == Kind::process) {
        readCommand(procFolder, pid, stat, identity);
    }
    return identity;
}

// Pid 2 must be a kernel thread with parent 0 before the list is asked for, because inside a pid
// namespace that number can belong to an ordinary process. The result points into kernelList_ and
// holds until the next call; null means every unknown pid needs its own stat read.
const std::vector<std::int32_t>* ProcessIdentities::kernelThreads(int procFolder) {
    auto two = known_.find(2);
    const bool kthreadd =
        two != known_.end() ? two->second.kind == Kind::kernelThread && two->second.parentPid == 0 : [&] {
            auto stat = readProcStat(procFolder, "2/stat");
            return stat && stat->isKernelThread() && stat->parentPid == 0;
        }();
    kernelList_ = kthreadd ? ProcListing::kernelThreads(procFolder) : std::nullopt;
    return kernelList_ ? &*kernelList_ : nullptr;
}

void ProcessIdentities::identify(int procFolder, const ProcListing::Entry& entry,
                                 const std::vector<std::int32_t>* kernel, double now, std::uint64_t update) {
    // The binary search needs the list in ascending order. A hit is stored without reading the
    // stat line, so its start time and command name stay at their defaults; that is why the start
    // time comparison further down leaves kernel threads out.
    if (kernel && std::binary_search(kernel->begin(), kernel->end(), entry.pid)) {
        known_.insert_or_assign(entry.pid, Identity{.pid = entry.pid,
                                                    .inode = entry.inode,
                                                    .kind = Kind::kernelThread,
                                                    .parentPid = 2,
                                                    .firstRead = update,
                                                    .lastSeen = update,
                                                    .checkedAt = now});
        return;
    }
    auto it = known_.find(entry.pid);
    auto stat = readProcStat(procFolder, statName(entry.pid).c_str());
    if (!stat) {
        if (it != known_.end()) {
            known_.erase(it); // ended since it was listed
        }
        return;
    }
    // Its folder made again, not another process.
    if (it != known_.end() && it->second.kind != Kind::kernelThread &&
        it->second.startTicks == stat->startTicks) {
        // Both fields are set before the recheck, which may erase the entry and leave the iterator
        // dangling. Without the new lastSeen, the update would drop the entry at its end.
        it->second.inode = entry.inode;
        it->second.lastSeen = update;
        recheck(procFolder, entry.pid, *stat, now);
        return;
    }
    known_.insert_or_assign(entry.pid, fresh(procFolder, entry.pid, entry.inode, *stat, now, update));
}

// Brings a known entry up to date with a stat line just read. Null means that the pid is unknown
// or that its entry no longer fits and was erased, which also ends any pointer to it from an
// earlier update.
ProcessIdentities::Identity* ProcessIdentities::recheck(int procFolder, std::int32_t pid,
                                                        const ProcStat& stat, double now) {
    auto it = known_.find(pid);
    if (it == known_.end()) {
        return nullptr;
    }
    Identity& identity = it->second;
    if (stat.startTicks != identity.startTicks || stat.isKernelThread()) {
        known_.erase(it); // seen afresh at the next listing
        return nullptr;
    }
    identity.checkedAt = now;
    if (stat.hasEnded()) {
        // Nothing here turns an ended entry back into a process, and the command it last had stays
        // in place.
        identity.kind = Kind::ended;
    } else if (identity.kind == Kind::process && stat.commandName != identity.commandName) {
        // A new command name is the sign that the process runs another program or renamed itself.
        // The path is read again only then, and the raised counter lets recheckAgain tell this
        // case from a recheck that found nothing new.
        identity.commandName = stat.commandName;
        identity.parentPid = stat.parentPid;
        readCommand(procFolder, pid, stat, identity);
        ++identity.changes;
    }
    return &identity;
}

// Overwrites whatever was known of the pid. When the next listing brings the new inode, identify
// finds the same start time and keeps this identity, changing only the inode.
ProcessIdentities::Identity* ProcessIdentities::replace(int procFolder, std::int32_t pid,
                                                        const ProcStat& stat, double now,
                                                        std::uint64_t update) {
    auto it = known_.find(pid);
    // The folder's inode is the old one's until the next listing, which tells it afresh.
    const std::uint64_t inode = it != known_.end() ? it->second.inode : 0;
    return &known_.insert_or_assign(pid, fresh(procFolder, pid, inode, stat, now, update)).first->second;
}

std::vector<std::int32_t> ProcessIdentities::youngUnmeasured(const std::vector<Identity*>& running,
                                                             double now) const {
    std::vector<std::int32_t> pids;
    const auto hz = static_cast<double>(options_.ticksPerSecond);
    for (const Identity* identity : running) {
        // At 100 ticks a second, a start at tick 5000 is second 50, so at 50.4 the process is 0.4
        // s old.
        if (!identity->selected &&
            now - static_cast<double>(identity->startTicks) / hz < options_.youngLife) {
            pids.push_back(identity->pid);
        }
    }
    return pids;
}

std::vector<ProcessIdentities::Identity*>
ProcessIdentities::recheckAgain(int procFolder, const std::vector<std::int32_t>& pids, double now) {
    std::vector<Identity*> changed;
    for (std::int32_t pid : pids) {
        auto it = known_.find(pid);
        if (it == known_.end() || it->second.kind != Kind::process) {
            continue;
        }
        // The counter is copied first because recheck may erase the entry that the iterator points
        // to.
        const std::uint64_t changes = it->second.changes;
        auto stat = readProcStat(procFolder, statName(pid).c_str());
        Identity* rechecked = stat ? recheck(procFolder, pid, *stat, now) : nullptr;
        if (rechecked && rechecked->kind == Kind::process && rechecked->changes != changes) {
            changed.push_back(rechecked);
        }
    }
    return changed;
}

// Decides whether a known process is worth another stat read. Young ones are read at each update
// and cost no budget; older ones wait out recheckPeriod and share the budget of one update. With a
// budget of 2 and five overdue, the first two listed are read, and the rest stay overdue for later
// updates because their checkedAt has not moved.
bool ProcessIdentities::due(const Identity& identity, double now, std::size_t& budget) const {
    if (identity.kind != Kind::process || identity.selected) {
        return false;
    }
    const double life =
        now - static_cast<double>(identity.startTicks) / static_cast<double>(options_.ticksPerSecond);
    if (life < options_.youngLife) {
        return true;
    }
    if (now - identity.checkedAt < options_.recheckPeriod || budget == 0) {
        return false;
    }
    --budget;
    return true;
}

// A helper runs the executable of the process that started it (a browser's or an Electron app's main
// process, or its zygote); the arguments of every other process stay unread.
void ProcessIdentities::checkHelpers(int procFolder, const std::vector<Identity*>& running) {
    for (Identity* identity : running) {
        if (identity->helperChecked) {
            continue;
        }
        // Set before the parent is looked at, so a process that turns out not to be a helper is
        // not examined again until its command changes.
        identity->helperChecked = true;
        auto parent = known_.find(identity->parentPid);
        if (parent == known_.end() || parent->second.kind != Kind::process ||
            parent->second.path != identity->path) {
            continue;
        }
        // Starting from the path already known avoids reading the executable link again; only the
        // arguments are read. With no switch among them, the text is the path alone.
        ProcessCommand command = ProcessCommand::named(identity->path);
        command.readHelperSwitch(procFolder, std::to_string(identity->pid) + "/");
        identity->text = command.text();
    }
}

std::vector<ProcessIdentities::Identity*>
ProcessIdentities::update(int procFolder, const std::vector<ProcListing::Entry>& listed, double now,
                          std::uint64_t update, const std::atomic<bool>* stop) {
    std::vector<const ProcListing::Entry*> unknown;
    std::vector<std::int32_t> toCheck;
    std::size_t budget = options_.recheckBudget;
    for (const ProcListing::Entry& entry : listed) {
        auto it = known_.find(entry.pid);
        if (it == known_.end() || it->second.inode != entry.inode) {
            unknown.push_back(&entry);
            continue;
        }
        it->second.lastSeen = update;
        if (due(it->second, now, budget)) {
            toCheck.push_back(entry.pid);
        }
    }
    // One listing of the kernel threads replaces a stat read for each, which pays off only when
    // many pids are unknown, as on a first update.
    const std::vector<std::int32_t>* kernel =
        unknown.size() >= kernelListWorth ? kernelThreads(procFolder) : nullptr;
    for (const ProcListing::Entry* entry : unknown) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            return {}; // the rest is read by a later update
        }
        identify(procFolder, *entry, kernel, now, update);
    }
    // A stat line that can no longer be read means the process ended after it was listed.
    for (std::int32_t pid : toCheck) {
        if (auto stat = readProcStat(procFolder, statName(pid).c_str())) {
            recheck(procFolder, pid, *stat, now);
        } else {
            known_.erase(pid);
        }
    }
    // Whatever the listing did not mention still carries an older update number.
    std::erase_if(known_, [&](const auto& entry) { return entry.second.lastSeen != update; });
    // The pointers are collected only now, after the insertions and erasures, so none refers to a
    // dropped entry. They follow the order of the listing.
    std::vector<Identity*> running;
    running.reserve(listed.size());
    for (const ProcListing::Entry& entry : listed) {
        auto it = known_.find(entry.pid);
        if (it != known_.end() && it->second.kind == Kind::process) {
            running.push_back(&it->second);
        }
    }
    // Runs once the whole listing is in the table, since a parent may be listed after its child.
    checkHelpers(procFolder, running);
    return running;
}

} // namespace framewell
