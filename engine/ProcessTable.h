#pragma once

#include "model/ProcessRow.h"
#include "services/ChildProcesses.h"
#include "services/ProcessTableSource.h"
#include "text/Numbers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// The arguments the process table is read with.
inline constexpr const char* psPath = "/bin/ps";
inline const std::vector<std::string> psArguments{"-axo", "pid=,pcpu=,etime=,comm="};

// Parses the tool's output, skipping every line that does not give a pid, a CPU value, an elapsed time
// and a command. Pure; any bytes are accepted. `daemonRowUnread`, when given, is set when a skipped line
// ends in the screen-capture daemon's command: its load is then unknown, not nil.
std::vector<ProcessRow> parsePsOutput(std::string_view output, bool* daemonRowUnread = nullptr);

// Runs a tool and returns what it printed as UTF-8 text; nothing when it could not run or printed
// something that is not valid UTF-8.
std::optional<std::string> runCommand(ChildProcesses& processes, const std::string& executable,
                                      const std::vector<std::string>& arguments);

// One run of /bin/ps, parsed; empty when the tool gave no output.
std::vector<ProcessRow> readProcessTable(ChildProcesses& processes);

// The machine's table: from its own source where it has one, with the %CPU of the processes `selection`
// wants, else from one run of /bin/ps, every row with its %CPU (ps prints them all at no extra cost).
// Nothing when the table could not be read or holds no process.
std::optional<ProcessTableReading> readProcessTable(ChildProcesses& processes, ProcessTableSource* source,
                                                    const CpuSelection& selection,
                                                    bool* daemonRowUnread = nullptr);

} // namespace framewell
