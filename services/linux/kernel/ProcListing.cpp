#include "ProcListing.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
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

} // namespace

std::optional<std::vector<ProcListing::Entry>> ProcListing::list(int procFolder, std::size_t limit,
                                                                 const std::atomic<bool>* stop) {
    // A folder of its own: the listing's position is not shared with the caller's descriptor.
    const int folder = ::openat(procFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = folder < 0 ? nullptr : ::fdopendir(folder);
    if (!dir) {
        if (folder >= 0) {
            ::close(folder);
        }
        return std::nullopt;
    }
    std::vector<Entry> entries;
    bool tooMany = false;
    bool failed = false;
    for (;;) {
        errno = 0; // the end of the listing leaves it; a failed read sets it
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            failed = errno != 0;
            break;
        }
        auto pid = pidNamed(entry->d_name);
        if (!pid) {
            continue;
        }
        if (entries.size() == limit) {
            tooMany = true;
            break;
        }
        if (stop && stop->load(std::memory_order_relaxed)) {
            failed = true;
            break;
        }
        entries.push_back(Entry{.pid = *pid, .inode = static_cast<std::uint64_t>(entry->d_ino)});
    }
    ::closedir(dir);
    if (failed || tooMany || entries.empty()) {
        return std::nullopt;
    }
    // /proc lists its processes by pid already; a folder of a test's making need not.
    if (!std::is_sorted(entries.begin(), entries.end(),
                        [](const Entry& a, const Entry& b) { return a.pid < b.pid; })) {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.pid < b.pid; });
    }
    return entries;
}

std::optional<std::vector<std::int32_t>> ProcListing::kernelThreads(int procFolder) {
    const int fd = ::openat(procFolder, "2/task/2/children", O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    // The kernel writes the list a page at a time, however large the buffer.
    std::string text;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kernelThreadsLimit) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    std::vector<std::int32_t> pids;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        if (*at == ' ' || *at == '\n') {
            ++at;
            continue;
        }
        std::int32_t pid = 0;
        auto [next, error] = std::from_chars(at, end, pid);
        if (error != std::errc() || next == at || pid <= 0) {
            return std::nullopt; // not the list the kernel writes
        }
        pids.push_back(pid);
        at = next;
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

std::optional<std::int64_t> ProcListing::lastPid(int procFolder) {
    char self[32];
    const ssize_t length = ::readlinkat(procFolder, "self", self, sizeof self - 1);
    if (length <= 0 ||
        std::string_view(self, static_cast<std::size_t>(length)) != std::to_string(::getpid())) {
        return std::nullopt; // the /proc of another pid namespace
    }
    const int fd = ::openat(procFolder, "loadavg", O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    char buffer[256];
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    // "0.42 0.35 0.30 2/612 48211\n"
    std::string_view line(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    const std::size_t space = line.rfind(' ');
    if (space == std::string_view::npos || line.find('/') == std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t pid = 0;
    const char* end = line.data() + line.size();
    auto [at, error] = std::from_chars(line.data() + space + 1, end, pid);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return pid;
}

} // namespace framewell
