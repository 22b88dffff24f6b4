#include "ProcProcessTable.h"

#include "model/PsTableText.h"

#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <thread>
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
                               .sleep = options_.sleep,
                               .shortWindow = options_.shortWindow,
                               .longestWindow = options_.longestWindow,
                               .ticksPerSecond = options_.ticksPerSecond}) {
}

double ProcProcessTable::bootClock() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void ProcProcessTable::sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::uint64_t ProcProcessTable::clockTicksPerSecond() {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? static_cast<std::uint64_t>(ticks) : 100;
}

std::optional<ProcessTableReading> ProcProcessTable::read(const CpuSelection& selection) {
    const std::lock_guard lock(mutex_);
    const Folder proc(::open(options_.procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (proc.fd() < 0) {
        return std::nullopt;
    }
    auto listed = ProcListing::list(proc.fd(), options_.processLimit);
    if (!listed) {
        return std::nullopt;
    }
    ++reads_;
    using Identity = ProcessIdentities::Identity;
    const std::vector<Identity*> running = identities_.update(proc.fd(), *listed, options_.clock(), reads_);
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
    const ProcessCpu::Reading measured = cpu_.measure(proc.fd(), reads_, wanted);

    const auto hz = static_cast<double>(options_.ticksPerSecond);
    ProcessTableReading reading{.rows = {}, .processCount = running.size()};
    reading.rows.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const auto& process = measured.processes[i];
        // Its stat line, read for the count, also tells whether it ended or runs another program now.
        Identity* identity =
            process ? identities_.recheck(proc.fd(), wanted[i].pid, process->stat, measured.countedAt)
                    : nullptr;
        if (!identity || identity->kind != ProcessIdentities::Kind::process) {
            --reading.processCount;
            continue;
        }
        if (!selected(*identity)) {
            continue;
        }
        const double life = measured.countedAt - static_cast<double>(identity->startTicks) / hz;
        reading.rows.push_back(ProcessRow{
            .pid = identity->pid,
            .cpu = psCpuValue(process->cpu),
            .etime = psElapsedTime(static_cast<std::int64_t>(std::floor(life))),
            .command = identity->text,
            .executable = identity->executable,
        });
    }
    return reading;
}

} // namespace framewell
