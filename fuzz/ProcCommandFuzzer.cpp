// The /proc command rules on a process folder made of arbitrary parts: its stat line and status, its
// executable link, its argument block and the .flatpak-info of its sandbox, written into a folder of the
// target's own that stands for /proc/PID. The command the table shows is one line that a table can hold,
// the executable wins where it is what the kernel names the process by, and only a running leader of a
// thread group with that start is ever taken for the process a pid was seen as.
#include "Require.h"
#include "services/linux/kernel/LinuxProcessInfo.h"
#include "services/linux/kernel/ProcessCommand.h"
#include "services/linux/kernel/ProcStat.h"
#include "text/UnicodeText.h"

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unistd.h>

namespace {

using namespace framewell;
using fuzz::require;
namespace fs = std::filesystem;

constexpr std::int32_t pid = 4242;

// /proc of the target's own, made once and emptied for each input; removed when the target ends.
struct ProcRoot {
    ProcRoot() {
        std::string pattern = (fs::temp_directory_path() / "framewell-fuzz-proc-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr, "a folder for the process");
        path = pattern;
    }
    ~ProcRoot() { fs::remove_all(path); }
    fs::path path;
};

const fs::path& procRoot() {
    static const ProcRoot root;
    return root.path;
}

void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const fs::path folder = procRoot() / std::to_string(pid);
    fs::remove_all(folder);
    fs::create_directories(folder / "root");
    const std::string statLine = input.ConsumeRandomLengthString(300);
    put(folder / "stat", statLine);
    put(folder / "status", input.ConsumeRandomLengthString(200));
    put(folder / "cmdline", input.ConsumeRandomLengthString(600));
    put(folder / "root" / ".flatpak-info", input.ConsumeRandomLengthString(300));
    std::string executable = input.ConsumeRandomLengthString(300);
    executable = executable.substr(0, executable.find('\0'));
    if (!executable.empty()) {
        fs::create_symlink(executable, folder / "exe");
    }
    const std::string asked = input.ConsumeRemainingBytesAsString();

    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    require(fd >= 0, "the process folder opens");
    const std::optional<ProcStat> stat = ProcStat::parse(statLine);
    ProcStat given;
    given.commandName = asked.substr(0, ProcessCommand::commandNameLength);
    ProcessCommand command = ProcessCommand::read(fd, "", stat.value_or(given));
    command.readHelperSwitch(fd, "");
    const std::string shown = command.text();
    require(!shown.empty() && shown.find_first_of("\r\n") == std::string::npos && text::isValidUtf8(shown),
            "the command is one line of text");
    require(shown.size() <= 3 * (command.path().size() + 1 + 64) + 3, "the command is as long as its parts");

    const ProcStat& used = stat.value_or(given);
    std::string target = used.isKernelThread() ? std::string() : executable;
    if (target.ends_with(" (deleted)")) {
        target.resize(target.size() - 10);
    }
    if (!target.empty() && !target.starts_with("/app/") &&
        ProcessCommand::commandNameNames(used.commandName, text::lastPathComponent(target))) {
        require(command.path() == target, "the executable the kernel names the process by is its command");
    }

    const std::optional<ProcessStartTime> start = LinuxProcessInfo(procRoot()).startTime(pid, asked);
    if (start) {
        require(stat && !stat->hasEnded() && *start == stat->startTicks,
                "a start is that of a stat line of a running process");
        std::ifstream status(folder / "status", std::ios::binary);
        std::string line;
        while (std::getline(status, line) && !line.starts_with("Tgid:")) {
        }
        require(line == "Tgid:\t" + std::to_string(pid),
                "only a thread group's leader is the process of its pid");
    }
    ::close(fd);
    return 0;
}
