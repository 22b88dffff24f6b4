#include "ProcProcessTable.h"

#include "model/PsTableText.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace framewell {

namespace {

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

ProcProcessTable::ProcProcessTable(Options options)
    : options_(std::move(options)),
      identities_(ProcessIdentities::Options{.youngLife = options_.youngLife,
                                             .recheckPeriod = options_.recheckPeriod,
                                             .ticksPerSecond = options_.ticksPerSecond}),
      cpu_(ProcessCpu::Options{.clock = options_.clock,
                               .sleep = [this](double seconds) { pause(seconds); },
                               .shortWindow = options_.shortWindow,
                               .longestWindow = options_.longestWindow,
                               .ticksPerSecond = options_.ticksPerSecond}) {
}

double ProcProcessTable::bootClock() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void ProcProcessTable::stop() {
    {
        const std::lock_guard lock(stopMutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
}

void ProcProcessTable::pause(double seconds) {
    if (options_.sleep) {
        options_.sleep(seconds);
        return;
    }
    std::unique_lock lock(stopMutex_);
    stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped_.load(); });
}

std::uint64_t ProcProcessTable::clockTicksPerSecond() {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? static_cast<std::uint64_t>(ticks) : 100;
}

const std::vector<ProcListing::Entry>* ProcProcessTable::listing(int procFolder, double now) {
    // Read before the listing: a process that starts in between is in the listing, and makes the next
    // read list again.
    const std::optional<std::int64_t> lastPid = ProcListing::lastPid(procFolder);
    if (listing_ && lastPid && lastPid == listedLastPid_ && now - listedAt_ < options_.listingPeriod) {
        return &*listing_;
    }
    listing_ = ProcListing::list(procFolder, options_.processLimit, &stopped_);
    listedLastPid_ = lastPid;
    listedAt_ = now;
    return listing_ ? &*listing_ : nullptr;
}

std::optional<ProcessTableReading> ProcProcessTable::read(const CpuSelection& selection) {
    const std::lock_guard lock(mutex_);
    if (stopped_) {
        return std::nullopt;
    }
    const Folder proc(::open(options_.procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (proc.fd() < 0) {
        return std::nullopt;
    }
    const double now = options_.clock();
    const std::vector<ProcListing::Entry>* listed = listing(proc.fd(), now);
    if (!listed) {
        return std::nullopt;
    }
    ++reads_;
    using Identity = ProcessIdentities::Identity;
    const std::vector<Identity*> running = identities_.update(proc.fd(), *listed, now, reads_, &stopped_);
    if (stopped_) {
        return std::nullopt; // a first read reads thousands of commands
    }
    if (identities_.size() < listing_->size()) {
        // Some have ended since they were listed: a kept listing holds them no longer.
        std::erase_if(*listing_,
                      [&](const ProcListing::Entry& entry) { return !identities_.knows(entry.pid); });
    }
    if (running.empty()) {
        return std::nullopt;
    }
    const std::uint64_t version = selection.version();
    auto selected = [&](Identity& identity) {
        if (identity.selectionVersion != version) {
            identity.selected = selection.wants(identity.text, identity.executable);
            identity.selectionVersion = version;
        }
        return identity.selected;
    };
    std::vector<ProcessCpu::Process> wanted;
    for (Identity* identity : running) {
        if (selected(*identity)) {
            wanted.push_back(ProcessCpu::Process{
                .pid = identity->pid, .startTicks = identity->startTicks, .firstRead = identity->firstRead});
        }
    }
    // Taken now: the measuring may forget processes that have ended, which `running` points to.
    const std::vector<std::int32_t> young = identities_.youngUnmeasured(running, now);
    const ProcessCpu::Reading measured = cpu_.measure(proc.fd(), reads_, wanted);
    if (stopped_) {
        return std::nullopt; // its wait was cut short: the counts measure nothing
    }

    const auto hz = static_cast<double>(options_.ticksPerSecond);
    ProcessTableReading reading{.rows = {}, .processCount = running.size()};
    reading.rows.reserve(wanted.size());
    auto row = [&](const Identity& identity, double cpu) {
        const double life = measured.countedAt - static_cast<double>(identity.startTicks) / hz;
        reading.rows.push_back(ProcessRow{
            .pid = identity.pid,
            .cpu = psCpuValue(cpu),
            .etime = psElapsedTime(static_cast<std::int64_t>(std::floor(life))),
            .command = identity.text,
            .executable = identity.executable,
        });
    };
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const auto& process = measured.processes[i];
        // Its stat line, read for the count, also tells whether it ended or runs another program now, or is
        // another process: then the pid counter was set back (or went full circle) while a listing was
        // kept, and the next read lists afresh.
        Identity* identity = nullptr;
        if (process && process->anotherProcess) {
            listing_.reset();
            identity =
                identities_.replace(proc.fd(), wanted[i].pid, process->stat, measured.countedAt, reads_);
        } else if (process) {
            identity = identities_.recheck(proc.fd(), wanted[i].pid, process->stat, measured.countedAt);
        }
        if (!identity || identity->kind != ProcessIdentities::Kind::process) {
            if (!process) {
                identities_.forget(wanted[i].pid);
            }
            --reading.processCount;
            continue;
        }
        if (!selected(*identity)) {
            continue;
        }
        row(*identity, process->cpu);
    }
    // A read that waited for its counts (the first, a single report): a young process may have become the
    // app meanwhile (a launcher's exec), which the read tells as the table did before it waited.
    if (measured.countedAt > now + options_.shortWindow / 2) {
        bool added = false;
        for (Identity* changed : identities_.recheckAgain(proc.fd(), young, measured.countedAt)) {
            if (selected(*changed)) {
                if (auto stat = readProcStat(proc.fd(), (std::to_string(changed->pid) + "/stat").c_str())) {
                    row(*changed, cpu_.overLife(*stat, measured.countedAt));
                    added = true;
                }
            }
        }
        if (added) {
            std::sort(reading.rows.begin(), reading.rows.end(),
                      [](const ProcessRow& a, const ProcessRow& b) { return a.pid < b.pid; });
        }
    }
    return reading;
}

} // namespace framewell
