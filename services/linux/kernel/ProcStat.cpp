#include "ProcStat.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace framewell {

namespace {

// Reads the decimal number at `at` into `value`, advancing past it; false when there is none or it does
// not fit.
template <typename Number> bool readNumber(const char*& at, const char* end, Number& value) {
    auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || next == at) {
        return false;
    }
    at = next;
    return true;
}

} // namespace

// One pass over the fields after the name, each ended by one space (proc(5)); the read of a process table
// does this for every process at every poll.
std::optional<ProcStat> ProcStat::parse(std::string_view line) {
    const std::size_t open = line.find(" (");
    const std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) {
        return std::nullopt;
    }
    ProcStat stat;
    stat.commandName.assign(line.data() + open + 2, close - open - 2);
    const char* at = line.data() + close + 1;
    const char* const end = line.data() + line.size();
    std::uint64_t userTicks = 0;
    std::uint64_t systemTicks = 0;
    for (int field = 3; field <= 22; ++field) {
        if (at == end || *at != ' ') {
            return std::nullopt;
        }
        ++at;
        bool ok = true;
        switch (field) {
        case 3:
            stat.state = at == end ? '?' : *at++;
            break;
        case 4:
            ok = readNumber(at, end, stat.parentPid);
            break;
        case 9:
            ok = readNumber(at, end, stat.flags);
            break;
        case 14:
            ok = readNumber(at, end, userTicks);
            break;
        case 15:
            ok = readNumber(at, end, systemTicks);
            break;
        case 20:
            ok = readNumber(at, end, stat.threads);
            break;
        case 22:
            ok = readNumber(at, end, stat.startTicks);
            break;
        default:
            const char* const start = at;
            while (at != end && *at != ' ' && *at != '\n') {
                ++at;
            }
            ok = at != start;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    if (at != end && *at != ' ' && *at != '\n') {
        return std::nullopt; // a field 22 that goes on with something else
    }
    stat.cpuTicks = userTicks + systemTicks;
    return stat;
}

std::optional<ProcStat> readProcStat(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    auto stat = readProcStat(fd);
    ::close(fd);
    return stat;
}

std::optional<ProcStat> readProcStat(int statFile) {
    char buffer[ProcStat::longestLine + 1];
    const ssize_t got = ::pread(statFile, buffer, sizeof buffer, 0);
    // A line that fills the buffer is not one the kernel writes; the read of a process that has ended
    // fails or gives nothing.
    if (got <= 0 || static_cast<std::size_t>(got) > ProcStat::longestLine) {
        return std::nullopt;
    }
    return ProcStat::parse(std::string_view(buffer, static_cast<std::size_t>(got)));
}

} // namespace framewell
