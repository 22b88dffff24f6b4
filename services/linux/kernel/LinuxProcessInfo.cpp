#include "LinuxProcessInfo.h"

#include "ProcessCommand.h"
#include "ProcStat.h"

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

std::optional<ProcessStartTime> LinuxProcessInfo::readStart(std::int32_t pid) const {
    const std::string path = (procRoot_ / std::to_string(pid) / "stat").string();
    auto stat = readProcStat(AT_FDCWD, path.c_str());
    if (!stat || stat->hasEnded()) {
        return std::nullopt;
    }
    return stat->startTicks;
}

bool LinuxProcessInfo::runsProgram(std::int32_t pid, const std::string& processName) const {
    const std::filesystem::path processDir = procRoot_ / std::to_string(pid);
    const int folder = ::open(processDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false; // no such process (or /proc is not mounted)
    }
    const auto stat = readProcStat(folder, "stat");
    bool runs = false;
    if (stat && !stat->hasEnded() && isProcessLeader(processDir, pid)) {
        if (stat->commandName == processName) {
            runs = true;
        } else {
            const ProcessCommand command = stat->isKernelThread() ? ProcessCommand::named(stat->commandName)
                                                                  : ProcessCommand::read(folder, "", *stat);
            runs = executableMatches(command.path(), processName, commandNameLength);
        }
    }
    ::close(folder);
    return runs;
}

} // namespace framewell
