#include "services/posix/ProcessTree.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace framewell::processtree {

namespace {

struct StatLine {
    char state = '?';
    pid_t parent = -1;
};

// Fields 3 and 4 of /proc/PID/stat, counted from the last ")": the command name before it may hold
// anything.
std::optional<StatLine> statOf(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got <= 0) {
        return std::nullopt;
    }
    std::string_view line(buffer, static_cast<std::size_t>(got));
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos || close + 4 > line.size()) {
        return std::nullopt;
    }
    line.remove_prefix(close + 2); // "S PPID ..."
    StatLine stat;
    stat.state = line.front();
    line.remove_prefix(2);
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), stat.parent);
    if (error != std::errc()) {
        return std::nullopt;
    }
    return stat;
}

// Every process now, with its parent.
std::vector<std::pair<pid_t, pid_t>> processes() {
    std::vector<std::pair<pid_t, pid_t>> all;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return all;
    }
    while (const dirent* entry = ::readdir(proc)) {
        pid_t pid = 0;
        const std::string_view name(entry->d_name);
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc() || end != name.data() + name.size()) {
            continue;
        }
        if (auto stat = statOf(pid)) {
            all.emplace_back(pid, stat->parent);
        }
    }
    ::closedir(proc);
    return all;
}

// Through syscall(): glibc 2.36 declares its wrappers without C linkage, and older ones have none.
int pidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// A process held by a descriptor of its own: a signal through it reaches that process or none, never
// another that was given its id after it was gone.
class Held {
public:
    explicit Held(int fd) : fd_(fd) {}
    Held(Held&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Held& operator=(Held&&) = delete;
    ~Held() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool signal(int number) const { return ::syscall(SYS_pidfd_send_signal, fd_, number, nullptr, 0) == 0; }

private:
    int fd_;
};

} // namespace

void stopAndKillDescendants(pid_t child) {
    ::kill(child, SIGSTOP);
    std::map<pid_t, Held> found; // by id: each one's children are looked for
    auto inTree = [&](pid_t pid) { return pid == child || found.contains(pid); };
    // Each round stops the children of what earlier rounds stopped; a stopped process starts no other, so
    // a round that finds nothing new, once all are stopped, has found them all. A bound on the rounds for a
    // tree that keeps growing faster than it is stopped.
    for (int round = 0; round < 100; ++round) {
        bool more = false;
        for (auto [pid, parent] : processes()) {
            if (!inTree(parent) || inTree(pid)) {
                continue;
            }
            const int fd = pidfdOpen(pid);
            if (fd < 0) {
                continue; // gone already, or a kernel without pidfds: never signal by id alone
            }
            Held held(fd);
            // Held now: whatever has this id is the process the descriptor names, or the descriptor names
            // one that is gone. A child of one of ours is ours.
            auto stat = statOf(pid);
            if (!stat || stat->parent != parent || !held.signal(SIGSTOP)) {
                continue;
            }
            found.emplace(pid, std::move(held));
            more = true;
        }
        auto stopped = [](pid_t pid) {
            auto stat = statOf(pid);
            return !stat || stat->state == 'T' || stat->state == 't' || stat->state == 'Z' ||
                   stat->state == 'X';
        };
        bool allStopped = stopped(child);
        for (const auto& [pid, held] : found) {
            allStopped = allStopped && stopped(pid);
        }
        if (!more && allStopped) {
            break;
        }
        if (!allStopped) {
            ::usleep(1000);
        }
    }
    for (const auto& [pid, held] : found) {
        held.signal(SIGKILL);
    }
}

} // namespace framewell::processtree
