#include "LinuxProcessInfo.h"

#include <fstream>
#include <optional>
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

std::optional<std::string> executableFileName(const std::filesystem::path& processDir) {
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
    return target.substr(target.find_last_of('/') + 1);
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

} // namespace

std::int32_t LinuxProcessInfo::ownPid() const {
    return static_cast<std::int32_t>(::getpid());
}

bool LinuxProcessInfo::isRunning(std::int32_t pid, const std::string& processName) const {
    if (pid <= 0 || processName.empty()) {
        return false;
    }
    const std::filesystem::path processDir = procRoot_ / std::to_string(pid);
    auto command = commandName(processDir);
    if (!command || !isProcessLeader(processDir, pid)) {
        return false; // no such process (or /proc is not mounted)
    }
    if (*command == processName) {
        return true;
    }
    auto executable = executableFileName(processDir);
    if (!executable) {
        return false;
    }
    return *executable == processName ||
           (processName.size() == commandNameLength && executable->starts_with(processName));
}

} // namespace framewell
