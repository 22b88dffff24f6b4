#include "ProcStat.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace framewell {

namespace {

// The next space-separated field of `rest`, which is advanced past it; empty at the end.
std::string_view nextField(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    const std::size_t end = std::min(rest.find_first_of(" \n"), rest.size());
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    return field;
}

template <typename Number> bool parseNumber(std::string_view field, Number& value) {
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

} // namespace

std::optional<ProcStat> ProcStat::parse(std::string_view line) {
    const std::size_t open = line.find(" (");
    const std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) {
        return std::nullopt;
    }
    ProcStat stat;
    stat.commandName = std::string(line.substr(open + 2, close - open - 2));
    std::string_view rest = line.substr(close + 1);
    std::uint64_t userTicks = 0;
    std::uint64_t systemTicks = 0;
    for (int field = 3; field <= 22; ++field) {
        const std::string_view text = nextField(rest);
        bool ok = true;
        switch (field) {
        case 3:
            ok = text.size() == 1;
            stat.state = ok ? text.front() : '?';
            break;
        case 4:
            ok = parseNumber(text, stat.parentPid);
            break;
        case 9:
            ok = parseNumber(text, stat.flags);
            break;
        case 14:
            ok = parseNumber(text, userTicks);
            break;
        case 15:
            ok = parseNumber(text, systemTicks);
            break;
        case 22:
            ok = parseNumber(text, stat.startTicks);
            break;
        default:
            ok = !text.empty();
        }
        if (!ok) {
            return std::nullopt;
        }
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
