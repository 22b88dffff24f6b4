/*
 * Produces the table of running processes, either from a platform source handed in by the caller
 * or by running ps and parsing its text. The ps path goes through one helper that discards output
 * that is not valid UTF-8 and parses the rest line by line. An empty row list stands both for a
 * failed run and for output without a usable line; the overload that returns an optional turns it
 * into nothing.
 */
#include "ProcessTable.h"

#include "CommandMatches.h"
#include "text/PsLine.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

std::vector<ProcessRow> parsePsOutput(std::string_view output, bool* daemonRowUnread) {
    std::vector<ProcessRow> rows;
    // One row per line at most, and a row takes at least eight bytes ("1 0 0 x\n"): enough room for every
    // row of a real table without reserving millions for a file of empty lines.
    std::size_t lines = 1;
    for (std::size_t at = output.find('\n'); at != std::string_view::npos; at = output.find('\n', at + 1)) {
        ++lines;
    }
    // Sixteen bare newlines count as 17 lines, but 16 / 8 + 1 caps the reserve at 3.
    rows.reserve(std::min(lines, output.size() / 8 + 1));
    std::size_t lineStart = 0;
    while (lineStart < output.size()) {
        std::size_t lineEnd = output.find('\n', lineStart);
        // A last line without a newline runs to the end; lineStart then passes the size and ends
        // the loop.
        if (lineEnd == std::string_view::npos) {
            lineEnd = output.size();
        }
        const PsLine line(output.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        // A wrong column count or a bad pid leaves cpu empty too, so the one test below covers all
        // three, and a set cpu implies a set pid.
        auto pid = line.count() == 4 ? line.pid() : std::nullopt;
        auto cpu = pid ? parseDecimal(line.column(1)) : std::nullopt;
        if (!cpu) {
            // The flag is only ever raised here, so the caller must clear it first. A line without
            // columns must not reach count() - 1.
            if (daemonRowUnread && line.count() > 0 &&
                CommandMatches::isCaptureDaemon(
                    text::lowercased(std::string(line.column(line.count() - 1))))) {
                *daemonRowUnread = true;
            }
            continue;
        }
        rows.push_back(ProcessRow{
            .pid = *pid,
            .cpu = *cpu,
            .etime = std::string(line.column(2)),
            .command = std::string(line.column(3)),
        });
    }
    return rows;
}

std::optional<std::string> runCommand(ChildProcesses& processes, const std::string& executable,
                                      const std::vector<std::string>& arguments) {
    auto output = processes.run(executable, arguments);
    if (!output || !text::isValidUtf8(*output)) {
        return std::nullopt;
    }
    return output;
}

namespace {

std::vector<ProcessRow> runPs(ChildProcesses& processes, bool* daemonRowUnread) {
    auto output = runCommand(processes, psPath, psArguments);
    return output ? parsePsOutput(*output, daemonRowUnread) : std::vector<ProcessRow>{};
}

} // namespace

std::vector<ProcessRow> readProcessTable(ChildProcesses& processes) {
    return runPs(processes, nullptr);
}

std::optional<ProcessTableReading> readProcessTable(ChildProcesses& processes, ProcessTableSource* source,
                                                    const CpuSelection& selection, bool* daemonRowUnread) {
    // A source that fails is not replaced by a ps run, and daemonRowUnread then stays as it was.
    if (source) {
        auto reading = source->read(selection);
        return reading && reading->processCount > 0 ? reading : std::nullopt;
    }
    std::vector<ProcessRow> rows = runPs(processes, daemonRowUnread);
    if (rows.empty()) {
        return std::nullopt;
    }
    // Taken before the move: the initialisers run in order, so rows.size() after std::move(rows)
    // would be 0.
    const std::size_t count = rows.size();
    return ProcessTableReading{.rows = std::move(rows), .processCount = count};
}

} // namespace framewell
