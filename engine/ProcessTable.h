#pragma once

#include "services/ChildProcesses.h"
#include "text/Numbers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// One parsed line of `ps -axo pid=,pcpu=,etime=,comm=`.
struct ProcessRow {
    std::int32_t pid;
    double cpu;          // as printed, unscaled
    std::string etime;   // as printed, [[dd-]hh:]mm:ss
    std::string command; // the rest of the line, inner spaces kept

    bool operator==(const ProcessRow&) const = default;
};

// The arguments the process table is read with.
inline constexpr const char* psPath = "/bin/ps";
inline const std::vector<std::string> psArguments{"-axo", "pid=,pcpu=,etime=,comm="};

// Parses the tool's output, skipping every line that does not give a pid, a CPU value, an elapsed time
// and a command. Pure; any bytes are accepted.
std::vector<ProcessRow> parsePsOutput(std::string_view output);

// Runs a tool and returns what it printed as UTF-8 text; nothing when it could not run or printed
// something that is not valid UTF-8.
std::optional<std::string> runCommand(ChildProcesses& processes, const std::string& executable,
                                      const std::vector<std::string>& arguments);

// One run of /bin/ps, parsed; empty when the tool gave no output.
std::vector<ProcessRow> readProcessTable(ChildProcesses& processes);

} // namespace framewell
