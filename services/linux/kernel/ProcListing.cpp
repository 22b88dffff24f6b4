#include "ProcListing.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace framewell {

namespace {

std::optional<std::int32_t> pidNamed(const char* name) {
    std::int32_t pid = 0;
    const char* end = name + std::char_traits<char>::length(name);
    auto [at, error] = std::from_chars(name, end, pid);
    if (error != std::errc() || at != end || pid <= 0 || name[0] == '0') {
        return std::nullopt;
    }
    return pid;
}

// Half the descriptors this process may have, and not so many that the numbers of others reach past what
// a select() elsewhere could take.
std::size_t filesToKeep() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 512;
    }
    return std::min<std::size_t>(static_cast<std::size_t>(limit.rlim_cur) / 2, 512);
}

} // namespace

ProcListing::ProcListing(bool keepStatFiles, std::size_t processLimit)
    : processLimit_(processLimit), filesKept_(keepStatFiles ? filesToKeep() : 0) {
}

ProcListing::~ProcListing() {
    for (const auto& [pid, file] : statFiles_) {
        ::close(file.fd);
    }
    for (const auto& [pid, pidfd] : kernelThreads_) {
        ::close(pidfd);
    }
}

std::optional<ProcStat> ProcListing::statOf(int procFolder, const char* name, std::int32_t pid) {
    if (auto it = statFiles_.find(pid); it != statFiles_.end()) {
        if (auto stat = readProcStat(it->second.fd)) {
            it->second.listing = listing_;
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
    if (stat && statFiles_.size() + kernelThreads_.size() < filesKept_) {
        statFiles_.emplace(pid, StatFile{.fd = fd, .listing = listing_});
    } else {
        ::close(fd);
    }
    return stat;
}

// A kernel thread is never listed, but its pid must still be told from a process that is given it later:
// a pid file descriptor tells when the thread ends, for all of them in one poll(), where reading their
// stat files would cost a call each. The stat file read after the descriptor was opened shows that the
// descriptor names that very thread (a pid is not given out again while its process lives).
void ProcListing::watchKernelThread(std::int32_t pid) {
    auto it = statFiles_.find(pid);
    if (it == statFiles_.end()) {
        return;
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        return; // before Linux 5.3: its stat file is read at every listing
    }
    if (!readProcStat(it->second.fd)) {
        ::close(pidfd);
        return;
    }
    ::close(it->second.fd);
    statFiles_.erase(it);
    kernelThreads_.emplace(pid, pidfd);
}

void ProcListing::forgetEndedKernelThreads() {
    if (kernelThreads_.empty()) {
        return;
    }
    pollSet_.clear();
    pollPids_.clear();
    for (const auto& [pid, pidfd] : kernelThreads_) {
        pollSet_.push_back(pollfd{.fd = pidfd, .events = POLLIN, .revents = 0});
        pollPids_.push_back(pid);
    }
    if (::poll(pollSet_.data(), pollSet_.size(), 0) <= 0) {
        return;
    }
    for (std::size_t i = 0; i < pollSet_.size(); ++i) {
        if (pollSet_[i].revents != 0) {
            ::close(pollSet_[i].fd);
            kernelThreads_.erase(pollPids_[i]);
        }
    }
}

std::optional<std::vector<ProcListing::Entry>> ProcListing::list(int procFolder, bool watchKernelThreads,
                                                                 const std::atomic<bool>* stop) {
    ++listing_;
    const int copy = ::dup(procFolder);
    DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        if (copy >= 0) {
            ::close(copy);
        }
        return std::nullopt;
    }
    ::rewinddir(dir); // the copy shares its position with every earlier listing
    forgetEndedKernelThreads();
    std::vector<Entry> entries;
    std::size_t count = 0;
    bool tooMany = false;
    bool stopped = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            stopped = true;
            break;
        }
        auto pid = pidNamed(entry->d_name);
        if (!pid) {
            continue;
        }
        if (++count > processLimit_) {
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
        entries.push_back(Entry{.pid = *pid, .stat = std::move(*stat)});
    }
    ::closedir(dir);
    if (stopped) {
        return std::nullopt; // the files it did not reach are kept
    }
    std::erase_if(statFiles_, [&](const auto& entry) {
        const bool ended = entry.second.listing != listing_;
        if (ended) {
            ::close(entry.second.fd);
        }
        return ended;
    });
    if (tooMany || entries.empty()) {
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pid < b.pid; });
    return entries;
}

} // namespace framewell
