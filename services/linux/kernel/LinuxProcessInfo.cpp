#include "LinuxProcessInfo.h"

#include "ProcessCommand.h"
#include "ProcStat.h"
#include "text/UnicodeText.h"

#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace framewell {

namespace {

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

bool LinuxProcessInfo::runsProgram(int processDir, const ProcStat& stat, const std::string& processName) {
    if (stat.commandName == processName) {
        return true;
    }
    const ProcessCommand command = stat.isKernelThread() ? ProcessCommand::named(stat.commandName)
                                                         : ProcessCommand::read(processDir, "", stat);
    return ProcessCommand::commandNameNames(processName, text::lastPathComponent(command.path()));
}

std::optional<ProcessStartTime> LinuxProcessInfo::startTime(std::int32_t pid,
                                                            const std::string& processName) const {
    if (pid <= 0 || processName.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path processDir = procRoot_ / std::to_string(pid);
    const int folder = ::open(processDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return std::nullopt; // no such process (or /proc is not mounted)
    }
    // The start is read before and after the name: a pid that ended and was given out again in between
    // shows another start, and is not taken for the process that was asked about.
    const auto before = readProcStat(folder, "stat");
    const bool runs = before && !before->hasEnded() && isProcessLeader(processDir, pid) &&
                      runsProgram(folder, *before, processName);
    const auto after = runs ? readProcStat(folder, "stat") : std::nullopt;
    ::close(folder);
    if (!after || after->startTicks != before->startTicks) {
        return std::nullopt;
    }
    return before->startTicks;
}

bool LinuxProcessInfo::isRunning(std::int32_t pid, const std::string& processName,
                                 ProcessStartTime startedAt) const {
    return startTime(pid, processName) == startedAt;
}

} // namespace framewell
