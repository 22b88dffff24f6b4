#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// What the process table takes from one /proc/PID/stat line (proc(5)).
struct ProcStat {
    std::string commandName; // field 2, the kernel's command name, at most 15 bytes, without its parentheses
    char state = '?';        // field 3
    std::int32_t parentPid = 0;   // field 4
    std::uint32_t flags = 0;      // field 9
    std::uint64_t cpuTicks = 0;   // fields 14 and 15, user and system time of all its threads, in clock ticks
    std::uint32_t threads = 1;    // field 20, its threads, an ended leader that waits for the others included
    std::uint64_t startTicks = 0; // field 22, clock ticks after boot

    // A thread of the kernel's own: no executable, no arguments (PF_KTHREAD).
    bool isKernelThread() const { return (flags & 0x00200000u) != 0; }
    // The main thread has ended (pthread_exit) while others still run: the leader reads `Z` until the
    // last of them ends, but the process runs, with its executable, arguments and memory behind its other
    // threads (/proc/PID/task/TID).
    bool leaderEndedBeforeOthers() const { return state == 'Z' && threads > 1; }
    // Ended, and only waiting to be reaped (or on its way out): no longer a running process.
    bool hasEnded() const { return (state == 'Z' && threads <= 1) || state == 'X' || state == 'x'; }

    // The fields from the text of one line. The command name may hold any bytes, spaces and parentheses
    // included, so the fields after it are counted from the line's last ")". Nothing when a field is
    // missing or not a number.
    static std::optional<ProcStat> parse(std::string_view line);

    // The most bytes a stat line takes: 52 numbers of at most 20 digits, and a name of at most 64 bytes.
    static constexpr std::size_t longestLine = 1200;
};

// Reads /proc/PID/stat from the open folder `folder` (an fd of /proc with `name` "PID/stat", or of /proc/PID
// with "stat") in one read of at most ProcStat::longestLine bytes. Nothing when the process has
// ended or the line does not parse.
std::optional<ProcStat> readProcStat(int folder, const char* name);

// Reads the stat line again from an open /proc/PID/stat: the kernel writes it anew for each read from the
// start. Nothing once that process has ended, even when its pid has been given to another one since.
std::optional<ProcStat> readProcStat(int statFile);

} // namespace framewell
