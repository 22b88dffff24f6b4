#pragma once

#include "model/ProcessRow.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace framewell {

// Which processes of a table a reader uses the %CPU of: a scan, the few its catalogs may make findings
// of. Measuring a process costs the platform a read of its own at every poll; listing it costs next to
// nothing.
class CpuSelection {
public:
    virtual ~CpuSelection() = default;

    // Whether the %CPU of a process that shows `command` and runs `executable` (empty where the platform
    // does not tell it apart from the command) is wanted. The same for the same texts as long as
    // version() is.
    virtual bool wants(std::string_view command, std::string_view executable) const = 0;
    // Another version means other answers: a source that keeps each process's answer asks again.
    virtual std::uint64_t version() const = 0;
};

// Every process's %CPU: what a capture of the machine writes.
class AllCpu final : public CpuSelection {
public:
    bool wants(std::string_view, std::string_view) const override { return true; }
    std::uint64_t version() const override { return ~std::uint64_t{0}; }
};

struct ProcessTableReading {
    // The processes the selection wants (a table that costs nothing more per process may give them all),
    // in the order of their pids, each with its %CPU.
    std::vector<ProcessRow> rows;
    // How many processes the table holds, chosen or not.
    std::size_t processCount = 0;
};

// The process table of a platform that gives it without running a tool, as rows ready for the scan. Where
// a machine has none, the scan runs /bin/ps and parses what it prints.
class ProcessTableSource {
public:
    virtual ~ProcessTableSource() = default;

    // The processes running now: of each the selection wants, its pid, its command as a full path where
    // the platform can tell it, how long it has run, and its %CPU over recent seconds (not over its whole
    // life). Nothing when the table could not be read; a process that ended while it was read is left out.
    // May wait (the backend says how long at most) when it has no recent reading of a process to measure
    // its CPU against. Any thread; one read at a time.
    virtual std::optional<ProcessTableReading> read(const CpuSelection& selection) = 0;

    // Every process with its %CPU.
    std::optional<std::vector<ProcessRow>> readAll() {
        auto reading = read(AllCpu{});
        return reading ? std::optional(std::move(reading->rows)) : std::nullopt;
    }

    // The program is on its way out: a read that waits ends at once and gives nothing (a table that could
    // not be read), and so does every read after. A source whose reads never wait needs to do nothing.
    // Any thread.
    virtual void stop() {}
};

} // namespace framewell
