#pragma once

#include <cstdint>
#include <string>

namespace framewell {

// One process of the process table, as `ps -axo pid=,pcpu=,etime=,comm=` prints it on a Mac: what the scan
// reads of every process, whether the table came from that tool or from the platform's own source.
struct ProcessRow {
    std::int32_t pid;
    double cpu;          // %CPU of one core, as printed (one decimal), unscaled
    std::string etime;   // elapsed time as printed, [[dd-]hh:]mm:ss
    std::string command; // the executable's path or name, inner spaces kept
    // The executable's path where the platform tells it apart from the command (Linux: /proc/PID/exe of a
    // script's interpreter, of a program started through a link or one that renamed itself); else empty.
    // Matched by the catalog as the command is; never shown, and not in ps's columns.
    std::string executable = {};

    bool operator==(const ProcessRow&) const = default;
};

} // namespace framewell
