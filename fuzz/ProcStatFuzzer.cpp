// The /proc/PID/stat reader on arbitrary bytes: the line itself, and the same bytes read from a file as
// the process table reads one (a single read of a bounded size). Then a line as the kernel writes it, with
// a command name of any bytes (spaces, parentheses, line feeds, a NUL): every field comes back as written,
// since the fields are counted from the name's last ")".
#include "Require.h"
#include "services/linux/kernel/ProcStat.h"

#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace framewell;
using fuzz::require;

bool same(const ProcStat& a, const ProcStat& b) {
    return a.commandName == b.commandName && a.state == b.state && a.parentPid == b.parentPid &&
           a.flags == b.flags && a.cpuTicks == b.cpuTicks && a.startTicks == b.startTicks;
}

// The bytes in a file of their own (in memory), read back through readProcStat.
std::optional<ProcStat> readBack(const std::string& bytes) {
    static const int file = ::memfd_create("stat", MFD_CLOEXEC);
    require(file >= 0, "a file to read the line from");
    require(::ftruncate(file, 0) == 0 &&
                ::pwrite(file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
            "the line is written");
    return readProcStat(file);
}

void checkRaw(const std::string& bytes) {
    const std::optional<ProcStat> parsed = ProcStat::parse(bytes);
    if (parsed) {
        require(parsed->commandName.size() + 3 <= bytes.size(), "the name lies within the line");
    }
    const std::optional<ProcStat> read = readBack(bytes);
    const bool fits = !bytes.empty() && bytes.size() <= ProcStat::longestLine;
    require(read.has_value() == (fits && parsed.has_value()) && (!read || same(*read, *parsed)),
            "a file reads as its line parses, up to the longest line");
}

void checkKernelLine(FuzzedDataProvider& input) {
    ProcStat written;
    written.commandName = input.ConsumeRandomLengthString(64);
    written.state = "RSDZTtWXxKPI"[input.ConsumeIntegralInRange<int>(0, 11)];
    written.parentPid = input.ConsumeIntegralInRange<std::int32_t>(0, 4194304);
    written.flags = input.ConsumeIntegral<std::uint32_t>();
    const auto user = input.ConsumeIntegral<std::uint32_t>();
    const auto system = input.ConsumeIntegral<std::uint32_t>();
    written.cpuTicks = std::uint64_t(user) + system;
    written.startTicks = input.ConsumeIntegral<std::uint64_t>();
    // proc(5): pid (comm) state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime
    // stime cutime cstime priority nice num_threads itrealvalue starttime, then 30 more.
    std::string line = std::to_string(input.ConsumeIntegralInRange<int>(1, 4194304)) + " (" +
                       written.commandName + ") " + written.state + " " + std::to_string(written.parentPid) +
                       " 1 1 0 -1 " + std::to_string(written.flags) + " 0 0 0 0 " + std::to_string(user) +
                       " " + std::to_string(system) + " 0 0 20 0 1 0 " + std::to_string(written.startTicks);
    for (int field = 23; field <= 52; ++field) {
        line += " " + std::to_string(input.ConsumeIntegral<std::uint16_t>());
    }
    line += "\n";
    const std::optional<ProcStat> parsed = ProcStat::parse(line);
    require(parsed && same(*parsed, written), "a kernel's line gives back every field, whatever the name");
    require(parsed->hasEnded() == (written.state == 'Z' || written.state == 'X' || written.state == 'x'),
            "ended exactly in the states of a process that is gone");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkRaw(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    checkKernelLine(input);
    return 0;
}
