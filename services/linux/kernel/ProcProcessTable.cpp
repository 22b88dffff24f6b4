#include "ProcProcessTable.h"

#include "model/PsTableText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace framewell {

namespace {

constexpr std::size_t samplesKept = 8;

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

std::optional<std::int32_t> pidNamed(const char* name) {
    std::int32_t pid = 0;
    const char* end = name + std::char_traits<char>::length(name);
    auto [at, error] = std::from_chars(name, end, pid);
    if (error != std::errc() || at != end || pid <= 0 || name[0] == '0' || name[0] == '+') {
        return std::nullopt;
    }
    return pid;
}

} // namespace

ProcProcessTable::ProcProcessTable() : ProcProcessTable(Options{}) {}

// Half the descriptors this process may have, and not so many that the numbers of others reach past what
// a select() elsewhere could take.
std::size_t statFilesToKeep() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 512;
    }
    return std::min<std::size_t>(static_cast<std::size_t>(limit.rlim_cur) / 2, 512);
}

ProcProcessTable::ProcProcessTable(Options options)
    : options_(std::move(options)), statFilesKept_(options_.keepStatFiles ? statFilesToKeep() : 0) {}

ProcProcessTable::~ProcProcessTable() {
    for (const auto& [pid, file] : statFiles_) {
        ::close(file.fd);
    }
    for (const auto& [pid, pidfd] : kernelThreads_) {
        ::close(pidfd);
    }
}

// A kernel thread is never a row, but its pid must still be told from a process that is given it later:
// a pid file descriptor tells when the thread ends, for all of them in one poll() per read, where reading
// their stat files would cost a call each. The stat file read after the descriptor was opened shows that
// the descriptor names that very thread (a pid is not given out again while its process lives).
void ProcProcessTable::watchKernelThread(std::int32_t pid) {
    auto it = statFiles_.find(pid);
    if (it == statFiles_.end()) {
        return;
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        return; // before Linux 5.3: its stat file is read at every read
    }
    if (!readProcStat(it->second.fd)) {
        ::close(pidfd);
        return;
    }
    ::close(it->second.fd);
    statFiles_.erase(it);
    kernelThreads_.emplace(pid, pidfd);
}

void ProcProcessTable::forgetEndedKernelThreads() {
    if (kernelThreads_.empty()) {
        return;
    }
    pollSet_.clear();
    for (const auto& [pid, pidfd] : kernelThreads_) {
        pollSet_.push_back(pollfd{.fd = pidfd, .events = POLLIN, .revents = 0});
    }
    if (::poll(pollSet_.data(), pollSet_.size(), 0) <= 0) {
        return;
    }
    for (const pollfd& watched : pollSet_) {
        if (watched.revents != 0) {
            std::erase_if(kernelThreads_, [&](const auto& entry) { return entry.second == watched.fd; });
            ::close(watched.fd);
        }
    }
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

std::optional<ProcStat> ProcProcessTable::statOf(int procFolder, const char* name, std::int32_t pid) {
    if (auto it = statFiles_.find(pid); it != statFiles_.end()) {
        if (auto stat = readProcStat(it->second.fd)) {
            it->second.generation = listing_;
            return stat;
        }
        // That process has ended; the pid may be another one's now.
        ::close(it->second.fd);
        statFiles_.erase(it);
    }
    const std::string path = std::string(name) + "/stat";
    const int fd = ::openat(procFolder, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    auto stat = readProcStat(fd);
    if (stat && statFiles_.size() + kernelThreads_.size() < statFilesKept_) {
        statFiles_.emplace(pid, StatFile{.fd = fd, .generation = listing_});
    } else {
        ::close(fd);
    }
    return stat;
}

std::optional<std::vector<ProcProcessTable::Listed>> ProcProcessTable::list(int procFolder,
                                                                            bool watchKernelThreads) {
    ++listing_;
    const int listing = ::dup(procFolder);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0) {
            ::close(listing);
        }
        return std::nullopt;
    }
    ::rewinddir(dir); // the copy shares its position with every earlier listing
    forgetEndedKernelThreads();
    std::vector<Listed> listed;
    std::size_t count = 0;
    bool tooMany = false;
    while (const dirent* entry = ::readdir(dir)) {
        auto pid = pidNamed(entry->d_name);
        if (!pid) {
            continue;
        }
        if (++count > options_.processLimit) {
            tooMany = true;
            break;
        }
        if (kernelThreads_.contains(*pid)) {
            continue;
        }
        auto stat = statOf(procFolder, entry->d_name, *pid);
        // Gone since the listing, or ended and not reaped yet: not a process that runs.
        if (!stat || stat->hasEnded()) {
            continue;
        }
        if (stat->isKernelThread()) {
            if (watchKernelThreads) {
                watchKernelThread(*pid);
            }
            continue;
        }
        listed.push_back(Listed{.pid = *pid, .stat = std::move(*stat)});
    }
    ::closedir(dir);
    std::erase_if(statFiles_, [&](const auto& entry) {
        const bool ended = entry.second.generation != listing_;
        if (ended) {
            ::close(entry.second.fd);
        }
        return ended;
    });
    if (tooMany || listed.empty()) {
        return std::nullopt;
    }
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.pid < b.pid; });
    return listed;
}

ProcProcessTable::Sample ProcProcessTable::sampleOf(const std::vector<Listed>& listed, double time) {
    Sample sample{.time = time, .counts = {}};
    sample.counts.reserve(listed.size());
    for (const Listed& process : listed) {
        sample.counts.emplace(process.pid, Counted{process.stat.startTicks, process.stat.cpuTicks});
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

void ProcProcessTable::learnCommands(int procFolder, const std::vector<Listed>& listed) {
    ++generation_;
    for (const Listed& process : listed) {
        const ProcStat& stat = process.stat;
        auto it = known_.find(process.pid);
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
}

const ProcProcessTable::Sample* ProcProcessTable::baseline(double now) const {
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
    auto it = earlier.counts.find(process.pid);
    if (it != earlier.counts.end() && it->second.startTicks == stat.startTicks) {
        const double interval = now - earlier.time;
        const std::uint64_t used = stat.cpuTicks >= it->second.cpuTicks ? stat.cpuTicks - it->second.cpuTicks : 0;
        return interval > 0 ? 100 * static_cast<double>(used) / hz / interval : 0;
    }
    // Started since: its whole life lies within the interval. A life shorter than one tick is one tick, the
    // resolution of both counts.
    const double life = std::max(now - static_cast<double>(stat.startTicks) / hz, 1 / hz);
    return 100 * static_cast<double>(stat.cpuTicks) / hz / life;
}

std::optional<std::vector<ProcessRow>> ProcProcessTable::read() {
    const std::lock_guard lock(mutex_);
    const Folder proc(::open(options_.procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (proc.fd() < 0) {
        return std::nullopt;
    }
    double now = options_.clock();
    std::erase_if(samples_, [&](const Sample& s) { return now - s.time > options_.longestWindow; });
    // Watching the kernel's threads pays from the second of a series of reads on (polling), not for one
    // report.
    const bool polling = !samples_.empty();
    if (samples_.empty()) {
        auto first = list(proc.fd(), false);
        if (!first) {
            return std::nullopt;
        }
        samples_.push_back(sampleOf(*first, now));
    }
    const Sample* earlier = baseline(now);
    if (!earlier) {
        options_.sleep(options_.shortWindow - (now - samples_.back().time));
        earlier = &samples_.back();
    }
    now = options_.clock();
    auto listed = list(proc.fd(), polling);
    if (!listed) {
        return std::nullopt;
    }
    learnCommands(proc.fd(), *listed);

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
    samples_.push_back(sampleOf(*listed, now));
    while (samples_.size() > samplesKept) {
        samples_.pop_front();
    }
    return rows;
}

} // namespace framewell
