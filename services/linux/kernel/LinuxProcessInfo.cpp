#include "LinuxProcessInfo.h"

#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace framewell {

namespace {

std::optional<std::string> commandName(const std::filesystem::path& processDir) {
    std::ifstream in(processDir / "comm", std::ios::binary);
    std::string name;
    if (!in || !std::getline(in, name)) {
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> executablePath(const std::filesystem::path& processDir) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(processDir / "exe", error).string();
    if (error || target.empty()) {
        return std::nullopt;
    }
    // An executable replaced on disk while it runs (a package upgrade) shows with this suffix.
    constexpr std::string_view deleted = " (deleted)";
    if (target.ends_with(deleted)) {
        target.erase(target.size() - deleted.size());
    }
    return target;
}

// /proc/TID answers for every thread too, though no listing shows it; only a thread-group leader is the
// process that a pid in the process table names.
bool isProcessLeader(const std::filesystem::path& processDir, std::int32_t pid) {
    std::ifstream in(processDir / "status", std::ios::binary);
    const std::string wanted = "Tgid:\t" + std::to_string(pid);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("Tgid:")) {
            return line == wanted;
        }
    }
    return false;
}

// Field 22 of /proc/PID/stat, the start time in clock ticks after boot. Field 2, the command name in
// parentheses, may itself hold spaces and parentheses: fields are counted from the last ")".
std::optional<ProcessStartTime> startTicks(const std::filesystem::path& processDir) {
    const int fd = ::open((processDir / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    char buffer[1024]; // the line is about 300 bytes; the command name in it at most 64
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got <= 0) {
        return std::nullopt;
    }
    std::string_view line(buffer, static_cast<std::size_t>(got));
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    line.remove_prefix(close + 1); // " S PPID ...": field 3 onwards
    for (int field = 3; field < 22; ++field) {
        const std::size_t space = line.find(' ', 1);
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        line.remove_prefix(space);
    }
    line.remove_prefix(1);
    ProcessStartTime ticks = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), ticks);
    if (error != std::errc() || end == line.data()) {
        return std::nullopt;
    }
    return ticks;
}

} // namespace

std::optional<ProcessStartTime> LinuxProcessInfo::readStart(std::int32_t pid) const {
    return startTicks(procRoot_ / std::to_string(pid));
}

bool LinuxProcessInfo::runsProgram(std::int32_t pid, const std::string& processName) const {
    const std::filesystem::path processDir = procRoot_ / std::to_string(pid);
    auto command = commandName(processDir);
    if (!command || !isProcessLeader(processDir, pid)) {
        return false; // no such process (or /proc is not mounted)
    }
    if (*command == processName) {
        return true;
    }
    auto executable = executablePath(processDir);
    return executable && executableMatches(*executable, processName, commandNameLength);
}

} // namespace framewell
